// Plays the browser build in headless Chromium as a phone would: touch, a real picture of the
// street with its HUD, the bot winning two levels, progress kept across a reload, the game
// starting with the server gone. Any console error fails the test it happens in.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { decodePng, share } from './png.mjs';
import { launch, phone, serve, watchErrors } from './harness.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

async function openPhonePage(context, path) {
  const page = await context.newPage();
  await page.setViewport(phone);
  const errors = watchErrors(page);
  await page.goto(server.url + path);
  return { page, errors };
}

const frames = (page) => page.evaluate(() => window.hordeFrames);
async function framesPass(page, n) {
  const start = await frames(page);
  await page.waitForFunction((s, k) => window.hordeFrames >= s + k, { timeout: 120000, polling: 50 }, start, n);
}
// Screenshots are kept for a person to look at (build/web-test/NAME.png).
const shotDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build', 'web-test');
async function shot(page, name) {
  mkdirSync(shotDir, { recursive: true });
  const png = Buffer.from(await page.screenshot({ type: 'png' }));
  writeFileSync(join(shotDir, `${name}.png`), png);
  return decodePng(png);
}
function gameOutput(page) {
  return page.evaluate(() => window.hordeOutput.join('\n'));
}

// The regions of a portrait picture, as fractions: [left, top, right, bottom].
const SKY = [0.1, 0.2, 0.9, 0.35];
const STREET = [0.0, 0.38, 1.0, 0.55];
const COIN = [0.66, 0.025, 0.78, 0.085]; // the coin of the money counter, top right
const HEALTH = [0.04, 0.12, 0.3, 0.14]; // the health bar, top left
const START_WORDS = [0.1, 0.555, 0.9, 0.605]; // "TAP TO START"
const NEAR_ROAD = [0.0, 0.62, 1.0, 0.75];
const RIGHT_OF_ROAD = [0.55, 0.56, 0.95, 0.62]; // the road's right half just under the horizon
const white = (r, g, b) => r > 235 && g > 235 && b > 235;
const road = (r, g, b) => r + g + b > 150 && r + g + b < 300 && Math.max(r, g, b) - Math.min(r, g, b) < 30;
const dark = (r, g, b) => r + g + b < 40;
const gold = (r, g, b) => r > 200 && g > 150 && b < 90;
const red = (r, g, b) => r > 180 && g < 110 && b < 110;

test('level 1 plays by touch on a phone screen', { timeout: 300000 }, async () => {
  const context = await browser.createBrowserContext();
  const { page, errors } = await openPhonePage(context, '?seed=1');
  await page.waitForFunction(() => window.hordeFrames > 2, { timeout: 120000 });
  const firstFrameMs = await page.evaluate(() => window.hordeFirstFrameMs);
  console.log(`browser: first frame ${firstFrameMs.toFixed(0)} ms after navigation`);

  // The picture follows the screen at its pixel density, and the page neither scrolls nor shows
  // its loading screen any more.
  const layout = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {
      w: c.width, h: c.height, scroll: document.scrollingElement.scrollHeight - innerHeight,
      loading: getComputedStyle(document.getElementById('loading')).display,
    };
  });
  assert.deepEqual(layout, { w: 1440, h: 2560, scroll: 0, loading: 'none' });

  const start = await shot(page, 'start-screen');
  assert.ok(share(start, START_WORDS, white) > 0.08, 'the start screen asks for a tap');
  // Before any input the street is drawn up to the player, as the desktop build draws it.
  assert.ok(share(start, NEAR_ROAD, dark) < 0.2, 'the start screen draws the road up to the player');
  await page.touchscreen.tap(360, 900); // tap to start
  await framesPass(page, 5);
  // One finger drags to aim; the gun fires by itself. A finger's drag spans frames: each move is
  // drawn before the next (Chromium hands a full-screen page its moves late, at a frame).
  await page.touchscreen.touchStart(300, 900);
  for (let x = 300; x <= 600; x += 30) {
    await page.touchscreen.touchMove(x, 905);
    await framesPass(page, 1);
  }
  await page.touchscreen.touchEnd();
  await framesPass(page, 5);
  const after = await shot(page, 'after-drag');

  assert.ok(share(after, START_WORDS, white) < 0.01, 'the tap started the level');
  // Looking straight down the street the road fills this band (97 % of it); the drag to the right
  // turned the view, so the kerb, the grass and the houses of the right side take its place.
  assert.ok(share(after, RIGHT_OF_ROAD, road) < 0.5, 'the drag turned the view to the right');
  assert.ok(share(after, SKY, (r, g, b) => r + g + b > 120 && b > 60) > 0.9, 'the sky is drawn');
  assert.ok(share(after, STREET, (r, g, b) => r + g + b > 60) > 0.7, 'the street is drawn');
  assert.ok(share(after, NEAR_ROAD, dark) < 0.2, 'the road is drawn up to the player');
  assert.ok(share(after, COIN, gold) > 0.15, 'the money counter shows its coin');
  assert.ok(share(after, HEALTH, red) > 0.5, 'the health bar is shown');
  assert.deepEqual(errors, []);
  await context.close();
});

// The start screen before any input, on screens of other shapes: the picture is whole (the road
// up to the player under the words), not cut off by black. Only the canvas is looked at; a wide
// screen shows the game as a portrait column in its middle.
const screens = [
  { name: 'tall-phone', viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: 'desktop', viewport: { width: 1280, height: 800, deviceScaleFactor: 1 } },
];
const LOWER_ROAD = [0.0, 0.75, 1.0, 0.9]; // under the start words, above the ammunition counter
for (const { name, viewport } of screens) {
  test(`the start screen is whole before any input: ${name}`, { timeout: 300000 }, async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    const errors = watchErrors(page);
    await page.goto(server.url + '?seed=1');
    await page.waitForFunction(() => window.hordeFrames > 10, { timeout: 120000 });
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    mkdirSync(shotDir, { recursive: true });
    const png = Buffer.from(await page.screenshot({ type: 'png', clip: box }));
    writeFileSync(join(shotDir, `start-${name}.png`), png);
    const start = decodePng(png);
    assert.ok(share(start, SKY, (r, g, b) => r + g + b > 120 && b > 60) > 0.9, 'the sky is drawn');
    assert.ok(share(start, LOWER_ROAD, dark) < 0.2, 'nothing under the start words is black');
    assert.ok(share(start, LOWER_ROAD, road) > 0.5, 'the road runs up to the player');
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('the bot wins two levels and a reload keeps the progress', { timeout: 600000 }, async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone);
  const errors = watchErrors(page);
  // The phone's motor: count the game's taps on it. A player has touched the page before the
  // first shot; the bot's input is no touch of the page's, so the page is told it was touched.
  await page.evaluateOnNewDocument(() => {
    window.hordeVibrations = 0;
    navigator.vibrate = () => ++window.hordeVibrations > 0;
    Object.defineProperty(navigator, 'userActivation', { value: { hasBeenActive: true, isActive: true } });
  });
  const run = async (query) => {
    await page.goto(server.url + query);
    await page.waitForFunction(() => window.hordeRunOver, { timeout: 300000, polling: 200 });
    await page.waitForFunction(() => Module.hordeSaveIdle(), { timeout: 30000 });
    return gameOutput(page);
  };
  // No picture: the bot plays on the fixed clock as fast as the page allows.
  const first = await run('?autoplay=1&levels=2&seed=1&headless=1');
  assert.match(first, /autoplay: 2 level\(s\) played, 2 won, 0 lost/);
  assert.match(first, /autoplay: 1\. Level 1 won/);
  assert.ok(await page.evaluate(() => window.hordeVibrations) > 0, 'shots tapped the vibration motor');
  assert.ok(await page.evaluate(() => Module.hordeSaves) > 0, 'the progress was copied to the browser storage');

  // A new visit goes on where the last one stopped.
  const second = await run('?autoplay=1&levels=1&seed=1&headless=1');
  assert.match(second, /autoplay: 1\. Level 3 /);
  assert.deepEqual(errors, []);
  await context.close();
});

test('once loaded, the game starts with no server, and its manifest offers its icons', { timeout: 300000 }, async () => {
  const context = await browser.createBrowserContext();
  const { page, errors } = await openPhonePage(context, '');
  await page.waitForFunction(() => window.hordeFrames > 0, { timeout: 120000 });
  await page.evaluate(() => navigator.serviceWorker.ready);

  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  assert.equal(manifest.orientation, 'portrait');
  for (const icon of manifest.icons) {
    const bytes = await page.evaluate(
      (src) => fetch(src).then((r) => r.arrayBuffer()).then((b) => Array.from(new Uint8Array(b))), icon.src);
    const img = decodePng(Buffer.from(bytes));
    assert.equal(`${img.width}x${img.height}`, icon.sizes, icon.src);
    // Painted, not blank: the middle is opaque.
    const mid = (img.height / 2) * img.width * 4 + (img.width / 2) * 4;
    assert.equal(img.pixels[mid + 3], 255, `${icon.src} has a picture`);
  }

  server.stop();
  await page.reload();
  await page.waitForFunction(() => window.hordeFrames > 2, { timeout: 120000 });
  assert.deepEqual(errors, []);
  await context.close();
});
