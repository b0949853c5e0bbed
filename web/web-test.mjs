// The page in headless Chromium (Debian's, driven by playwright-core): the splash and the menu
// draw, the privacy prompt takes a tap, the stick moves the player and FIRE fires while it is held,
// the bot wins level 1, and a reload keeps the progress. Serves the page itself on loopback.
//   node web/web-test.mjs BUILD_DIR [OUT_DIR]        (CHROMIUM names the browser; default: on PATH)
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const build = path.resolve(process.argv[2] || 'build-web');
const out = path.resolve(process.argv[3] || path.join(build, 'web-test'));
fs.mkdirSync(out, { recursive: true });
const port = 8700 + Math.floor(Math.random() * 200);
const failures = [];
const check = (ok, what) => { console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`); if (!ok) failures.push(what); };

function browserPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

// Pixels of the canvas: how many distinct colours, and the share of pixels unlike the first.
async function canvasStats(page, file) {
  const shot = await page.locator('#canvas').screenshot({ path: path.join(out, file) });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
    return { colours: colours.size, width: img.width, height: img.height };
  }, shot.toString('base64'));
}

async function waitFor(page, fn, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await page.evaluate(fn)) return true;
    await page.waitForTimeout(100);
  }
  return false;
}
const logHas = (page, re) => page.evaluate((src) => window.huntLog.some(l => new RegExp(src).test(l)), re.source);
async function waitLog(page, re, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await logHas(page, re)) return true;
    await page.waitForTimeout(100);
  }
  return false;
}

const only = process.env.HUNT_WEB_TEST_ONLY;
const state = (page) => page.evaluate(() => {
  const p = Module._hunt_player_state();
  if (!p) return null;
  const text = Module.UTF8ToString(p);
  Module._free(p);
  return JSON.parse(text);
});

// Level 1 with fingers, in a fresh profile: a tap closes the briefing, the stick (pressed on its
// knob) moves the player, and a second finger on FIRE fires while the stick is held.
async function touchChecks() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  await page.goto(base + '?args=' + encodeURIComponent('play --level 1'));
  check(await waitLog(page, /scene GamePlay first drawn/, 20000), 'level 1 draws');
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await page.waitForTimeout(1000);
  await canvasStats(page, '5-level.png');
  await page.touchscreen.tap(600, 266);  // the briefing's "Start hunting"
  await page.waitForTimeout(2000);  // the gun comes out
  await canvasStats(page, '6-level-after-tap.png');
  const stick0 = await state(page);
  const fire0 = { x: 1150, y: 510, id: 3 };
  await touch('touchStart', [fire0]);
  await page.waitForTimeout(800);
  await touch('touchEnd', []);
  await page.waitForTimeout(300);
  const before = await state(page);
  check(stick0 && before && before.rounds < stick0.rounds, 'a tap on FIRE fires');
  const stick = { x: 180, y: 550, id: 1 }, fire = { x: 1150, y: 510, id: 2 };
  await touch('touchStart', [stick]);
  for (let i = 1; i <= 10; ++i) {
    await touch('touchMove', [{ ...stick, y: stick.y - 7 * i }]);
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(1500);
  const moved = await state(page);
  // Three taps on FIRE with a second finger, the stick held all the while.
  const held = { ...stick, y: stick.y - 70 };
  for (let i = 0; i < 3; ++i) {
    await touch('touchStart', [held, fire]);
    await page.waitForTimeout(120);
    if (i === 2) await canvasStats(page, '7-stick-and-fire.png');
    await touch('touchEnd', [fire]);  // CDP's touchEnd lifts the fingers it lists
    await page.waitForTimeout(500);
  }
  const fired = await state(page);
  await touch('touchEnd', []);
  await page.waitForTimeout(300);
  const pointerLocked = await page.evaluate(() => document.pointerLockElement !== null);
  console.log('touch: ' + JSON.stringify({ before, moved, fired, pointerLocked }));
  const dist = (a, b) => Math.hypot(a.x - b.x, a.z - b.z);
  check(before && moved && dist(before, moved) > 1, 'a finger pushing the stick\'s knob moves the player');
  check(moved && fired && fired.rounds < moved.rounds, 'taps of a second finger on FIRE fire while the stick is held');
  check(fired && dist(moved, fired) > 0.5, 'the player keeps moving while FIRE is held');
  check(!pointerLocked, 'touches take no pointer lock');
  fs.writeFileSync(path.join(out, 'log-touch.txt'), (await page.evaluate(() => window.huntLog)).join('\n'));
  await context.close();
}

// The splash and the menu, the privacy prompt by a tap, a reload, and the bot's level 1.
async function menuChecks() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  const t0 = Date.now();
  await page.goto(base);
  check(await waitLog(page, /scene Splash first drawn/, 20000), 'the splash scene draws');
  console.log(`load: page open to first scene ${Date.now() - t0} ms`);
  const splash = await canvasStats(page, '1-splash.png');
  check(splash.colours > 8, `the splash has a picture (${splash.colours} colours)`);
  check(await waitLog(page, /scene MainMenu first drawn/, 15000), 'the main menu draws');
  await page.waitForTimeout(800);
  const menu = await canvasStats(page, '2-menu.png');
  check(menu.colours > 8, `the main menu has a picture (${menu.colours} colours)`);
  // The privacy prompt, accepted with a finger; the store saves it and the page writes it on.
  await page.touchscreen.tap(779, 477);
  const saved = await waitFor(page, () => {
    try { return /AcceptPrivacy/.test(Module.FS.readFile('/home/web_user/.local/share/hunt/prefs.json', { encoding: 'utf8' })); } catch { return false; }
  }, 8000);
  check(saved, 'a tap on ACCEPT is saved to the preference file');
  check(await page.evaluate(() => document.fullscreenElement !== null), 'the first tap takes the whole screen');
  await page.waitForTimeout(1500);  // the write to IndexedDB
  fs.writeFileSync(path.join(out, 'log-1.txt'), (await page.evaluate(() => window.huntLog)).join('\n'));
  await page.reload();
  check(await waitLog(page, /scene Splash first drawn/, 20000), 'the page loads again');
  const kept = await page.evaluate(() => {
    try { return /"AcceptPrivacy"\s*:\s*[{]?[^}]*1/.test(Module.FS.readFile('/home/web_user/.local/share/hunt/prefs.json', { encoding: 'utf8' })); } catch { return false; }
  });
  check(kept, 'after a reload the accepted privacy policy is read back from IndexedDB');
  check(await waitLog(page, /scene MainMenu first drawn/, 15000), 'the main menu draws after the reload');
  check(!(await logHas(page, /consent dialog waits until "AcceptPrivacy"/)), 'the privacy prompt stays away after the reload');
  await page.waitForTimeout(800);
  await canvasStats(page, '3-menu-after-reload.png');
  fs.writeFileSync(path.join(out, 'log-2.txt'), (await page.evaluate(() => window.huntLog)).join('\n'));

  // The bot plays level 1 in the page.
  const bot = await context.newPage();
  const frames = [];
  await bot.exposeFunction('huntFrame', (ms) => frames.push(ms));
  await bot.goto(base + '?args=' + encodeURIComponent('play --bot --level 1'));
  await bot.evaluate(() => {
    let last = performance.now();
    const tick = (t) => { window.huntFrame(t - last); last = t; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await bot.waitForTimeout(10000);
  await canvasStats(bot, '4-bot.png');
  // The window's bot plays on through the menus after its level: the win is the level's own line.
  const won = await waitLog(bot, /^Level Complete$/, 120000);
  check(won, 'the bot wins level 1 in the page');
  const lines = await bot.evaluate(() => window.huntLog);
  fs.writeFileSync(path.join(out, 'log-bot.txt'), lines.join('\n'));
  const sorted = frames.slice(30).sort((a, b) => a - b);
  if (sorted.length) console.log(`bot: ${sorted.length} frames, median ${sorted[sorted.length >> 1].toFixed(1)} ms, ` +
                                 `p95 ${sorted[Math.floor(sorted.length * 0.95)].toFixed(1)} ms; ` +
                                 '');
  await bot.close();
}

const server = spawn('python3', [path.join(build, 'serve.py'), '--port', String(port), build],
                     { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, HUNT_SERVE_QUIET: '1' } });
await new Promise((resolve) => server.stdout.once('data', resolve));
const base = `http://127.0.0.1:${port}/`;
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has no sandbox
const browser = await chromium.launch({ executablePath: browserPath(), headless: true, args });
let code = 0;
try {
  if (!only || only === 'touch') await touchChecks();
  if (!only || only === 'menus') await menuChecks();
} catch (e) {
  console.log('FAIL ' + e.stack);
  failures.push(String(e));
} finally {
  await browser.close();
  server.kill();
}
if (failures.length) {
  console.log(`web-test: ${failures.length} check(s) failed; pictures and logs in ${out}`);
  code = 1;
} else {
  console.log(`web-test: all checks passed; pictures and logs in ${out}`);
}
process.exit(code);
