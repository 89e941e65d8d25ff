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
  await ok('wait 5.5');  // the play start's interstitial closes by itself
  assert.equal(await say('shown MainMenuPanel'), 'false', 'the tap left the menu');
  assert.equal(await say('shown Accelration'), 'true', 'riding: the HUD is up');

  const start = await bike();
  await fingers('touchStart', [await centreOf('Accelration')]);
  await ok('wait 2');
  await fingers('touchEnd', []);
  await ok('frames 2');
  const moved = await bike();
  assert.ok(Math.hypot(moved.x - start.x, moved.z - start.z) > 2, `GAS moves the bike (${JSON.stringify([start, moved])})`);
});

// Each finger its own pointer is the engine's multi-finger path; until it is in, the engine keeps the
// first finger only and the arrow under the second is not pressed.
test('two fingers hold GAS and an arrow together: the bike goes and turns',
  { timeout: 300000, todo: 'the engine keeps one finger until its multi-finger path is in' }, async () => {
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
