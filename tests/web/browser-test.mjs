// Plays the web build in Debian's chromium (headless, software WebGL 2) as a phone would:
// touch on a portrait phone-sized screen. Taps the start screen, holds to drive (a second finger
// comes and goes without ending the hold), reaches the level-complete screen, taps continue,
// leaves the tab (the pause saves), reloads and finds the level and money kept.
//
//   node tests/web/browser-test.mjs SITE_DIR OUT_DIR
// SITE_DIR holds index.html, haul.js, haul.wasm, haul.data; OUT_DIR receives the screenshots
// and fps.json. Exits non-zero with the reason on the first failed check.
import { createServer } from 'node:http';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

const site = resolve(process.argv[2] ?? 'build-web/site');
const out = resolve(process.argv[3] ?? 'build-web/browser-test');
mkdirSync(out, { recursive: true });

// Phone-sized portrait screen at two device pixels per CSS pixel: the canvas is 720 x 1280.
const VIEW = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const TRACE = '/tmp/haul-trace.jsonl';
const START = 'Prefabs/battle screens/Screens/StartScreen';
const GAME = 'Prefabs/Screens/GameScreen';
const COMPLETE = 'Prefabs/battle screens/Screens/LevelCompleteScreen';

const MIME = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const path = join(site, decodeURIComponent(new URL(req.url, 'http://x').pathname));
  try {
    const file = statSync(path).isDirectory() ? join(path, 'index.html') : path;
    res.writeHead(200, { 'Content-Type': MIME[extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const profile = mkdtempSync(join(tmpdir(), 'haul-chromium-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--no-first-run', '--no-default-browser-check', '--autoplay-policy=user-gesture-required',
              `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
                                         userDataDir: profile, protocolTimeout: 120000 });
let failed = false;
const log = (...a) => console.log('[browser-test]', ...a);
function check(ok, what) {
  if (!ok) throw new Error(`check failed: ${what}`);
  log('ok:', what);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(what, fn, timeoutMs = 60000, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(everyMs);
  }
}

// The game's trace (JSON lines in the page's memory file system).
async function trace(page) {
  const text = await page.evaluate((p) => {
    try { return Module.FS.readFile(p, { encoding: 'utf8' }); } catch { return ''; }
  }, TRACE);
  return text.split('\n').filter(Boolean).map((l) => JSON.parse(l));
}
const has = (lines, pred) => lines.some(pred);
const screenIs = (name) => (l) => l.kind === 'screen' && l.screen === name;
const eventIs = (name) => (l) => l.kind === 'event' && l.name === name;

async function open(page, extra = []) {
  const q = new URLSearchParams([['fps', '1'], ...extra.map((a) => ['arg', a])]);
  await page.goto(`${base}?${q}`, { waitUntil: 'load' });
  await waitFor('the game to start', () => page.evaluate(() => window.haul && haul.started), 120000);
}

async function shot(page, name) {
  const file = join(out, `${name}.png`);
  await page.screenshot({ path: file });
  log('screenshot', file);
}

// Black bands along the edges of what the page shows (the game never draws pure black there):
// which edges have a row or column, within a tenth of the screen, that is nearly all black.
async function bands(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const black = (x, y) => { const i = 4 * (y * c.width + x); return px[i] < 12 && px[i + 1] < 12 && px[i + 2] < 12; };
    const row = (y) => { let n = 0; for (let x = 0; x < c.width; x++) n += black(x, y); return n / c.width; };
    const col = (x) => { let n = 0; for (let y = 0; y < c.height; y++) n += black(x, y); return n / c.height; };
    const found = [];
    const dh = Math.ceil(c.height / 10), dw = Math.ceil(c.width / 10);
    for (let k = 0; k < dh; k++) {
      if (row(k) > 0.9 && !found.includes('top')) found.push('top');
      if (row(c.height - 1 - k) > 0.9 && !found.includes('bottom')) found.push('bottom');
    }
    for (let k = 0; k < dw; k++) {
      if (col(k) > 0.9 && !found.includes('left')) found.push('left');
      if (col(c.width - 1 - k) > 0.9 && !found.includes('right')) found.push('right');
    }
    return found;
  }, png);
}

const fps = {};
async function sampleFps(page, key, seconds) {
  const samples = [];
  for (let i = 0; i < seconds; i++) {
    await sleep(1000);
    samples.push(await page.evaluate(() => haul.fps));
  }
  samples.sort((a, b) => a - b);
  fps[key] = { median: samples[Math.floor(samples.length / 2)], min: samples[0], max: samples.at(-1) };
  log(`fps ${key}:`, JSON.stringify(fps[key]));
}

// Saved entries as the game itself reads them back (--dump-prefs prints them as JSON).
async function savedState(page) {
  await open(page, ['--dump-prefs']);
  const text = await waitFor('the saved entries', () => page.evaluate(() => {
    const all = haul.output.join('\n');
    const from = all.indexOf('{');
    try { return from >= 0 ? JSON.stringify(JSON.parse(all.slice(from))) : null; } catch { return null; }
  }), 30000);
  return JSON.parse(text);
}
function findKey(obj, key) {
  if (obj && typeof obj === 'object') {
    if (key in obj) return obj[key];
    for (const v of Object.values(obj)) {
      const f = findKey(v, key);
      if (f !== undefined) return f;
    }
  }
  return undefined;
}

try {
  const page = await browser.newPage();
  await page.emulate({ viewport: VIEW, userAgent:
    'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36' });
  page.on('pageerror', (e) => log('page error:', e.message));
  await open(page, ['--trace', TRACE]);

  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, gl2: !!c.getContext('webgl2') };
  });
  log('canvas', JSON.stringify(canvas));
  check(canvas.cssW === VIEW.width && canvas.cssH === VIEW.height, 'the canvas fills the portrait screen');
  check(canvas.w === VIEW.width * 2 && canvas.h === VIEW.height * 2, 'the canvas draws at the device pixel ratio');

  await waitFor('the start screen', async () => has(await trace(page), screenIs(START)));
  await sleep(1500);
  await shot(page, '1-start');
  await sampleFps(page, 'start screen', 4);

  // The start screen starts on the first touch.
  const cx = VIEW.width / 2, cy = VIEW.height / 2;
  await page.touchscreen.tap(cx, cy);
  await waitFor('GameStarted after the tap', async () => has(await trace(page), eventIs('GameStarted')), 15000);
  check(true, 'a tap on the start screen starts the game');
  const audio = await waitFor('the sound to start', () => page.evaluate(() => {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    return ctx && ctx.state === 'running' ? ctx.state : null;
  }), 10000).catch(() => 'not running');
  check(audio === 'running', 'the first touch starts the sound');
  await waitFor('the gameplay screen', async () => has(await trace(page), screenIs(GAME)), 15000);

  // Hold anywhere to drive; a second finger coming and going leaves the hold on.
  const finger = await page.touchscreen.touchStart(cx, cy + 100);
  await sleep(1200);
  const secondAt = (await trace(page)).length;
  const second = await page.touchscreen.touchStart(cx - 80, cy - 150);
  await sleep(400);
  await second.end();
  // The trace notes the truck every 30 frames and whenever the hold changes.
  const afterLift = await waitFor('the truck noted after the second finger left', async () => {
    const lines = (await trace(page)).slice(secondAt).filter((l) => l.kind === 'truck');
    return lines.length > 0 && lines.at(-1).time > 0 ? lines : null;
  }, 20000, 250);
  check(afterLift.every((l) => l.held) && afterLift.at(-1).speed > 0,
        `a second finger coming and going leaves the truck held and driving (${JSON.stringify(afterLift)})`);
  await shot(page, '2-driving');
  await sampleFps(page, 'driving', 4);
  await waitFor('the finish line', async () => has(await trace(page), eventIs('LevelComplete')), 90000, 250);
  await finger.end();
  check(true, 'holding drives the truck over the finish line');

  await waitFor('the level-complete screen', async () => has(await trace(page), screenIs(COMPLETE)), 30000);
  await sleep(2500);  // its entrance animation
  await shot(page, '3-level-complete');

  // Continue sits low on the level-complete screen; tapped again if the first tap came early.
  await waitFor('continue to be taken', async () => {
    if (has(await trace(page), eventIs('RestartedGame'))) return true;
    await page.touchscreen.tap(cx, VIEW.height * 0.84);
    await sleep(1500);
    return has(await trace(page), eventIs('RestartedGame'));
  }, 30000, 0);
  check(true, 'continue on the level-complete screen restarts with the next level');
  await waitFor('the next start screen', async () => (await trace(page)).filter(screenIs(START)).length >= 2, 30000);
  await sleep(1500);
  await shot(page, '4-next-level');

  // Leave the tab as a phone's browser does when another app comes up: the game pauses, which
  // saves, and the page mirrors the store into IndexedDB.
  const syncsBefore = await page.evaluate(() => haul.syncs);
  const other = await browser.newPage();
  await other.bringToFront();
  let hidden = await waitFor('the tab to be hidden', () => page.evaluate(() => document.hidden), 3000)
    .catch(() => false);
  if (hidden) log('the tab is hidden behind another one (document.hidden)');
  if (!hidden) {
    // Headless windows may all count as visible: raise the browser's own visibility event.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    log('the tab was hidden through its visibility event (headless keeps background tabs visible)');
  }
  await waitFor('the saved state in IndexedDB', () => page.evaluate((n) => haul.syncs > n, syncsBefore), 15000);
  check(true, 'leaving the tab saves into the browser storage');
  await other.close();

  // A reload (and later a fresh page) finds the level and money kept.
  await page.bringToFront();
  await open(page, ['--trace', TRACE]);
  await waitFor('the start screen after the reload', async () => has(await trace(page), screenIs(START)));
  await sleep(1500);
  await shot(page, '5-after-reload');
  const saved = await savedState(page);
  const level = findKey(saved, 'LevelNum');
  const money = Number(findKey(saved, 'simple_bank_money'));
  log('saved after reload:', JSON.stringify({ LevelNum: level, simple_bank_money: money }));
  check(level === 1, 'the reload keeps the level reached (LevelNum 1)');
  check(money > 0, 'the reload keeps the money paid on continue');

  // A desktop browser: the mouse starts, Space drives.
  const desk = await browser.newPage();
  await desk.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  desk.on('pageerror', (e) => log('page error:', e.message));
  await open(desk, ['--trace', TRACE]);
  await waitFor('the start screen (mouse)', async () => has(await trace(desk), screenIs(START)));
  await sleep(1000);
  await desk.mouse.click(270, 480);
  await waitFor('GameStarted after the click', async () => has(await trace(desk), eventIs('GameStarted')), 15000);
  check(true, 'a click on the start screen starts the game');
  await waitFor('the gameplay screen (mouse)', async () => has(await trace(desk), screenIs(GAME)), 15000);
  await desk.keyboard.down('Space');
  const spaceHeld = await waitFor('Space to hold', async () =>
    (await trace(desk)).some((l) => l.kind === 'truck' && l.held && l.speed > 0), 20000, 250).catch(() => false);
  await desk.keyboard.up('Space');
  check(spaceHeld, 'holding Space drives the truck');
  await desk.close();

  // A taller phone (19.5 : 9) at three pixels per point, then a phone on its side: the game's
  // picture reaches every edge, with no black bands.
  const phones = [{ name: '6-tall-phone', width: 390, height: 844 }, { name: '7-phone-on-its-side', width: 844, height: 390 }];
  for (const p of phones) {
    const tall = await browser.newPage();
    await tall.emulate({ viewport: { width: p.width, height: p.height, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                         userAgent: 'Mozilla/5.0 (Linux; Android 13) AppleWebKit/537.36 Chrome/156.0 Mobile Safari/537.36' });
    await open(tall, ['--trace', TRACE]);
    await waitFor(`the start screen (${p.name})`, async () => has(await trace(tall), screenIs(START)));
    const tallCanvas = await tall.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height };
    });
    check(tallCanvas.w === p.width * 3 && tallCanvas.h === p.height * 3,
          `the canvas covers the ${p.width} x ${p.height} screen at its pixel density (${JSON.stringify(tallCanvas)})`);
    const safe = await tall.evaluate(() => haul.safeArea);
    check(Array.isArray(safe) && safe.length === 4, `the page passes the safe-area insets to the game (${JSON.stringify(safe)})`);
    await sleep(1500);
    const found = await bands(tall);
    check(found.length === 0, `the ${p.width} x ${p.height} screen is filled to its edges (black bands: ${found.join(', ') || 'none'})`);
    await shot(tall, p.name);
    await tall.close();
  }
} catch (e) {
  failed = true;
  console.error('[browser-test] FAILED:', e.message);
} finally {
  writeFileSync(join(out, 'fps.json'), JSON.stringify(fps, null, 2) + '\n');
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
