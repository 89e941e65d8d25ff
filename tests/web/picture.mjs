// Takes docs/web.png: the game in headless Chromium at 1280 x 720, riding with the HUD up.
//   node tests/web/picture.mjs [OUTPUT]   (after scripts/run-web.sh --build-only)
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { chromiumArgs, findChromium, servePage } from './page_server.mjs';

const output = process.argv[2] || fileURLToPath(new URL('../../docs/web.png', import.meta.url));
const server = await servePage(fileURLToPath(new URL('../../build/web/game/app/page/', import.meta.url)));
const browser = await chromium.launch({ executablePath: await findChromium(), headless: true, args: chromiumArgs });
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  await page.goto(server.url);
  await page.waitForFunction(() => window.rideout && window.rideout.readyMs !== null, null, { timeout: 60000 });
  const say = (line) => page.evaluate((l) => window.rideout.console(l), line);
  // Riding up the first street from where play starts.
  for (const line of ['until 20 true promo ready main', 'click Play', 'wait 5.5', 'hold W', 'wait 2.5', 'unhold W',
    'frames 20']) {
    const answer = await say(line);
    if (answer !== 'ok') throw new Error(`${line}: ${answer}`);
  }
  await page.screenshot({ path: output });
  console.log(`wrote ${output}`);
} finally {
  await browser.close();
  await server.close();
}
