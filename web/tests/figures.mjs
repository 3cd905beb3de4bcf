// Figures of the browser build (not a test: it prints, it does not judge). Run after
// scripts/build-web:  node figures.mjs
//  - the download: every file of build/web, gzip-compressed as a server would send it
//  - navigation to the first frame, on a phone screen (720 x 1280 at two pixels a point)
//  - level 1 drawn with software WebGL (SwiftShader) at 720 x 1280 pixels: frame times after the
//    tap to start
//  - the bot's two levels without a picture on the fixed clock, in the page and natively
//    (build/release/horde), wall time
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { buildDir, launch, phone, serve } from './harness.mjs';

const ms = (x) => `${x.toFixed(1)} ms`;
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(p * xs.length))];

let raw = 0, packed = 0;
for (const f of readdirSync(buildDir)) {
  const bytes = readFileSync(join(buildDir, f));
  raw += bytes.length;
  packed += gzipSync(bytes, { level: 9 }).length;
}
console.log(`download: ${(raw / 1e6).toFixed(2)} MB, ${(packed / 1e6).toFixed(2)} MB gzip-compressed`);

const server = await serve();
const browser = await launch();
try {
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(phone);
    await page.goto(server.url);
    await page.waitForFunction(() => window.hordeFrames > 0, { timeout: 120000 });
    firsts.push(await page.evaluate(() => window.hordeFirstFrameMs));
    await context.close();
  }
  console.log(`first frame after navigation: median ${ms(percentile(firsts, 0.5))} of ${firsts.map((x) => x.toFixed(0)).join(', ')}`);

  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ ...phone, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(() => {
      window.hordeFrameTimes = [];
    });
    await page.goto(server.url + '?seed=1');
    await page.waitForFunction(() => window.hordeFrames > 2, { timeout: 120000 });
    await page.touchscreen.tap(360, 900);
    await new Promise((r) => setTimeout(r, 2000));
    const times = await page.evaluate(async () => {
      const t = [];
      const start = window.hordeFrames;
      await new Promise((done) => {
        const old = Module.hordeFrame;
        Module.hordeFrame = (n) => {
          old(n);
          t.push(performance.now());
          if (t.length > 200 || performance.now() - t[0] > 10000) done();
        };
      });
      return t.slice(1).map((x, i) => x - t[i]);
    });
    console.log(`level 1 drawn at 720x1280 with SwiftShader: frame median ${ms(percentile(times, 0.5))}, p95 ${ms(percentile(times, 0.95))} over ${times.length} frames`);
    await context.close();
  }

  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(server.url + '?autoplay=1&levels=2&seed=1&headless=1');
    await page.waitForFunction(() => window.hordeRunOver, { timeout: 300000 });
    const out = await page.evaluate(() => window.hordeOutput.join('\n'));
    const web = /([\d.]+) s of wall time/.exec(out);
    console.log(`bot, two levels, no picture, in the page: ${web ? web[1] + ' s' : 'no summary'}`);
    const native = join(buildDir, '..', 'release', 'horde');
    if (web && existsSync(native)) {
      const save = join(mkdtempSync(join(tmpdir(), 'horde-fig-')), 'progress.db');
      const text = execFileSync(native, ['--headless', '--autoplay', '--levels', '2', '--seed', '1', '--save', save], {
        env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
      }).toString();
      const nat = /([\d.]+) s of wall time/.exec(text);
      if (nat) console.log(`bot, two levels, no picture, native: ${nat[1]} s (browser/native ${(web[1] / nat[1]).toFixed(2)}x)`);
    }
    await context.close();
  }

  // The heavy stage, built with HORDE_WEB_BENCH=1 scripts/build-web, in the page and natively.
  const benchDir = join(buildDir, '..', 'web-bench');
  if (existsSync(join(benchDir, 'bench.html'))) {
    const benchServer = await serve(benchDir, 'bench.html');
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(benchServer.url + 'bench.html');
    await page.waitForFunction(() => window.benchDone, { timeout: 300000 });
    const web = (await page.evaluate(() => window.benchOutput.join('\n'))).match(/median ([\d.]+) ms, p95 ([\d.]+) ms/);
    await context.close();
    benchServer.stop();
    const nativeBench = join(buildDir, '..', 'release', 'horde_heavy_stage');
    const nat = existsSync(nativeBench) ? execFileSync(nativeBench).toString().match(/median ([\d.]+) ms, p95 ([\d.]+) ms/) : null;
    if (web) console.log(`heavy stage, no rendering, in the page: median ${web[1]} ms, p95 ${web[2]} ms`);
    if (web && nat)
      console.log(`heavy stage, no rendering, native: median ${nat[1]} ms, p95 ${nat[2]} ms (browser/native median ${(web[1] / nat[1]).toFixed(2)}x)`);
  }
} finally {
  await browser.close();
  server.stop();
}
