// Smoke test of the web build in Debian's headless Chromium: serves the build on 127.0.0.1,
// plays the first minutes (title, boot, ls, a page, exit) and checks after a reload that the saved
// colours came back from IndexedDB. Waits for what the canvas shows, never for a fixed time.
// Usage: node smoke.mjs WEB_DIR SCREENSHOT_DIR SHIPPED_HOMEDIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

const [webdir, shotdir, homedir] = process.argv.slice(2);
if (!homedir) {
  console.error('usage: node smoke.mjs WEB_DIR SCREENSHOT_DIR SHIPPED_HOMEDIR');
  process.exit(2);
}

const WHITE = [255, 255, 255];
const RED = [230, 41, 55];  // the colour that `color 1` gives the text
const ROW = 24;             // console row height in pixels
const digest = crypto.createHash('sha256').update(fs.readFileSync(path.join(homedir, 'boot.ini'))).digest('hex');
const homeentries = fs.readdirSync(homedir).length;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let page;

async function screenshot(name) {
  const canvas = await page.$('#canvas');
  const buffer = await canvas.screenshot();
  fs.writeFileSync(path.join(shotdir, `${name}.png`), buffer);
  return PNG.sync.read(buffer);
}

function same(png, i, [r, g, b]) {
  return png.data[i] === r && png.data[i + 1] === g && png.data[i + 2] === b;
}

// How many console rows hold at least one pixel of exactly this colour.
function rows(png, color, from = 0, to = Math.ceil(png.height / ROW)) {
  let count = 0;
  for (let row = from; row < to; row++) {
    search: for (let y = row * ROW; y < Math.min((row + 1) * ROW, png.height); y++) {
      for (let x = 0; x < png.width; x++) {
        if (same(png, (y * png.width + x) * 4, color)) {
          count++;
          break search;
        }
      }
    }
  }
  return count;
}

// Takes screenshots until check(png) holds; the last one is kept under name.
async function waitfor(name, what, check, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const png = await screenshot(name);
    if (check(png)) return png;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (see ${name}.png)`);
    await pause(200);
  }
}

// How many pixels of exactly this colour the canvas shows.
function ink(png, color) {
  let count = 0;
  for (let i = 0; i < png.data.length; i += 4) if (same(png, i, color)) count++;
  return count;
}

// raylib reads key and button state once a frame, and the page's frames cannot be counted from
// here, so nothing is held for a fixed time: typed text must show before the Return that ends
// it goes down, and a key or the mouse button is held until its effect is on the canvas.
async function typed(text, color) {
  const before = ink(await screenshot('typing'), color);
  await page.keyboard.type(text, { delay: 30 });
  await waitfor('typing', `"${text}" at the prompt`, (png) => ink(png, color) > before, 30);
}

async function hold(key, name, what, check, seconds = 60) {
  await page.keyboard.down(key);
  try {
    return await waitfor(name, what, check, seconds);
  } finally {
    await page.keyboard.up(key);
  }
}

// line TEXT NAME WHAT CHECK: types a shell line and holds Return until CHECK sees its effect.
async function line(text, name, what, check, color = WHITE) {
  await typed(text, color);
  return hold('Enter', name, what, check);
}

async function title(name) {
  // The title's first line is white at the top; STORY sits below it in grey until hovered.
  await waitfor(name, 'the title screen', (png) => rows(png, WHITE, 2, 7) >= 2);
}

// story: holds the mouse button down on STORY until the boot check has printed its digest.
async function story(logs) {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.move(box.x + 400, box.y + 270);
  await page.mouse.down();
  const end = Date.now() + 60000;
  while (!logs.some((l) => /^[0-9a-f]{64}$/.test(l.trim()))) {
    if (Date.now() > end) throw new Error('no boot digest printed after the click on STORY');
    await pause(200);
  }
  await page.mouse.up();
  const printed = logs.find((l) => /^[0-9a-f]{64}$/.test(l.trim())).trim();
  if (printed !== digest) throw new Error(`boot digest ${printed}, expected ${digest}`);
  return printed;
}

async function main() {
  fs.mkdirSync(shotdir, { recursive: true });
  for (const f of fs.readdirSync(shotdir)) fs.rmSync(path.join(shotdir, f));
  const server = await serve(webdir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvora-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--window-size=1024,768'],
  });
  const seen = [];
  try {
    page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    let logs = [];
    page.on('console', (m) => logs.push(m.text()));
    page.on('pageerror', (e) => logs.push(`page error: ${e.message}`));

    await page.goto(url, { waitUntil: 'load' });
    await title('01-title');
    seen.push('title screen shown');

    await story(logs);
    await waitfor('02-boot', 'the boot text', (png) => rows(png, WHITE) >= 8);
    seen.push(`STORY booted, digest ${digest.slice(0, 12)}... as shipped`);

    await line('clear', '03-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
    const ls = await line('ls', '04-ls', 'the home folder listing', (png) => rows(png, WHITE) >= 1 + homeentries);
    seen.push(`ls listed the home folder (${rows(ls, WHITE) - 1} rows under the echo, ${homeentries} shipped files)`);

    await line('clear', '05-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
    const pageshot = await line('browser greywire.net', '06-greywire', 'the greywire.net page',
      (png) => rows(png, WHITE) >= 15);
    seen.push(`browser greywire.net showed the page (${rows(pageshot, WHITE)} rows)`);
    await hold('Escape', '06-closed', 'the console again', (png) => rows(png, WHITE) <= 3);

    await line('color 1', '07-red', 'red text after color 1', (png) => rows(png, RED) >= 1 && rows(png, WHITE) === 0);
    await typed('exit', RED);
    await page.keyboard.down('Enter');
    // exit saves and stops the loop; the save must reach IndexedDB before the page goes away.
    const stored = async () => page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('/game');
      open.onerror = () => resolve('');
      open.onsuccess = () => {
        const db = open.result;
        try {
          const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/game/save.xml');
          get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : '');
          get.onerror = () => resolve('');
        } catch (e) {
          resolve('');
        }
      };
    }));
    const end = Date.now() + 30000;
    let saved = '';
    while (!(saved = await stored()).includes('<color r="230" g="41" b="55"')) {
      if (Date.now() > end) throw new Error(`save.xml in IndexedDB has no red text colour: ${saved || '(none)'}`);
      await pause(200);
    }
    await page.keyboard.up('Enter');
    seen.push('exit saved save.xml into IndexedDB with the red text colour');

    logs = [];
    page.removeAllListeners('console');
    page.on('console', (m) => logs.push(m.text()));
    await page.reload({ waitUntil: 'load' });
    await title('08-title-after-reload');
    await story(logs);
    await waitfor('09-red-after-reload', 'red boot text after the reload',
      (png) => rows(png, RED) >= 8 && rows(png, WHITE) === 0);
    seen.push('after a reload the boot text is red again: the save came back');
    for (const s of seen) console.log(`web smoke: ${s}`);
    console.log(`web smoke: PASS (screenshots in ${shotdir})`);
  } catch (e) {
    for (const s of seen) console.log(`web smoke: ${s}`);
    console.error(`web smoke: FAIL: ${e.message}`);
    process.exitCode = 1;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

await main();
