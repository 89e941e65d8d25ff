// The web build in headless Chromium with an emulated touch screen: the main menu draws, a tap on PLAY
// starts riding, two fingers hold GAS and an arrow at once and the bike goes and turns, a mission pays,
// the cash is there after a reload, and a lost WebGL context comes back with the picture.
//   node --test tests/web/   (after scripts/run-web.sh --build-only)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { chromiumArgs, findChromium, servePage } from './page_server.mjs';

const pageFolder = fileURLToPath(new URL('../../build/web/game/app/page/', import.meta.url));
const width = 1280;
const height = 720;

let server;
let browser;
let context;
let page;
let touch;

const say = (line) => page.evaluate((l) => window.rideout.console(l), line);
async function ok(line) {
  assert.equal(await say(line), 'ok', line);
}

// The control's centre in CSS pixels, from the console's rect where the engine has it, else from the
// layout at the reference size (the page is that size here).
const layout = { Play: [640, 330], Accelration: [1181, 591], SteerLeft: [104, 616], SteerRight: [284, 616] };
async function centreOf(name) {
  const answer = await say(`rect ${name}`);
  if (/^-?[\d.]+ -?[\d.]+ [\d.]+ [\d.]+$/.test(answer)) {
    const [x, y, w, h] = answer.split(' ').map(Number);
    return [x + w / 2, y + h / 2];
  }
  return layout[name];
}

async function fingers(type, points) {
  await touch.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], i) => ({ x, y, id: i + 1, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function bike() {
  const answer = await say('bike');
  assert.match(answer, /^-?[\d.]+ -?[\d.]+ -?[\d.]+$/, 'the bike is in the scene');
  const [x, , z] = answer.split(' ').map(Number);
  return { x, z };
}

// How many of a grid of sampled pixels differ from the first: a drawn frame has many colours.
async function differentPixels() {
  const png = await page.screenshot();
  return page.evaluate(async (bytes) => {
    const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const data = g.getImageData(0, 0, image.width, image.height).data;
    const colours = new Set();
    for (let y = 0; y < image.height; y += 16) {
      for (let x = 0; x < image.width; x += 16) {
        const i = (y * image.width + x) * 4;
        colours.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3));
      }
    }
    return colours.size;
  }, [...png]);
}

// The play start shows an interstitial when the ad pacing says so, once one has loaded, and the rider
// takes over once it has closed (by itself, after 3 s). In a page its turn comes after real loading,
// so the test waits for it: until it has come and gone, or for 6 s of game time when none comes.
async function waitOutThePlayStartAd() {
  let shown = false;
  for (let i = 0; i < 80; ++i) {  // at most 20 s of game time
    const state = await say('ads interstitial');
    if (state === 'showing' || state === 'shown') {
      shown = true;
    } else if (shown || i >= 24) {
      break;
    }
    await ok('wait 0.25');
  }
  await ok('wait 0.5');
}

async function openPage() {
  await page.goto(server.url);
  await page.waitForFunction(() => window.rideout && window.rideout.readyMs !== null, null, { timeout: 120000 });
}

before(async () => {
  server = await servePage(pageFolder);
  browser = await chromium.launch({ executablePath: await findChromium(), headless: true, args: chromiumArgs });
  context = await browser.newContext({ viewport: { width, height }, hasTouch: true, deviceScaleFactor: 1 });
  page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  touch = await context.newCDPSession(page);
  await openPage();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('the main menu draws', { timeout: 120000 }, async () => {
  assert.equal(await say('until 20 true promo ready main'), 'ok');
  assert.equal(await say('shown MainMenuPanel'), 'true');
  assert.ok(await differentPixels() > 40, 'the menu is a picture, not a blank canvas');
});

test('a tap on PLAY rides and a finger on GAS moves the bike', { timeout: 300000 }, async () => {
  const play = await centreOf('Play');
  await fingers('touchStart', [play]);
  await ok('frames 2');
  await fingers('touchEnd', []);
  await waitOutThePlayStartAd();
  assert.equal(await say('shown MainMenuPanel'), 'false', 'the tap left the menu');
  assert.equal(await say('shown Accelration'), 'true', 'riding: the HUD is up');

  // A control held while the ride is still covered is dropped when the cover lifts (nothing held under a
  // cover rides the bike), so the finger goes down again until the rider has the bike.
  const gas = await centreOf('Accelration');
  const start = await bike();
  let moved = start;
  for (let attempt = 0; attempt < 10 && Math.hypot(moved.x - start.x, moved.z - start.z) <= 2; ++attempt) {
    await fingers('touchStart', [gas]);
    await ok('wait 1');
    await fingers('touchEnd', []);
    await ok('frames 2');
    moved = await bike();
  }
  assert.ok(Math.hypot(moved.x - start.x, moved.z - start.z) > 2, `GAS moves the bike (${JSON.stringify([start, moved])})`);
});

// Each finger is a pointer of its own: one thumb holds GAS while the other holds an arrow.
test('two fingers hold GAS and an arrow together: the bike goes and turns', { timeout: 300000 }, async () => {
    const gas = await centreOf('Accelration');
    const left = await centreOf('SteerLeft');
    const start = await bike();
    await fingers('touchStart', [gas]);
    await ok('wait 1.5');
    const straight = await bike();
    await fingers('touchStart', [gas, left]);
    await ok('wait 2');
    const turned = await bike();
    await fingers('touchEnd', []);
    await ok('frames 2');

    const ahead = { x: straight.x - start.x, z: straight.z - start.z };
    const then = { x: turned.x - straight.x, z: turned.z - straight.z };
    assert.ok(Math.hypot(then.x, then.z) > 2, 'GAS still holds with the arrow down');
    const cross = ahead.x * then.z - ahead.z * then.x;
    const degrees = Math.abs(Math.atan2(cross, ahead.x * then.x + ahead.z * then.z)) * 180 / Math.PI;
    assert.ok(degrees > 10, `the arrow turns the bike while GAS is held (${degrees.toFixed(1)} degrees)`);
  });

test('a mission pays and the cash is there after a reload', { timeout: 300000 }, async () => {
  const before = Number(await say('pref Cash'));
  for (const line of ['enter MissionMarker_0', 'wait 7.1', 'click Go', 'enter EndPoint', 'wait 3']) await ok(line);
  const paid = Number(await say('pref Cash'));
  assert.equal(paid, before + 300, 'the mission paid');
  await page.evaluate(() => window.rideout.synced());
  await openPage();
  assert.equal(await say('pref Cash'), String(paid));
  assert.equal(await say('text CashText'), `${paid} $`);
});

test('a hidden page pauses the ride and saves; shown again, the pause panel waits', { timeout: 120000 }, async () => {
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await ok('click Play');  // the reload above left the page at the main menu
  await waitOutThePlayStartAd();
  assert.equal(await say('shown Pause_Panel'), 'false', 'riding');
  await setHidden(true);
  await page.evaluate(() => window.rideout.synced());
  await setHidden(false);
  await ok('frames 5');
  assert.equal(await say('shown Pause_Panel'), 'true', 'the ride paused as its pause button does');
  assert.equal(await say('speed'), '0');
  await ok('click Pause_Resume');
  await ok('frames 2');
  assert.equal(await say('speed'), '1');
});

test('a lost WebGL context comes back with the picture', { timeout: 120000 }, async () => {
  await say('log');
  await page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    window.loseContext = gl.getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await ok('frames 5');
  await page.evaluate(() => window.loseContext.restoreContext());
  await page.waitForFunction(() => !document.getElementById('canvas').getContext('webgl2').isContextLost());
  await ok('frames 10');
  assert.match(await say('log'), /context is back/);
  assert.ok(await differentPixels() > 40, 'the restored context draws the game again');
});

test('on a phone held sideways the canvas draws at the device pixels and a tap on PLAY starts', { timeout: 120000 }, async () => {
  const phone = await browser.newContext({ viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625,
    isMobile: true, hasTouch: true });
  try {
    const small = await phone.newPage();
    await small.goto(server.url);
    await small.waitForFunction(() => window.rideout && window.rideout.readyMs !== null, null, { timeout: 120000 });
    const size = await small.evaluate(() => {
      const canvas = document.getElementById('canvas');
      return [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight];
    });
    assert.deepEqual(size, [2402, 1082, 915, 412], 'the canvas fills the page at its device pixel ratio');
    const answer = await small.evaluate(() => window.rideout.console('rect Play'));
    const [x, y, w, h] = answer.split(' ').map(Number);
    assert.ok(x > 0 && y > 0 && x + w < 915 && y + h < 412, `rect answers CSS pixels inside the page (${answer})`);
    await small.touchscreen.tap(x + w / 2, y + h / 2);
    assert.equal(await small.evaluate(() => window.rideout.console('frames 5')), 'ok');
    assert.equal(await small.evaluate(() => window.rideout.console('shown MainMenuPanel')), 'false');
  } finally {
    await phone.close();
  }
});
