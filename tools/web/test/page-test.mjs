// The browser page's tests: Debian's chromium, headless, loads the built page from a
// local server and plays it through touches.
//   node page-test.mjs SITE_FOLDER [NATIVE_SUMMARY_FILE]
// Prints one line per check and the measured figures; exits 1 when any check failed.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const [site, nativeSummaryFile] = process.argv.slice(2);
if (!site) {
  console.error('usage: node page-test.mjs SITE_FOLDER [NATIVE_SUMMARY_FILE]');
  process.exit(2);
}
const design = { width: 640, height: 1136 };

function findChromium() {
  if (process.env.MAHJONG_CHROMIUM) return process.env.MAHJONG_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try { readFileSync(candidate, { flag: 'r' }); return candidate; } catch { /* not here */ }
    }
  }
  throw new Error('chromium not found on PATH (or set MAHJONG_CHROMIUM)');
}

function serve(folder) {
  const server = spawn('/usr/bin/python3', [path.join(here, '..', 'serve.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.stdout.once('data', (chunk) => resolve({ server, address: chunk.toString().trim() }));
    server.once('exit', (code) => reject(new Error(`the page server stopped (${code})`)));
  });
}

let failed = false;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
  if (!ok) failed = true;
  return ok;
}

const probe = (page) => page.evaluate(() => (window.Module && Module.probe && Module.calledRun ? Module.probe() : null));

async function waitFor(page, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const state = await probe(page).catch(() => null);
    if (state && test(state)) return state;
    if (Date.now() > end) return null;
    await page.waitForTimeout(50);
  }
}

// A design point (y up, as the game's) to the page's CSS pixels: the 640 x 1136 area
// fitted whole into the viewport.
function toPage(viewport, point) {
  const scale = Math.min(viewport.width / design.width, viewport.height / design.height);
  const left = (viewport.width - design.width * scale) / 2;
  const top = (viewport.height - design.height * scale) / 2;
  return { x: left + point[0] * scale, y: top + (design.height - point[1]) * scale };
}

async function tap(page, viewport, point) {
  const p = toPage(viewport, point);
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForTimeout(120);  // a few frames
}

const profile = mkdtempSync(path.join(tmpdir(), 'mahjong-web-profile-'));
const { server, address } = await serve(site);
const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--disable-quic', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
// A phone: 390 x 844 points at three pixels a point (the @2x pictures).
const viewport = { width: 390, height: 844 };
const context = await chromium.launchPersistentContext(profile, {
  executablePath: findChromium(), headless: true, args, viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
});
const figures = {};
try {
  const page = context.pages()[0] || await context.newPage();
  const errors = [], overlappingSaves = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (/syncfs operations in flight/.test(m.text())) overlappingSaves.push(m.text()); });

  // --- The title, then a match from a tap.
  // What a first visit fetches, to weigh compressed.
  const fetched = new Set();
  const noteFetch = (response) => fetched.add(new URL(response.url()).pathname.replace(/^\//, '') || 'index.html');
  page.on('response', noteFetch);
  let started = Date.now();
  await page.goto(address);
  let state = await waitFor(page, (s) => s.screen === 'title' && s.points.start, 20);
  figures.titleSeconds = (Date.now() - started) / 1000;
  page.off('response', noteFetch);
  figures.firstVisitFiles = [...fetched].sort().join(' ');
  figures.firstVisitGzipBytes = [...fetched].reduce((sum, file) => sum + gzipSync(readFileSync(path.join(site, file)), { level: 9 }).length, 0);
  check(state !== null, 'the title appears', `${figures.titleSeconds.toFixed(2)} s after opening the page`);
  if (!state) throw new Error('no title');
  check(await page.evaluate(() => document.documentElement.dataset.pictureDensity) === '2', 'a dense screen gets the @2x pictures');
  const scrolls = await page.evaluate(() => document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth);
  check(!scrolls, 'the page does not scroll');

  // The switches as the player leaves them, to find after a reload. The sound plays
  // after the first touch (headless chromium holds none back before it, so only the
  // after is checked).
  const soundState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  const bgmWanted = !state.points.bgmOn, seWanted = !state.points.seOn;
  // A first finger on the music switch, a second on the effects switch while it is down:
  // only the first one's tap counts.
  const cdp = await context.newCDPSession(page);
  const fingers = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const first = { ...toPage(viewport, state.points.bgm), id: 1 }, second = { ...toPage(viewport, state.points.se), id: 2 };
  await fingers('touchStart', [first]);
  await fingers('touchStart', [first, second]);
  await page.waitForTimeout(120);
  await fingers('touchEnd', [first]);
  await fingers('touchEnd', []);
  state = await waitFor(page, (s) => s.screen === 'title' && s.points.bgmOn === bgmWanted, 5);
  await page.waitForTimeout(120);
  state = await probe(page);
  check(state.points.bgmOn === bgmWanted && state.points.seOn !== seWanted, 'the first finger taps, a second one at the same time is ignored',
        `music ${state.points.bgmOn}, effects ${state.points.seOn}`);
  await tap(page, viewport, state.points.se);
  state = await waitFor(page, (s) => s.screen === 'title' && s.points.bgmOn === bgmWanted && s.points.seOn === seWanted, 5);
  check(state !== null, 'the sound switches answer a tap');
  const soundAfter = await soundState();
  check(soundAfter === 'running', 'the sound plays after the first touch', soundAfter);

  // Sound the browser stopped again (as phones do after a call) comes back with a touch.
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  const soundStopped = await soundState();
  await tap(page, viewport, (await probe(page)).points.start);
  state = await waitFor(page, (s) => s.screen === 'match', 10);
  check(state !== null, 'a tap on start begins a match');
  const soundWoken = await soundState();
  check(soundStopped === 'suspended' && soundWoken === 'running', 'a touch wakes the sound the browser stopped', `${soundStopped}, then ${soundWoken}`);

  // --- Two taps on a tile discard it, on the human's turn (calls offered meanwhile are passed).
  let passing = Promise.resolve();
  const before = await waitFor(page, (s) => {
    if (s.points.pass) passing = passing.then(() => tap(page, viewport, s.points.pass));
    return s.screen === 'match' && s.panel === null && !s.points.pass && s.hand.length % 3 === 2 && s.discards >= 0;
  }, 60);
  if (check(before !== null, "the human's turn comes")) {
    // The hand takes touches once the deal's animation is over: until then, tap again.
    // The first tap picks the drawn tile, which rises; the second, on it, discards it.
    const last = before.hand.length - 1;
    state = null;
    for (let attempt = 0; attempt < 10 && state === null; ++attempt) {
      await tap(page, viewport, before.hand[last]);
      const picked = await waitFor(page, (s) => s.hand.length === before.hand.length && s.hand[last][1] > before.hand[last][1], 1);
      if (!picked) continue;
      await tap(page, viewport, picked.hand[last]);
      // The tile leaves the hand at once; it reaches the river after its flight.
      state = await waitFor(page, (s) => s.hand.length === before.hand.length - 1 || s.discards > before.discards, 5);
    }
    if (!check(state !== null, 'two taps on a tile discard it')) {
      console.log(JSON.stringify(before), JSON.stringify(await probe(page)));
      await page.screenshot({ path: path.join(tmpdir(), 'mahjong-web-discard.png') });
    }
  }

  // --- A hidden page stands still, and goes on when shown again.
  const setVisibility = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setVisibility(true);
  const hiddenFrames = (await probe(page)).frames;
  await page.waitForTimeout(500);
  const stillFrames = (await probe(page)).frames;
  await setVisibility(false);
  const goesOn = await waitFor(page, (s) => s.frames > stillFrames, 2);
  check(stillFrames === hiddenFrames && goesOn !== null, 'a hidden page pauses the game, and shown again it goes on',
        `${hiddenFrames} frames, ${stillFrames} after 0.5 s hidden`);

  // --- The settings open from the header (once no call waits for an answer).
  state = null;
  for (let attempt = 0; attempt < 10 && state === null; ++attempt) {
    const now = await probe(page);
    await tap(page, viewport, now.points.pass || now.points.settings);
    state = await waitFor(page, (s) => s.panel === 'settings', 1);
  }
  check(state !== null, 'the settings open');

  // --- After a reload the switches are as they were left, and so is the data folder: a
  // log put in its log folder as the game saves one (the write reaches IndexedDB by itself).
  const log = '{"title":["page test",""],"name":["a","b","c","d"],"rule":{"disp":"test"},"log":[]}';
  await page.evaluate((text) => {
    try { Module.FS.mkdir('/data/logs'); } catch (e) { /* already there */ }
    Module.FS.writeFile('/data/logs/page-test.json', text);
  }, log);
  // In IndexedDB before the page goes: the write itself was saved, not only the page's leaving.
  const stored = await page.waitForFunction(() => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/logs/page-test.json');
      get.onsuccess = () => { open.result.close(); resolve(get.result !== undefined); };
      get.onerror = () => { open.result.close(); resolve(false); };
    };
  }), null, { timeout: 5000, polling: 100 }).then(() => true, () => false);
  check(stored, 'a file written to the data folder reaches IndexedDB');
  await page.reload();
  state = await waitFor(page, (s) => s.screen === 'title' && s.points.start, 20);
  check(state !== null && state.points.bgmOn === bgmWanted && state.points.seOn === seWanted,
        'the switches survive a reload', state ? `music ${state.points.bgmOn}, effects ${state.points.seOn}` : '');
  const logAfter = await page.evaluate(() => {
    try { return Module.FS.readFile('/data/logs/page-test.json', { encoding: 'utf8' }); } catch (e) { return null; }
  });
  check(logAfter === log, 'a saved log survives a reload');

  // --- Sharing copies the share text where the browser allows it, and says so; where it
  // refuses, nothing is said.
  if (state) {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(address).origin });
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.evaluate(() => Module._mahjong_share());
    const said = await waitFor(page, (s) => s.notice !== null, 2);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    check(said !== null && said.notice === '共有する文をコピーしました' &&
          copied === '誰でも、いつでも、ポコリナ、気軽に麻雀が楽しめる！\n『ポコリナ麻雀〜ミルフル対局』\n\n#ポコリナ麻雀 #麻雀',
          'sharing copies the share text to the clipboard and says so', `notice ${said && said.notice}, clipboard ${JSON.stringify(copied)}`);
    await waitFor(page, (s) => s.notice === null, 5);
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new Error('not allowed'));
      document.execCommand = () => false;
      Module._mahjong_share();
    });
    await page.waitForTimeout(500);
    check((await probe(page)).notice === null, 'where the browser refuses the copy, nothing is said');
  }

  // --- A new pixel ratio while the game runs: the canvas takes the new number of pixels and
  // taps still land where they are meant. (Headless chromium's emulated ratio sends no
  // event of its own: the test sends the resize a real change brings.)
  const canvasPixels = () => page.evaluate(() => [canvas.width, canvas.height]);
  const setRatio = async (ratio) => {
    await cdp.send('Emulation.setDeviceMetricsOverride', { ...viewport, deviceScaleFactor: ratio, mobile: true });
    await page.evaluate(() => window.dispatchEvent(new Event('resize')));
    await page.waitForTimeout(200);
  };
  await setRatio(2);
  const pixelsAt2 = await canvasPixels();
  const switchedAt2 = await probe(page);
  await tap(page, viewport, switchedAt2.points.se);
  const tappedAt2 = await waitFor(page, (s) => s.points.seOn === !switchedAt2.points.seOn, 2);
  await setRatio(3);
  const pixelsAt3 = await canvasPixels();
  await tap(page, viewport, switchedAt2.points.se);
  const tappedAt3 = await waitFor(page, (s) => s.points.seOn === switchedAt2.points.seOn, 2);
  check(pixelsAt2[0] === viewport.width * 2 && pixelsAt3[0] === viewport.width * 3 && tappedAt2 !== null && tappedAt3 !== null,
        'a new pixel ratio resizes the canvas and taps still land', `canvas ${pixelsAt2} at 2, ${pixelsAt3} at 3`);

  // --- A match played in the page counts in the records, and they survive a reload. The
  // match plays by itself (?simulate=1&keep=1) into the page's data, through the game's own
  // records and log saving. Before it, a page that stopped in the middle of a log's save
  // left its temporary file; the next save removes it.
  const storedPaths = () => page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve([]);
    open.onsuccess = () => {
      const keys = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => { open.result.close(); resolve(keys.result); };
      keys.onerror = () => { open.result.close(); resolve([]); };
    };
  }));
  const waitForStored = async (test, seconds) => {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const paths = await storedPaths();
      if (test(paths)) return paths;
      if (Date.now() > end) return null;
      await page.waitForTimeout(100);
    }
  };
  const leftTemp = '/data/logs/.mahjong-log-42-1.tmp';
  await page.evaluate((file) => Module.FS.writeFile(file, '{"title":'), leftTemp);
  check(await waitForStored((paths) => paths.includes(leftTemp), 5) !== null, 'a temporary file left by a save cut short is stored');
  await page.goto(`${address}?simulate=1&seed=7&keep=1`);
  await page.waitForFunction(() => /hands per second/.test(document.getElementById('output').textContent), null, { timeout: 120000 });
  const matchPrinted = await page.evaluate(() => document.getElementById('output').textContent);
  const isLog = (file) => /^\/data\/logs\/\d{8}-\d{6}-\d{4,9}\.json$/.test(file);
  const afterMatch = await waitForStored((paths) => paths.some(isLog) && !paths.includes(leftTemp), 10);
  check(afterMatch !== null, "the match's log is saved and the left temporary file is gone", afterMatch ? '' : JSON.stringify(await storedPaths()));

  const openRecords = async (how) => {
    const title = await waitFor(page, (s) => s.screen === 'title' && s.points.records, 20);
    if (!title) return null;
    const at = toPage(viewport, title.points.records);
    if (how === 'mouse') await page.mouse.click(at.x, at.y);
    else await page.touchscreen.tap(at.x, at.y);
    const shown = await waitFor(page, (s) => s.panel === 'records' && s.records && s.records.length > 0, 5);
    return shown ? Object.fromEntries(shown.records) : null;
  };
  await page.goto(address);
  const records = await openRecords('mouse');
  check(records !== null, 'the records screen opens with a mouse click');
  const count = (text) => Number((/^(-?[\d,]+)/.exec(text || '') || [0, 'NaN'])[1].replace(/,/g, ''));
  const humanPoints = Number((/average final points: あなた (-?\d+)/.exec(matchPrinted) || [0, NaN])[1]);
  const ranks = records ? [1, 2, 3, 4].map((rank) => count(records[`${rank}位回数`])) : [];
  check(records !== null && count(records['対局回数']) === 1 && ranks.reduce((a, b) => a + b, 0) === 1 &&
        count(records['最高得点']) === humanPoints && count(records['最低得点']) === humanPoints,
        'the records count the match played', records ? `${records['対局回数']}, ranks ${ranks}, best ${records['最高得点']}, match ${humanPoints}` : '');
  await page.reload();
  const reloaded = await openRecords('touch');
  check(reloaded !== null && JSON.stringify(reloaded) === JSON.stringify(records), 'the records survive a reload',
        reloaded ? `${reloaded['対局回数']}, best ${reloaded['最高得点']}` : 'no records screen');
  const folder = await page.evaluate(() => Module.FS.readdir('/data/logs'));
  check(folder.some((file) => isLog(`/data/logs/${file}`)) && !folder.includes(leftTemp.split('/').pop()),
        "after the reload the match's log is there and the temporary file is not", folder.join(' '));

  check(errors.length === 0, 'no script errors', errors.join('; '));
  check(overlappingSaves.length === 0, 'the data folder is saved one save at a time', overlappingSaves[0] || '');

  // --- Matches played by themselves inside the page print the native summary.
  if (nativeSummaryFile) {
    const native = readFileSync(nativeSummaryFile, 'utf8');
    started = Date.now();
    await page.goto(`${address}?simulate=20&seed=7`);
    await page.waitForFunction(() => document.documentElement.dataset.exitCode !== undefined ||
                                     /hands per second/.test(document.getElementById('output').textContent), null, { timeout: 600000 });
    const printed = await page.evaluate(() => document.getElementById('output').textContent);
    figures.simulateSeconds = (Date.now() - started) / 1000;
    // The last line is the speed of this run; the rest is the same for the same seed.
    const speed = (text) => Number((/([\d.]+) hands per second/.exec(text) || [0, 0])[1]);
    const result = (text) => text.trim().split('\n').filter((line) => !/hands per second/.test(line)).join('\n');
    figures.pageHandsPerSecond = speed(printed);
    figures.nativeHandsPerSecond = speed(native);
    figures.pageToNative = figures.nativeHandsPerSecond ? +(figures.pageHandsPerSecond / figures.nativeHandsPerSecond).toFixed(3) : 0;
    const same = result(printed) === result(native) && result(native).length > 0;
    check(same, '--simulate 20 --seed 7 in the page prints the native summary',
          same ? `${figures.pageHandsPerSecond} hands/s against ${figures.nativeHandsPerSecond} native` : `page printed:\n${printed}`);
  }
} catch (error) {
  check(false, 'the page runs', String(error));
} finally {
  await context.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`figures: ${JSON.stringify(figures)}`);
process.exit(failed ? 1 : 0);
