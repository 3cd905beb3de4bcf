// Shared by the browser test and the browser figures: serves build/web on a free local port and
// starts Debian's Chromium headless with software WebGL 2.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const buildDir = process.env.HORDE_WEB_DIR || join(here, '..', '..', 'build', 'web');

export function serve(dir = buildDir, page = 'index.html') {
  if (!existsSync(join(dir, page))) throw new Error(`${dir} holds no ${page}; run scripts/build-web`);
  const server = spawn('/usr/bin/python3', [join(here, '..', 'serve.py'), '--dir', dir, '--port', '0'], {
    env: { ...process.env, HORDE_WEB_QUIET: '1' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = /http:\/\/localhost:(\d+)\//.exec(text);
      if (m) resolve({ url: `http://localhost:${m[1]}/`, stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code}): ${text}`)));
  });
}

export function launch() {
  return puppeteer.launch({
    executablePath: process.env.HORDE_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    protocolTimeout: 600000,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--mute-audio'],
  });
}

// A phone: 720 x 1280 points at two pixels a point, touch only.
export const phone = { width: 720, height: 1280, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Every console error or uncaught exception of the page, for the test to check at its end.
export function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => {
    // Chromium reports, as an error, the game cancelling a synthetic touch that the DevTools
    // protocol marked not cancelable (the second touch sequence of a page in a headless run); it
    // is the browser's remark about the test's touch, not a fault of the page.
    if (m.type() === 'error' && !/^Ignored attempt to cancel a touch\w+ event with cancelable=false/.test(m.text()))
      errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  return errors;
}
