// Page load to the main menu in headless Chromium with the page cached: the page is opened once to
// fill the cache, then reloaded; each figure is the time from the navigation's start to the game's
// first drawn frame of the main menu (window.rideout.readyMs). Prints one JSON line.
//   node bench/web_page_load.mjs [PAGE_FOLDER] [RELOADS]
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { chromiumArgs, findChromium, servePage } from '../tests/web/page_server.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const folder = process.argv[2] || fileURLToPath(new URL('../build/web/game/app/page/', import.meta.url));
const reloads = Number(process.argv[3] || 5);

const server = await servePage(folder);
const browser = await chromium.launch({ executablePath: await findChromium(), headless: true, args: chromiumArgs });
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  const loaded = async (go) => {
    await go();
    await page.waitForFunction(() => window.rideout && window.rideout.readyMs !== null, null, { timeout: 60000 });
    if (await page.evaluate(() => window.rideout.console('shown MainMenuPanel')) !== 'true') {
      throw new Error('the first frame is not the main menu');
    }
    return page.evaluate(() => window.rideout.readyMs);
  };
  const first = await loaded(() => page.goto(server.url));
  const cached = [];
  for (let i = 0; i < reloads; ++i) cached.push(await loaded(() => page.reload()));
  cached.sort((a, b) => a - b);
  console.log(JSON.stringify({ first_load_ms: Math.round(first), cached_median_ms: Math.round(cached[cached.length >> 1]),
    cached_max_ms: Math.round(cached[cached.length - 1]), target_ms: 3000 }));
} finally {
  await browser.close();
  await server.close();
}
