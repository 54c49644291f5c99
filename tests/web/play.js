// The web build in a real browser (Debian's chromium, headless, driven by puppeteer-core): a phone-sized
// page with touch loads to the home screen, starts level 1, drags the guided block with touch events and
// wins (seen by the page's node hooks and by the screenshot's pixels); a reload finds the next level and
// the coins kept in the browser's storage, and the stored save is a record the desktop's save tool reads.
//
// Usage: node play.js URL SAVE_TOOL OUT_DIR
// Prints the figures it measured as one JSON line starting "figures:".
'use strict';
const puppeteer = require('puppeteer-core');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [url, saveTool, outDir] = process.argv.slice(2);
const chromium = process.env.SPIRE_CHROMIUM || '/usr/bin/chromium';
const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

function fail(message) {
  throw new Error(message);
}

// Reads an 8-bit RGB or RGBA PNG (what chromium's screenshots are) into a pixel reader.
function readPng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos), kind = buffer.toString('ascii', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6)) fail('unexpected screenshot format');
      channels = body[9] === 2 ? 3 : 4;
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width * channels;
  const rows = [];
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const kind = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let add = 0;
      if (kind === 1) add = a;
      else if (kind === 2) add = b;
      else if (kind === 3) add = (a + b) >> 1;
      else if (kind === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    rows.push(line);
    prev = line;
  }
  return {width, height, pixel: (x, y) => [0, 1, 2].map(k => rows[y][x * channels + k])};
}

// Distinct colours on a coarse grid: a blank or single-colour frame has one or two.
function colourCount(png) {
  const seen = new Set();
  for (let y = 0; y < png.height; y += 24)
    for (let x = 0; x < png.width; x += 24) seen.add(png.pixel(x, y).join(','));
  return seen.size;
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'spire-web-profile-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    // No sound device in CI; WebGL through chromium's software renderer.
    args: ['--no-sandbox', '--mute-audio', '--disable-dev-shm-usage', '--enable-unsafe-swiftshader',
           '--autoplay-policy=user-gesture-required'],
  });
  const figures = {};
  const log = [];
  try {
    const page = await browser.newPage();
    page.on('console', m => log.push(m.text()));
    page.on('pageerror', e => log.push('page error: ' + e.message));
    await page.emulate({viewport: phone, userAgent: await browser.userAgent()});

    const node = name => page.evaluate(n => window.spire.node(n), name);
    const sleep = ms => new Promise(r => setTimeout(r, ms));
    // Polls until `test(state of name)` holds; the game's time is counted in its own frames, the limit
    // in seconds is only there to end a broken run.
    async function waitNode(name, test, what, seconds = 60) {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        const state = await page.evaluate(n => (window.spire && window.Module && Module.calledRun)
                                                    ? window.spire.node(n) : null, name);
        if (state && test(state)) return state;
        if (Date.now() > end) fail(`${what}: not seen within ${seconds} s (last: ${JSON.stringify(state)})`);
        await sleep(100);
      }
    }
    async function waitFrames(count) {
      const start = (await node('')).frames;
      await waitNode('', s => s.frames >= start + count, `${count} frames`);
    }
    async function tap(state) {
      await page.touchscreen.tap(state.x, state.y);
    }
    async function openHome(what) {
      await page.goto(url, {waitUntil: 'load'});
      const home = await waitNode('FightButton', s => s.scene === 1 && s.found, what);
      await waitFrames(90); // the start-up overlay clears and lets presses through
      return home;
    }

    // ---- first visit: home, level 1, a win ------------------------------------------------------------
    const home = await openHome('the home screen');
    Object.assign(figures, await page.evaluate(() => window.spire.timing));
    const level = await node('LevelText');
    if (level.text !== '关卡 1') fail(`the first visit's home shows "${level.text}", expected "关卡 1"`);
    const homeShot = readPng(await page.screenshot({path: path.join(outDir, 'home.png')}));
    if (homeShot.width !== phone.width * phone.deviceScaleFactor)
      fail(`the screenshot is ${homeShot.width} wide: the canvas does not use the device pixels`);
    if (colourCount(homeShot) < 4) fail('the home screen is blank');

    await tap(home);
    const block = await waitNode('slot 0 0', s => s.scene === 2 && s.found, 'the game scene with its blocks');
    const above = await node('slot 1 0');
    if (!above.found) fail('level 1 has no second block');
    await waitFrames(120); // the blocks rise in and the board unlocks
    const boardShot = readPng(await page.screenshot({path: path.join(outDir, 'board.png')}));

    // The guided move: the hero's block one step up, beside the monster, dragged with a finger.
    const step = block.y - above.y;
    let won = null;
    for (let attempt = 0; attempt < 4 && !won; attempt++) {
      const from = await node('slot 0 0');
      await page.touchscreen.touchStart(from.x, from.y);
      for (let i = 1; i <= 10; i++) {
        await page.touchscreen.touchMove(from.x, from.y - step * i / 10);
        await waitFrames(1);
      }
      await page.touchscreen.touchEnd();
      const clock = () => page.evaluate(() => [performance.now(), window.spire.node('').frames]);
      const [turnStart, turnFrame] = await clock();
      // The turn runs; the first level stops for its explanation, closed with its button.
      const end = Date.now() + 30000;
      while (!won && Date.now() < end) {
        const ok = await node('OkButton');
        if (ok.found) {
          await waitFrames(30);
          await tap(await node('OkButton'));
        }
        const panel = await node('VictoryPanel');
        if (panel.found) {
          won = panel;
          // The browser's frames while the turn played: the page's own time per frame of the game.
          const [turnEnd, endFrame] = await clock();
          figures.turnFrameMs = +((turnEnd - turnStart) / Math.max(1, endFrame - turnFrame)).toFixed(1);
        } else {
          await waitFrames(10);
        }
      }
    }
    if (!won) fail('no victory after dragging the guided block:\n' + log.slice(-20).join('\n'));
    await waitFrames(90); // the panel's appear animation
    const coinText = await node('CoinText');
    if (coinText.text !== '+100') fail(`the victory panel pays "${coinText.text}", expected "+100"`);
    const panel = await node('VictoryPanel');
    const winShot = readPng(await page.screenshot({path: path.join(outDir, 'victory.png')}));
    const at = [Math.round(panel.x * phone.deviceScaleFactor), Math.round(panel.y * phone.deviceScaleFactor)];
    const before = boardShot.pixel(...at), after = winShot.pixel(...at);
    const change = before.reduce((sum, v, k) => sum + Math.abs(v - after[k]), 0);
    if (change < 60) fail(`the victory panel does not show at ${at}: ${before} before, ${after} after`);

    // ---- a reload: the progress is still there --------------------------------------------------------
    const stored = await page.evaluate(() => window.spire.storage());
    if (!stored.loaded || stored.writes < 1 || stored.failures)
      fail('the browser storage was not written: ' + JSON.stringify(stored));
    await page.reload({waitUntil: 'load'});
    await openHome('the home screen after a reload');
    const kept = await node('LevelText');
    if (kept.text !== '关卡 2') fail(`after a reload the home shows "${kept.text}", expected "关卡 2"`);
    const save = Buffer.from(await page.evaluate(() => {
      const bytes = Module.FS.readFile('/spire-data/player_data.tvt');
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      return btoa(text);
    }), 'base64');
    const saveFile = path.join(outDir, 'player_data.tvt');
    fs.writeFileSync(saveFile, save);
    const record = JSON.parse(execFileSync(saveTool, ['dump', saveFile], {encoding: 'utf8'}));
    if (record.coin !== 100 || record.currentLevelId !== 1)
      fail('the stored record after a reload: ' + JSON.stringify(record));

    const metrics = await page.metrics();
    figures.jsHeapMB = +(metrics.JSHeapUsedSize / 1048576).toFixed(1);
    figures.wasmMemoryMB = await page.evaluate(() => +(Module.HEAPU8.length / 1048576).toFixed(1));
    console.log('figures: ' + JSON.stringify(figures));
  } catch (e) {
    console.error(log.slice(-30).join('\n'));
    throw e;
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then(() => console.log('web play: home, level 1 won by touch, progress kept across a reload'),
            e => {
              console.error('FAIL: ' + e.message);
              process.exit(1);
            });
