// Plays the web build in Debian's chromium (headless, software WebGL 2) as a phone would:
// touch on a portrait phone-sized screen. Taps the start screen, holds to drive (a second finger
// comes and goes without ending the hold), reaches the level-complete screen, taps continue,
// leaves the tab (the pause saves), reloads and finds the level and money kept.
//
//   node tests/web/browser-test.mjs SITE_DIR OUT_DIR
// SITE_DIR holds index.html, haul.js, haul.wasm, haul.data; OUT_DIR receives the screenshots
// and fps.json. Exits non-zero with the reason on the first failed check.
import http, { createServer } from 'node:http';
import { cpSync, mkdtempSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import puppeteer, { PredefinedNetworkConditions } from 'puppeteer-core';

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
               '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
               '.png': 'image/png', '.ico': 'image/x-icon', '.json': 'application/json' };
// What the server serves: the phone app's checks switch builds and take the network away.
const serving = { root: site, offline: false };
const server = createServer((req, res) => {
  if (serving.offline) { req.socket.destroy(); return; }
  const path = join(serving.root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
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

// ---------------------------------------------------------------- the phone app
// Installable, offline, vibrating: each check runs in a browser context of its own (a fresh
// profile's storage and service worker), except installability, which a private context
// always fails.
const PHONE = { viewport: VIEW, userAgent:
  'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36' };
const HEAVY_PATTERN = '[70]', MEDIUM_PATTERN = '[30]', LIGHT_PATTERN = '[15]';  // kit/haptics/HapticsVibration.cpp

async function phonePage(context, scripts = []) {
  const page = await context.newPage();
  await page.emulate(PHONE);
  page.on('pageerror', (e) => log('page error:', e.message));
  // Every vibration the page asks for, with the time (the real call still goes through).
  await page.evaluateOnNewDocument(() => {
    window.vibrations = [];
    const real = Navigator.prototype.vibrate;
    Navigator.prototype.vibrate = function (pattern) {
      window.vibrations.push(JSON.stringify(Array.isArray(pattern) ? pattern : [pattern]));
      return real ? real.call(this, pattern) : true;
    };
  });
  for (const s of scripts) await page.evaluateOnNewDocument(s);
  return page;
}

// The page's own service worker and build, once it controls the page.
async function offlineCopy(page) {
  return waitFor('the service worker to keep the build', () => page.evaluate(async () => {
    if (!navigator.serviceWorker.controller || !haul.build) return null;
    return { build: haul.build, caches: await caches.keys() };
  }), 60000, 250);
}

// Takes the network away from the page and its service worker as well as from the server.
async function goOffline(context, page) {
  serving.offline = true;
  await page.setOfflineMode(true);
  for (const t of context.targets().filter((t) => t.type() === 'service_worker')) {
    const cdp = await t.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1,
                                                         uploadThroughput: -1 });
  }
}

async function driveToTheFinish(page) {
  await waitFor('the start screen', async () => has(await trace(page), screenIs(START)));
  await sleep(1000);
  await page.touchscreen.tap(VIEW.width / 2, VIEW.height / 2);
  await waitFor('the gameplay screen', async () => has(await trace(page), screenIs(GAME)), 15000);
  const finger = await page.touchscreen.touchStart(VIEW.width / 2, VIEW.height / 2 + 100);
  const awake = await waitFor('the screen to be kept on while driving',
                              () => page.evaluate(() => haul.keepAwake && { locked: haul.wakeLocked }), 20000, 250);
  await waitFor('the finish line', async () => has(await trace(page), eventIs('LevelComplete')), 90000, 250);
  await finger.end();
  return awake;
}

async function phoneAppChecks() {
  // Installable: the manifest, its icons, the worker (a page of the default profile).
  const page = await phonePage(browser.defaultBrowserContext());
  await open(page);
  await offlineCopy(page);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, `chromium finds the page installable (${JSON.stringify(installabilityErrors)})`);
  const manifest = await cdp.send('Page.getAppManifest');
  check(manifest.errors.length === 0, `the manifest has no errors (${JSON.stringify(manifest.errors)})`);
  const favicon = await page.evaluate(() => fetch('favicon.ico').then((r) => r.status));
  check(favicon === 200, 'favicon.ico is served');
  await page.close();

  // Offline: the second start has no network at all, plays a level and keeps its save.
  {
    const context = await browser.createBrowserContext();
    const p = await phonePage(context);
    await open(p);
    const copy = await offlineCopy(p);
    check(copy.caches.length === 1 && copy.caches[0] === `haul-${copy.build}`,
          `the build is kept in one cache (${JSON.stringify(copy)})`);
    await goOffline(context, p);
    await open(p, ['--trace', TRACE]);
    check(await p.evaluate(() => !navigator.onLine), 'the page starts with the network off');
    const awake = await driveToTheFinish(p);
    log('while driving:', JSON.stringify(awake));
    check(awake.locked || !(await p.evaluate(() => !!navigator.wakeLock)), 'a screen wake lock is held while driving');
    await waitFor('the wake lock to go once the truck stops', () => p.evaluate(() => !haul.keepAwake), 30000, 250);
    check(await p.evaluate(() => haul.fullscreen || !document.fullscreenEnabled), 'the first tap asked for the whole screen');
    await waitFor('the level-complete screen', async () => has(await trace(p), screenIs(COMPLETE)), 30000);
    await sleep(2500);
    const syncs = await p.evaluate(() => haul.syncs);
    await waitFor('continue to be taken', async () => {
      if (has(await trace(p), eventIs('RestartedGame'))) return true;
      await p.touchscreen.tap(VIEW.width / 2, VIEW.height * 0.84);
      await sleep(1500);
      return has(await trace(p), eventIs('RestartedGame'));
    }, 30000, 0);
    await waitFor('the save in IndexedDB', () => p.evaluate((n) => haul.syncs > n, syncs), 15000);
    await waitFor('the next start screen', async () => (await trace(p)).filter(screenIs(START)).length >= 2, 30000);
    await sleep(1500);
    await shot(p, '7-offline-next-level');
    // The fuel upgrade (the left of the three cards in the row at the bottom, affordable with
    // the level's pay) is pressed with a medium pulse.
    await p.evaluate(() => { window.vibrations = []; });
    await p.touchscreen.tap(160 * VIEW.width / 720, 1110 * VIEW.height / 1280);
    const bought = await waitFor('the upgrade press to be felt', () => p.evaluate((medium) =>
      window.vibrations.includes(medium) && window.vibrations.slice(), MEDIUM_PATTERN), 5000, 100)
      .catch(() => p.evaluate(() => window.vibrations.slice()));
    check(bought.includes(MEDIUM_PATTERN), `an upgrade press vibrates (${JSON.stringify(bought)})`);
    // A phone call or another app suspends the sound; it comes back with the page.
    await p.evaluate(async () => {
      await Module.SDL2.audioContext.suspend();
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const sound = await waitFor('the sound to come back', () => p.evaluate(() =>
      Module.SDL2.audioContext.state === 'running' && 'running'), 5000).catch(() => 'suspended');
    check(sound === 'running', 'the sound resumes when the page is shown again');
    const saved = await savedState(p);
    check(findKey(saved, 'LevelNum') === 1, 'offline, the level played is kept over a reload (LevelNum 1)');
    serving.offline = false;
    await context.close();
  }

  // Vibration: the train chuffs lightly while driven and thuds heavily when it derails; none
  // once vibration is switched off in the settings.
  {
    const context = await browser.createBrowserContext();
    const p = await phonePage(context);
    const TRAIN = ['--scene', 'train/TrainMain', '--trace', TRACE];
    await open(p, TRAIN);
    await waitFor('the train start screen', async () => has(await trace(p), screenIs(START)));
    await sleep(1000);
    await p.touchscreen.tap(VIEW.width / 2, VIEW.height / 2);
    await waitFor('the train gameplay screen', async () => has(await trace(p), screenIs(GAME)), 15000);
    const finger = await p.touchscreen.touchStart(VIEW.width / 2, VIEW.height / 2 + 100);
    const felt = await waitFor('the derailment to be felt', () => p.evaluate((heavy) =>
      window.vibrations.includes(heavy) && window.vibrations.slice(), HEAVY_PATTERN), 40000, 250);
    await finger.end();
    log('vibrations while the train ran:', felt.length, JSON.stringify([...new Set(felt)]));
    check(felt.filter((v) => v === LIGHT_PATTERN).length > 0, 'the chuffs vibrate lightly');
    check(felt.includes(HEAVY_PATTERN), 'the derailment vibrates heavily');
    await shot(p, '8-derailed');

    // Settings (top left) -> haptics off -> done, then the same drive.
    await open(p, TRAIN);
    await waitFor('the train start screen', async () => has(await trace(p), screenIs(START)));
    await sleep(1000);
    const u = VIEW.width / 1080;  // the interface's reference width is 1080
    await p.touchscreen.tap(80 * u, 80 * u);
    await sleep(1500);
    await p.touchscreen.tap(780 * u, VIEW.height / 2 + 30 * u);  // the vibration row (music, effects, vibration, graphics)
    await sleep(500);
    await shot(p, '9-vibration-off');
    await p.touchscreen.tap(540 * u, VIEW.height / 2 + 370 * u);  // done
    await sleep(1500);
    await p.evaluate(() => { window.vibrations = []; });
    await p.touchscreen.tap(VIEW.width / 2, VIEW.height / 2);
    await waitFor('the train gameplay screen', async () => has(await trace(p), screenIs(GAME)), 15000);
    const finger2 = await p.touchscreen.touchStart(VIEW.width / 2, VIEW.height / 2 + 100);
    await waitFor('the derailment', async () => has(await trace(p), screenIs(COMPLETE)), 40000, 250);
    await finger2.end();
    const quiet = await p.evaluate(() => window.vibrations.slice());
    check(quiet.length === 0, `with vibration off nothing vibrates (${JSON.stringify(quiet)})`);
    await context.close();
  }

  // Storage that cannot be used: the game plays and says it is not saving.
  const blocked = [
    ['switched off', '10-no-storage', 1,
     () => Object.defineProperty(window, 'indexedDB', { get: () => undefined, configurable: true })],
    ['refused', '11-storage-refused', 1, () => {
      IDBFactory.prototype.open = () => { throw new DOMException('The user denied permission.', 'SecurityError'); };
    }],
    ['full', '12-storage-full', 2, () => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    }],
  ];
  for (const [how, name, code, script] of blocked) {
    const context = await browser.createBrowserContext();
    const p = await phonePage(context, [script]);
    await open(p, ['--trace', TRACE]);
    await waitFor(`the start screen with storage ${how}`, async () => has(await trace(p), screenIs(START)));
    await p.touchscreen.tap(VIEW.width / 2, VIEW.height / 2);
    await waitFor(`GameStarted with storage ${how}`, async () => has(await trace(p), eventIs('GameStarted')), 15000);
    // A save happens when the tab is left; storage that is full is only found out then.
    await p.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor(`the page to note storage ${how}`, () => p.evaluate((c) => Module.haulStorageTrouble === c, code), 15000)
      .catch(() => null);
    const trouble = await p.evaluate(() => Module.haulStorageTrouble);
    await p.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
      Object.defineProperty(document, 'hidden', { value: false, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await sleep(1500);
    await shot(p, name);
    check(trouble === code, `with storage ${how} the game plays on and says it is not saving (${trouble})`);
    await context.close();
  }

  // A new build: serve A, load, serve B, then either reload, or let the page find B while the
  // truck is driving: that page is told it is stale, gets no file of B meanwhile, and reloads
  // once the level is over. Both end on B with B's cache alone.
  const siteB = mkdtempSync(join(tmpdir(), 'haul-site-b-'));
  cpSync(site, siteB, { recursive: true });
  writeFileSync(join(siteB, 'index.html'), readFileSync(join(site, 'index.html'), 'utf8') + '<!-- build B -->\n');
  execFileSync('python3', [resolve('cmake/web-offline.py'), siteB, resolve('web/sw.js')], { stdio: 'ignore' });
  const b = readFileSync(join(siteB, 'sw.js'), 'utf8').match(/const BUILD = '([0-9a-f]+)'/)[1];
  for (const how of ['reload', 'while driving']) {
    const context = await browser.createBrowserContext();
    const p = await phonePage(context);
    await open(p, ['--trace', TRACE]);
    const a = await offlineCopy(p);
    if (how === 'reload') {
      serving.root = siteB;
      await open(p);
    } else {
      await waitFor('the start screen', async () => has(await trace(p), screenIs(START)));
      await sleep(1000);
      await p.touchscreen.tap(VIEW.width / 2, VIEW.height / 2);
      const finger = await p.touchscreen.touchStart(VIEW.width / 2, VIEW.height / 2 + 100);
      await waitFor('the truck to drive', () => p.evaluate(() => haul.keepAwake), 20000, 250);
      serving.root = siteB;
      await p.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await waitFor('the page to hear of build B', () => p.evaluate(() => haul.stale), 60000, 250);
      const meanwhile = await p.evaluate(async () => ({ build: haul.build, started: haul.started,
                                                        data: (await fetch('haul.data')).status }));
      log('while driving on the old build:', JSON.stringify(meanwhile));
      check(meanwhile.build === a.build && meanwhile.data === 409,
            'a page of the old build keeps driving and gets no file of the new one');
      await waitFor('the finish line', async () => has(await trace(p), eventIs('LevelComplete')), 90000, 250);
      await finger.end();
    }
    // The page reloads by itself on the way: an evaluation cut short by it counts as not yet.
    const onB = await waitFor('the page to come up on build B', () => p.evaluate(async (want) => {
      const keys = await caches.keys();
      return haul.build === want && haul.started && keys.length === 1 && { build: haul.build, caches: keys };
    }, b).catch(() => null), 120000, 500);
    log(`build A ${a.build} -> B (${how})`, JSON.stringify(onB));
    check(onB.caches[0] === `haul-${b}` && a.build !== b, `after the upgrade (${how}) the page runs build B with its one cache`);
    serving.root = site;
    await context.close();
  }
  rmSync(siteB, { recursive: true, force: true });
}
// ---------------------------------------------------------------- end of the phone app

// ---- Loading: bytes and time to the first frame, as served (nginx, compressed files) ----------
// The page as a phone on a Fast 4G link loads it from the real server (HAUL_SERVED_URL, started by
// scripts/web-test.sh with the tree's nginx settings): every request's encoded bytes counted from
// Chromium's network events (Network.loadingFinished encodedDataLength) up to the first frame of
// the game (the 'haul-first-frame' mark the page sets), the time of that frame on a first and on a
// repeat visit, and the late package arriving after it.
const LOAD_BUDGET_BYTES = 2.5e6;
const FIRST_FRAME_MS = 4000;
const REPEAT_FRAME_MS = 1500;

async function visit(page, cdp, url, shotAtFirstFrame) {
  const requests = new Map();
  const on = (event, fn) => { cdp.on(event, fn); return () => cdp.off(event, fn); };
  const offs = [
    on('Network.requestWillBeSent', (e) => {
      if (!requests.has(e.requestId)) requests.set(e.requestId, { url: e.request.url, sent: e.timestamp, wall: e.wallTime });
    }),
    on('Network.responseReceived', (e) => {
      const r = requests.get(e.requestId);
      if (r) {
        const h = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
        r.status = e.response.status;
        r.encoding = h['content-encoding'] ?? 'identity';
        r.fromCache = e.response.fromDiskCache || e.response.fromServiceWorker;
      }
    }),
    on('Network.loadingFinished', (e) => {
      const r = requests.get(e.requestId);
      if (r) { r.finished = e.timestamp; r.bytes = e.encodedDataLength; }
    }),
    on('Network.loadingFailed', (e) => {
      const r = requests.get(e.requestId);
      if (r) { r.finished = e.timestamp; r.bytes = 0; r.failed = e.errorText; }
    }),
  ];
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  const { frameMs, origin } = await waitFor('the first frame', () => page.evaluate(() => {
    const m = performance.getEntriesByName('haul-first-frame')[0];
    return m ? { frameMs: m.startTime, origin: performance.timeOrigin } : null;
  }), 120000, 20);
  if (shotAtFirstFrame) await page.screenshot({ path: join(out, shotAtFirstFrame) });
  // The frame on the network clock, through the document request's wall time.
  const doc = [...requests.values()].find((r) => r.url === url) ?? [...requests.values()][0];
  const frameAt = doc.sent + ((origin + frameMs) / 1000 - doc.wall);
  await waitFor('the late package', () => page.evaluate(() => Module.haulLate === 2), 120000, 100);
  await sleep(300);
  offs.forEach((off) => off());
  const all = [...requests.values()].map((r) => ({ ...r, name: new URL(r.url).pathname.slice(1) || 'index.html' }));
  // Every request sent before the first frame counts whole, even one still arriving then.
  const before = all.filter((r) => r.sent <= frameAt);
  return { frameMs, frameAt, all, before,
           bytes: before.reduce((n, r) => n + (r.bytes ?? 0), 0) };
}

function report(label, v) {
  const ms = (t) => ((t - (v.frameAt - v.frameMs / 1000)) * 1000).toFixed(0);
  for (const r of v.all)
    log(`${label}: ${r.name} ${r.status ?? '-'} ${r.encoding ?? '-'}${r.fromCache ? ' (cache)' : ''}` +
        ` ${r.bytes ?? '?'} B, sent at ${ms(r.sent)} ms, in at ${r.finished ? ms(r.finished) : '-'} ms`);
  log(`${label}: first frame at ${v.frameMs.toFixed(0)} ms, ${v.bytes} B before it`);
}

// What the server sends for an Accept-Encoding (a browser without brotli, a plain client).
function encodingFor(url, accept) {
  return new Promise((ok, fail) => {
    http.get(url, { headers: accept ? { 'Accept-Encoding': accept } : {} }, (res) => {
      let bytes = 0;
      res.on('data', (d) => { bytes += d.length; });
      res.on('end', () => ok({ encoding: res.headers['content-encoding'] ?? 'identity', bytes,
                               type: res.headers['content-type'] }));
    }).on('error', fail);
  });
}

async function loadingChecks(browser, served) {
  for (const [accept, want] of [['br, gzip', 'br'], ['gzip', 'gzip'], ['', 'identity']]) {
    const got = await encodingFor(new URL('haul.wasm', served), accept);
    check(got.encoding === want && got.type === 'application/wasm' && got.bytes === statSync(join(site, 'haul.wasm' +
          { br: '.br', gzip: '.gz', identity: '' }[want])).size,
          `Accept-Encoding '${accept}' gets the stored ${want} file (${JSON.stringify(got)})`);
  }
  const context = await browser.createBrowserContext(); // an empty cache
  const page = await context.newPage();
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                       userAgent: 'Mozilla/5.0 (Linux; Android 13) AppleWebKit/537.36 Chrome/156.0 Mobile Safari/537.36' });
  await page.emulateNetworkConditions(PredefinedNetworkConditions['Fast 4G']);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  page.on('pageerror', (e) => log('page error:', e.message));

  const first = await visit(page, cdp, served, 'L0-first-frame.png');
  report('first visit', first);
  const late = first.all.filter((r) => r.name.startsWith('haul-late'));
  check(late.length > 0 && late.every((r) => r.sent >= first.frameAt), 'the late package is fetched after the first frame');
  check(first.before.every((r) => r.name === 'index.html' || r.encoding === 'br' || r.encoding === 'gzip' || r.bytes < 1024),
        'every file of the first frame comes compressed (' + first.before.map((r) => `${r.name}: ${r.encoding}`).join(', ') + ')');
  check(first.bytes <= LOAD_BUDGET_BYTES, `at most 2.5 MB before the first frame (${(first.bytes / 1e6).toFixed(3)} MB)`);
  check(first.frameMs <= FIRST_FRAME_MS, `the first frame within 4 s on Fast 4G (${first.frameMs.toFixed(0)} ms)`);
  const has = await page.evaluate(() => ['/assets/sounds/MusicMain.ogg', '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf']
    .map((p) => Module.FS.analyzePath(p).exists));
  check(has.every(Boolean), 'the late files are in the file system once their package is in');
  await page.screenshot({ path: join(out, 'L1-first-visit.png') });

  const repeat = await visit(page, cdp, served);
  report('repeat visit', repeat);
  check(repeat.frameMs <= REPEAT_FRAME_MS, `the first frame within 1.5 s on a repeat visit (${repeat.frameMs.toFixed(0)} ms)`);
  writeFileSync(join(out, 'loading.json'), JSON.stringify({
    firstVisit: { firstFrameMs: first.frameMs, bytesBeforeFirstFrame: first.bytes,
                  files: first.all.map(({ name, encoding, bytes, status }) => ({ name, encoding, bytes, status })) },
    repeatVisit: { firstFrameMs: repeat.frameMs, bytesBeforeFirstFrame: repeat.bytes },
  }, null, 2) + '\n');
  await context.close();
}
// ---- end of the loading checks ---------------------------------------------------------------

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
  // Then the other common shapes, each at its usual density: a small phone, 20:9 phones, a
  // tablet and the desktop's default window. The tall phone is also shown driving.
  const phones = [{ name: '6-tall-phone', width: 390, height: 844, dpr: 3, drive: true },
                  { name: '7-phone-on-its-side', width: 844, height: 390, dpr: 3 },
                  { name: '6a-small-phone', width: 320, height: 568, dpr: 2 },
                  { name: '6b-phone-20-9', width: 360, height: 800, dpr: 3 },
                  { name: '6c-phone-412', width: 412, height: 915, dpr: 2.625 },
                  { name: '6d-tablet', width: 768, height: 1024, dpr: 2 },
                  { name: '6e-desktop-window', width: 540, height: 960, dpr: 1 }];
  for (const p of phones) {
    const tall = await browser.newPage();
    await tall.emulate({ viewport: { width: p.width, height: p.height, deviceScaleFactor: p.dpr, isMobile: true, hasTouch: true },
                         userAgent: 'Mozilla/5.0 (Linux; Android 13) AppleWebKit/537.36 Chrome/156.0 Mobile Safari/537.36' });
    await open(tall, ['--trace', TRACE]);
    await waitFor(`the start screen (${p.name})`, async () => has(await trace(tall), screenIs(START)));
    // At the screen's own density, or at the lower one Auto graphics chose (never under one
    // pixel per point), which the game reports.
    const tallCanvas = await tall.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, ppp: haul.pixelsPerPoint };
    });
    const ppp = tallCanvas.ppp < p.dpr && tallCanvas.ppp >= 1 ? tallCanvas.ppp : p.dpr;
    check(Math.abs(tallCanvas.w - p.width * ppp) <= 1 && Math.abs(tallCanvas.h - p.height * ppp) <= 1,
          `the canvas covers the ${p.width} x ${p.height} screen at its pixel density (${JSON.stringify(tallCanvas)})`);
    const safe = await tall.evaluate(() => haul.safeArea);
    check(Array.isArray(safe) && safe.length === 4, `the page passes the safe-area insets to the game (${JSON.stringify(safe)})`);
    await sleep(1500);
    const found = await bands(tall);
    check(found.length === 0, `the ${p.width} x ${p.height} screen is filled to its edges (black bands: ${found.join(', ') || 'none'})`);
    await shot(tall, p.name);
    if (p.drive) {
      await tall.touchscreen.tap(p.width / 2, p.height / 2);
      await waitFor(`the gameplay screen (${p.name})`, async () => has(await trace(tall), screenIs(GAME)), 15000);
      const finger = await tall.touchscreen.touchStart(p.width / 2, p.height * 0.6);
      await sleep(2500);
      const driving = await bands(tall);
      check(driving.length === 0, `the ${p.width} x ${p.height} screen is filled while driving (black bands: ${driving.join(', ') || 'none'})`);
      await shot(tall, `${p.name}-driving`);
      await finger.end();
    }
    await tall.close();
  }

  // The frame rate while driving on the tall phone under Auto graphics, against the browser's own
  // cap measured now: the same-sized canvas at the same pixel ratio, with the game's own context
  // attributes (read from its page), only cleared each frame. The target is 55 fps, or within a
  // tenth of the cap where the browser cannot draw even that. A figure, not a pass mark:
  // machines differ (two cores shared with other work make it noisy), so a miss is said loudly
  // but does not fail the run.
  const PHONE3 = { viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                   userAgent: 'Mozilla/5.0 (Linux; Android 13) AppleWebKit/537.36 Chrome/156.0 Mobile Safari/537.36' };
  const drive = await browser.newPage();
  await drive.emulate(PHONE3);
  await open(drive, ['--autoplay']);
  const attributes = await drive.evaluate(() => {
    const a = document.getElementById('canvas').getContext('webgl2').getContextAttributes();
    const keep = ['alpha', 'antialias', 'depth', 'stencil', 'premultipliedAlpha', 'preserveDrawingBuffer',
                  'powerPreference', 'desynchronized'];
    return Object.fromEntries(keep.filter((k) => k in a).map((k) => [k, a[k]]));
  });
  log('the game\'s WebGL context attributes:', JSON.stringify(attributes));
  await sleep(12000); // the render governor settles
  await shot(drive, '8-tall-phone-driving-auto');
  await sampleFps(drive, 'driving at 390 x 844 x 3, Auto', 8);
  const drawn = await drive.evaluate(() => ({ scale: haul.renderScale ?? 1, quality: haul.renderQuality ?? 'high',
                                              ppp: haul.pixelsPerPoint ?? devicePixelRatio,
                                              canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height] }));
  await drive.close();
  const capPage = await browser.newPage();
  await capPage.emulate(PHONE3);
  await capPage.setContent(`<!doctype html><style>html,body{margin:0;height:100%;overflow:hidden}
    canvas{display:block;width:100vw;height:100vh}</style><canvas id="canvas"></canvas><script>
    window.haul = { fps: 0 }; const c = document.getElementById('canvas');
    c.width = c.clientWidth * devicePixelRatio; c.height = c.clientHeight * devicePixelRatio;
    const gl = c.getContext('webgl2', ${JSON.stringify(attributes)}); let n = 0, t0 = performance.now();
    function f(now) { gl.clearColor(0.2, 0.4, 0.8, 1); gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT); n++;
      if (now - t0 >= 1000) { haul.fps = Math.round(n * 10000 / (now - t0)) / 10; n = 0; t0 = now; } requestAnimationFrame(f); }
    requestAnimationFrame(f);</script>`);
  await sleep(3000);
  await sampleFps(capPage, 'cleared 1170 x 2532 canvas (the cap)', 5);
  await capPage.close();
  const cap = fps['cleared 1170 x 2532 canvas (the cap)'].median, got = fps['driving at 390 x 844 x 3, Auto'].median;
  fps['driving at 390 x 844 x 3, Auto'].level = drawn;
  log(`driving at 390 x 844 x 3 under Auto: ${got} fps (3D at ${Math.round(drawn.scale * 100)} %, ${drawn.quality} quality, of a ` +
      `${drawn.canvas.join(' x ')} canvas, ${+drawn.ppp.toFixed(2)} pixels per point), the cap ${cap} fps: ` +
      `${Math.round((100 * got) / cap)} % of it`);
  const target = Math.min(55, 0.9 * cap);
  if (got >= target) log(`ok: driving at 390 x 844 x 3 holds ${got} fps (the target: ${+target.toFixed(1)}, the cap ${cap})`);
  else console.error(`[browser-test] WARNING: driving at 390 x 844 x 3 holds ${got} fps, under the target of ` +
                     `${+target.toFixed(1)} (the cap ${cap} fps)`);

  await phoneAppChecks();

  if (process.env.HAUL_SERVED_URL) await loadingChecks(browser, process.env.HAUL_SERVED_URL);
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
