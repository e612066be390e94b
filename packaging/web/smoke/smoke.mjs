// Smoke test of the web build in Debian's headless Chromium: serves the build on 127.0.0.1,
// plays the first minutes (title, boot, ls, a page, exit), starts again from the page's offer and
// checks that the saved colours came back from IndexedDB and that saves of the old database move
// over; checks what a screen reader gets (the canvas as an application named Kelvora, and the
// live region holding what ls and a page printed, in the browser's accessibility tree too), the
// page itself (loading bar, favicon, the keys kept from the browser, fullscreen and back), a
// phone with touch upright and on its side, its on-screen keyboard open or not (the game fills
// the page above its keys in rows and keys a finger's size; the hidden text field, the touch
// keys), typing (Ctrl chords, pasting, a held Backspace, a long answer kept whole in the live
// region), the browsers that keep no saves or have no WebGL, two tabs of one browser, of which
// only one plays at a time, the start as a host serving the compressed copies gives it (its
// figures printed), a game that starts and plays with the network cut, a new build that
// replaces the old one whole, an idle page that draws nothing, and the languages: a German browser
// starts in German, a language chosen later comes then, and an English one fetches none; a
// Chinese browser's title has its characters at once, its font coming with its language. Waits
// for what the canvas or the page shows, never for a fixed time.
// Usage: node smoke.mjs WEB_DIR SCREENSHOT_DIR SHIPPED_HOMEDIR
// SMOKE_ONLY=start,languages (the parts' names, as main() runs them) runs only those parts.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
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

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.txt': 'text/plain' };
const DB = 'kelvora-game-folder';  // the game's own IndexedDB database
const OLDDB = '/game';             // the database of earlier versions

const isfile = (file) => !!fs.statSync(file, { throwIfNoEntry: false })?.isFile();

// Serves root as a host that knows precompressed copies does: NAME.br to a browser that accepts
// brotli, else NAME.gz to one that accepts gzip, else NAME, always with NAME's type. What it sent
// is noted in server.sent; server.root is where the files are (a new build may be put there),
// and server.offline cuts every connection, as a network gone away would.
function serve(root) {
  const server = http.createServer((req, res) => {
    if (server.offline) {
      req.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    // A page of the same address without the game, for work on its databases.
    if (name === '/no-game') {
      res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><title>no game</title>');
      return;
    }
    const file = path.join(server.root, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(path.resolve(server.root) + path.sep) || !isfile(file)) {
      res.writeHead(404).end();
      return;
    }
    const accepted = (req.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    const copy = [['br', '.br'], ['gzip', '.gz']].find(([encoding, ext]) => accepted.includes(encoding) && isfile(file + ext));
    const sent = copy ? file + copy[1] : file;
    server.sent.push({ file: path.basename(file), encoding: copy ? copy[0] : 'identity' });
    res.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': fs.statSync(sent).size,
      'Vary': 'Accept-Encoding',
      ...(copy ? { 'Content-Encoding': copy[0] } : {}),
    });
    fs.createReadStream(sent).pipe(res);
  });
  server.root = root;
  server.offline = false;
  server.sent = [];
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The program's files as the page names them (the release puts the build's name in them).
const programfile = /kelvora\.([0-9a-f]+\.)?(js|wasm|data)$/;
const languagefile = /kelvora-lang-([A-Za-z_]+)\.([0-9a-f]+\.)?(js|data)$/;
const mediafile = /kelvora-media\.([0-9a-f]+\.)?(js|data)$/;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let page;
// Everything the pages printed, for the report of a failure.
const pagelog = [];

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

const bright = (png, i, level = 150) => png.data[i] + png.data[i + 1] + png.data[i + 2] > 3 * level;

// How many console rows, each rowheight pixels of the screenshot high, hold a bright pixel: text
// drawn at a size where no pixel keeps its exact colour (a phone's screen).
function brightrows(png, rowheight) {
  let count = 0;
  for (let row = 0; row * rowheight < png.height; row++) {
    search: for (let y = Math.floor(row * rowheight); y < Math.min(Math.floor((row + 1) * rowheight), png.height); y++) {
      for (let x = 0; x < png.width; x++) {
        if (bright(png, (y * png.width + x) * 4)) {
          count++;
          break search;
        }
      }
    }
  }
  return count;
}

// How many bright pixels each pixel row of the screenshot holds.
function inkprofile(png, level = 150) {
  const profile = new Float64Array(png.height);
  for (let y = 0; y < png.height; y++) {
    for (let x = 0; x < png.width; x++) if (bright(png, (y * png.width + x) * 4, level)) profile[y]++;
  }
  return profile;
}

// The runs of pixel rows from the row from down that hold ink, top to bottom, as [first, last]:
// the lines of a text drawn with room between them (the title's).
function bands(png, level, from = 0) {
  const found = [];
  inkprofile(png, level).forEach((n, y) => {
    if (!n || y < from) return;
    if (found.length && found.at(-1)[1] === y - 1) found.at(-1)[1] = y;
    else found.push([y, y]);
  });
  return found;
}

// The distance in pixels from one text row to the next in the screenshot: the first strong peak
// of the ink profile's autocorrelation (lines of text repeat at their pitch, whatever they say).
function rowpitch(png) {
  const p = inkprofile(png);
  const mean = p.reduce((a, b) => a + b, 0) / p.length;
  const d = p.map((v) => v - mean);
  const corr = [];
  for (let lag = 0; lag < p.length / 2; lag++) {
    let sum = 0;
    for (let y = 0; y + lag < p.length; y++) sum += d[y] * d[y + lag];
    corr.push(sum / (p.length - lag));
  }
  let top = 0;
  for (let lag = 6; lag < corr.length; lag++) top = Math.max(top, corr[lag]);
  for (let lag = 6; lag < corr.length - 1; lag++) {
    if (corr[lag] >= 0.6 * top && corr[lag] >= corr[lag - 1] && corr[lag] >= corr[lag + 1]) return lag;
  }
  return 0;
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

// Polls a condition in the page until it holds.
async function until(what, fn, arg, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  while (!(await page.evaluate(fn, arg))) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await pause(100);
  }
}

// The text of a file of the game folder (save.xml unless named) in an IndexedDB database of the
// page's origin ('' when none).
const savedin = (db, file = 'save.xml') => page.evaluate((name, file) => new Promise((resolve) => {
  const open = indexedDB.open(name);
  open.onerror = () => resolve('');
  open.onsuccess = () => {
    try {
      const get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(`/game/${file}`);
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : '');
      get.onerror = () => resolve('');
    } catch (e) {
      resolve('');
    }
    open.result.close();
  };
}), db, file);

// Every path of the game folder that an IndexedDB database of the page's origin holds.
const storedpaths = (db) => page.evaluate((name) => new Promise((resolve) => {
  const open = indexedDB.open(name);
  open.onerror = () => resolve([]);
  open.onsuccess = () => {
    try {
      const keys = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => resolve(keys.result.map(String));
      keys.onerror = () => resolve([]);
    } catch (e) {
      resolve([]);
    }
    open.result.close();
  };
}), db);

// Waits until save.xml (or the file named) in the game's database is what check wants (what
// says it for a failure).
async function saved(what, check, file = 'save.xml') {
  const end = Date.now() + 30000;
  let text = '';
  while (!check(text = await savedin(DB, file))) {
    if (Date.now() > end) throw new Error(`${file} in IndexedDB ${what}: ${text || '(none)'}`);
    await pause(200);
  }
}

// The canvas's size on the page.
const cssize = () => page.evaluate(() => {
  const r = document.getElementById('canvas').getBoundingClientRect();
  return [Math.round(r.width), Math.round(r.height)];
});

// The lines the game wrote into the page's live region, which a screen reader reads out.
const spokenlines = () => page.evaluate(() =>
  [...(document.getElementById('kelvora-speech')?.children || [])].map((line) => line.textContent));

// The role and name of the element and every accessible name under it, as the browser's
// accessibility tree gives them to a screen reader.
async function accessible(selector) {
  const tree = await page.accessibility.snapshot({ root: await page.$(selector), interestingOnly: false });
  const names = [];
  const walk = (node) => {
    if (node.name) names.push(node.name);
    for (const child of node.children || []) walk(child);
  };
  if (tree) walk(tree);
  return { role: tree?.role, name: tree?.name, names };
}

// Waits until the live region holds every one of lines, on the page and in the accessibility tree.
async function spoken(what, lines, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const region = await spokenlines();
    const tree = await accessible('#kelvora-speech');
    const missing = lines.filter((l) => !region.includes(l) || !tree.names.some((n) => n.includes(l)));
    if (!missing.length) return { region, tree };
    if (Date.now() > end) {
      throw new Error(`the live region lacks ${what}: ${JSON.stringify(missing)}; it holds ${JSON.stringify(region)}` +
        ` (role ${tree.role}, names in the accessibility tree ${JSON.stringify(tree.names)})`);
    }
    await pause(200);
  }
}

const shown = (selector) => page.evaluate((sel) => {
  const el = document.querySelector(sel);
  return !!el && !el.hidden && el.getBoundingClientRect().height > 0;
}, selector);

// A new page, in a browser context of its own (storage of its own) unless shared or given one,
// at viewport; what it prints and its errors go into logs, and into pagelog for a failure's report.
async function newpage(browser, viewport, shared = false, into = null) {
  const context = shared ? null : into || await browser.createBrowserContext();
  page = await (context || browser).newPage();
  await page.setViewport(viewport);
  const logs = [];
  page.on('console', (m) => { logs.push(m.text()); pagelog.push(m.text()); });
  page.on('pageerror', (e) => { logs.push(`page error: ${e.message}`); pagelog.push(`page error: ${e.message}`); });
  return { context, logs };
}

async function desktop(browser, url, seen) {
  // At the game's own size the page shows the picture pixel for pixel.
  const { logs } = await newpage(browser, { width: 800, height: 600 }, true);

  await page.goto(url, { waitUntil: 'load' });
  await title('01-title');
  seen.push('title screen shown');
  const look = await page.evaluate(async () => ({
    viewport: document.querySelector('meta[name=viewport]')?.content || '',
    icon: await fetch(document.querySelector('link[rel=icon]').href).then((r) => r.ok && r.headers.get('Content-Type')),
    loading: document.getElementById('percent').textContent,
    loadinghidden: document.getElementById('loading').hidden,
  }));
  if (!look.viewport.includes('width=device-width')) throw new Error(`viewport tag: "${look.viewport}"`);
  if (look.icon !== 'image/png') throw new Error(`favicon: ${look.icon}`);
  if (!look.loading.endsWith(' 100%') || !look.loadinghidden) throw new Error(`loading bar ended at "${look.loading}"`);
  seen.push(`the page has its viewport tag and favicon; the loading bar ended at "${look.loading}"`);

  // A screen reader finds the canvas as an application (it hands the keys over) under the game's name.
  const canvas = await accessible('#canvas');
  const attributes = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.getAttribute('role'), c.getAttribute('aria-label')];
  });
  if (attributes.join() !== 'application,Kelvora' || canvas.role !== 'application' || canvas.name !== 'Kelvora') {
    throw new Error(`the canvas has role=${attributes[0]} aria-label=${attributes[1]}, and is "${canvas.role}" named ` +
      `"${canvas.name}" in the accessibility tree`);
  }
  seen.push('the canvas is an application named Kelvora in the accessibility tree');

  await story(logs);
  await waitfor('02-boot', 'the boot text', (png) => rows(png, WHITE) >= 8);
  seen.push(`STORY booted, digest ${digest.slice(0, 12)}... as shipped`);

  await line('clear', '03-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
  const ls = await line('ls', '04-ls', 'the home folder listing', (png) => rows(png, WHITE) >= 1 + homeentries);
  seen.push(`ls listed the home folder (${rows(ls, WHITE) - 1} rows under the echo, ${homeentries} shipped files)`);
  // Speech is off, yet the live region gets what the console printed.
  const names = fs.readdirSync(homedir);
  const heard = await spoken('the home folder listing', names);
  seen.push(`the live region (${heard.tree.role}) holds the listing, ${names.length} names from ${names[0]} to ` +
    `${names.at(-1)}, on the page and in the accessibility tree`);

  // Lines the game answers by catching an error (not a number, no such page, no such colour, no
  // such file): each is answered, and the game plays on.
  const bad = ['man abc', 'man 999', 'color x', 'cat nosuchfile.txt'];
  for (const [i, text] of bad.entries()) {
    await line('clear', `04-${i}-cleared`, 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
    await line(text, `04-${i}-answered`, `the answer to ${text}`, (png) => rows(png, WHITE, 1) >= 1);
  }
  const stopped = logs.filter((l) => /Aborted|page error/.test(l));
  if (stopped.length) throw new Error(`the game stopped: ${stopped.join('; ')}`);
  seen.push(`${bad.join(', ')}: each answered through a caught error, and the game plays on`);

  await line('clear', '05-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
  const pageshot = await line('browser greywire.net', '06-greywire', 'the greywire.net page',
    (png) => rows(png, WHITE) >= 15);
  seen.push(`browser greywire.net showed the page (${rows(pageshot, WHITE)} rows)`);
  const first = fs.readFileSync(path.join(homedir, '..', 'websites', 'greywire.net'), 'utf8').split('\n')[0].trimEnd();
  await spoken('the page\'s first line', [first]);
  seen.push(`the live region holds the page's first line "${first}", in the accessibility tree too`);
  await hold('Escape', '06-closed', 'the console again', (png) => rows(png, WHITE) <= 3);

  // The music and the ending's frames follow the title in a package of their own; once it is in,
  // the music is there to be found.
  await until('the music and the ending\'s frames', () => Module.kelvoraMediaDone === true);
  await typed('mediaplayer refresh', WHITE);
  await page.keyboard.down('Enter');
  await until('the refresh\'s answer in the live region', () =>
    [...document.getElementById('kelvora-speech').children].some((l) => /^refreshed successfully [1-9][0-9]* files detected$/.test(l.textContent)));
  await page.keyboard.up('Enter');
  const refreshed = (await spokenlines()).filter((l) => l.startsWith('refreshed successfully')).pop();
  seen.push(`the music arrived after the title, in its own package: "${refreshed}"`);

  await line('color 1', '07-red', 'red text after color 1', (png) => rows(png, RED) >= 1 && rows(png, WHITE) === 0);
  await typed('exit', RED);
  await page.keyboard.down('Enter');
  // exit saves and stops the loop; the save must reach IndexedDB before the page goes away.
  await saved('has no red text colour', (text) => text.includes('<color r="230" g="41" b="55"'));
  await page.keyboard.up('Enter');
  // The page's own files (the assets, the languages) stay out of the player's folder.
  const stored = await storedpaths(DB);
  const pages = stored.filter((p) => /^\/game\/(assets|lang)(\/|$)/.test(p));
  if (!stored.includes('/game/apps/homedir/proxies.host') || pages.length) {
    throw new Error(`the game folder in IndexedDB: ${stored.length} paths, of them the page's ${JSON.stringify(pages.slice(0, 5))}`);
  }
  seen.push(`exit saved save.xml into IndexedDB "${DB}" with the red text colour; the folder there ` +
    `holds ${stored.length} paths, none of the page's assets or languages`);
  await until('the offer to start again', () => {
    const box = document.getElementById('ended');
    return !box.hidden && document.activeElement === document.getElementById('again');
  });

  logs.length = 0;
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#again')]);
  await title('08-title-again');
  await story(logs);
  await waitfor('09-red-again', 'red boot text after starting again',
    (png) => rows(png, RED) >= 8 && rows(png, WHITE) === 0);
  seen.push('after exit the page offered to start again; the game came back with the red text of its save');

  // The keys the game uses are kept from the browser while it has the focus; others are not.
  const keys = [
    ['Space', ' '], ['ArrowUp', 'ArrowUp'], ['ArrowDown', 'ArrowDown'], ['Backspace', 'Backspace'],
    ['PageUp', 'PageUp'], ['PageDown', 'PageDown'], ['Home', 'Home'], ['End', 'End'],
    ['Escape', 'Escape'], ['F2', 'F2'], ['F3', 'F3'], ['Equal', '=', true], ['Minus', '-', true],
    ['Digit0', '0', true], ['KeyR', 'r', true, false], ['KeyT', 't', true, false], ['F5', 'F5', false, false],
    ['KeyL', 'l', true, false], ['Equal', '=', false, false]];
  const kept = await page.evaluate((table) => table.map(([code, key, ctrl]) => {
    const event = new KeyboardEvent('keydown', { code, key, ctrlKey: !!ctrl, bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(event);
    document.getElementById('canvas').dispatchEvent(new KeyboardEvent('keyup', { code, key, bubbles: true }));
    return event.defaultPrevented;
  }), keys);
  const wrong = keys.filter(([code, , ctrl, want = true], i) => kept[i] !== want).map(([code, , ctrl]) => `${ctrl ? 'Ctrl+' : ''}${code}`);
  if (wrong.length) throw new Error(`the browser's action was wrongly kept or let through for ${wrong.join(', ')}`);
  seen.push('the game\'s keys are kept from the browser (Space, arrows, Backspace, PgUp/PgDn, Home/End, Esc, F2/F3, Ctrl with =, - and 0); Ctrl+R, Ctrl+T, Ctrl+L, F5 are not');

  // Fullscreen and back, by F11 and by the button.
  const before = await cssize();
  await page.keyboard.press('F11');
  await until('fullscreen after F11', () => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    // The game takes the whole screen...
    const covers = Math.abs(r.width - innerWidth) <= 1 && Math.abs(r.height - innerHeight) <= 1 &&
      Math.abs(innerWidth - screen.width) <= 1 && Math.abs(innerHeight - screen.height) <= 1;
    // ...drawn with as many pixels as it covers.
    const c = document.getElementById('canvas');
    const drawn = Math.abs(c.width - r.width * devicePixelRatio) <= 1 && Math.abs(c.height - r.height * devicePixelRatio) <= 1;
    return !!document.fullscreenElement && covers && drawn;
  });
  const full = await cssize();
  await page.keyboard.press('F11');
  await until('the window after leaving fullscreen', () => !document.fullscreenElement);
  await until('the canvas at its size again', (b) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return Math.round(r.width) === b[0] && Math.round(r.height) === b[1];
  }, before);
  await waitfor('10-after-fullscreen', 'the game drawn after fullscreen', (png) => rows(png, RED) >= 8);
  await page.click('#fullscreen');
  await until('fullscreen from the button', () => !!document.fullscreenElement);
  await page.evaluate(() => document.exitFullscreen());
  await until('the window after the button\'s fullscreen', () => !document.fullscreenElement);
  seen.push(`F11 and the button filled the screen (canvas ${full.join('x')}) and leaving it gave back ${before.join('x')} with the game drawn`);

  // Saves of the old database move over once: the save is put back under the old name only, from
  // a page of the same address without the game, which would hold the database open.
  await page.goto(`${url}no-game`);
  await page.evaluate((from, to) => new Promise((resolve, reject) => {
    const src = indexedDB.open(from);
    src.onsuccess = () => {
      const get = src.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/game/save.xml');
      get.onsuccess = () => {
        const entry = get.result;
        src.result.close();
        indexedDB.deleteDatabase(from).onsuccess = () => {
          const dst = indexedDB.open(to, 21);
          dst.onupgradeneeded = () => dst.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
          dst.onsuccess = () => {
            const tx = dst.result.transaction(['FILE_DATA'], 'readwrite');
            tx.objectStore('FILE_DATA').put(entry, '/game/save.xml');
            tx.oncomplete = () => { dst.result.close(); resolve(); };
            tx.onerror = () => reject(new Error('could not write the old database'));
          };
        };
      };
    };
    src.onerror = () => reject(new Error('no game database'));
  }), DB, OLDDB);
  logs.length = 0;
  await page.goto(url, { waitUntil: 'load' });
  await title('11-title-moved');
  await story(logs);
  await waitfor('12-red-moved', 'red boot text from the moved save', (png) => rows(png, RED) >= 8 && rows(png, WHITE) === 0);
  if (!(await savedin(DB)).includes('<color r="230"')) throw new Error('the old save was not copied into the game\'s database');
  seen.push(`a save under the old database "${OLDDB}" moved over to "${DB}" and was played`);
  let errors = logs.filter((l) => l.startsWith('page error'));
  if (errors.length) throw new Error(errors.join('; '));

  // WIPE SAVE FILE ends the game: the save leaves IndexedDB, the page offers to start again and
  // the game comes back in its first colours.
  await page.goto(url, { waitUntil: 'load' });
  await title('13-title-wipe');
  const canvasbox = await (await page.$('#canvas')).boundingBox();
  await page.mouse.move(canvasbox.x + 400, canvasbox.y + 436);
  await page.mouse.down();
  await until('the offer to start again after the wipe', () => !document.getElementById('ended').hidden);
  await page.mouse.up();
  await saved('is still there after the wipe', (text) => text === '');
  logs.length = 0;
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#again')]);
  await title('14-title-wiped');
  await story(logs);
  await waitfor('15-white-wiped', 'white boot text after the wipe', (png) => rows(png, WHITE) >= 8 && rows(png, RED) === 0);
  seen.push('WIPE SAVE FILE removed the save from IndexedDB, the page offered to start again and the game came back in white');
  errors = logs.filter((l) => l.startsWith('page error'));
  if (errors.length) throw new Error(errors.join('; '));
  await page.close();
}

// The canvas's box and pixels, the room above the touch keys and the keys' sizes, in CSS pixels.
const layout = () => page.evaluate(() => {
  const canvas = document.getElementById('canvas');
  const box = canvas.getBoundingClientRect();
  const keys = document.getElementById('touchkeys');
  const buttons = [...keys.querySelectorAll('button')].map((b) => b.getBoundingClientRect());
  return {
    page: [innerWidth, innerHeight], dpr: devicePixelRatio,
    canvas: [box.left, box.top, box.width, box.height], pixels: [canvas.width, canvas.height],
    keys: keys.hidden ? null : [keys.getBoundingClientRect().top, keys.getBoundingClientRect().bottom],
    key: [Math.min(...buttons.map((b) => b.width)), Math.min(...buttons.map((b) => b.height))],
    keysright: Math.max(...buttons.map((b) => b.right)),
  };
});

// Whether the canvas covers all of the page above the touch keys (which end at the page's foot),
// drawn with as many pixels as it covers.
function fills(l) {
  const near = (a, b) => Math.abs(a - b) < 0.6;
  const above = l.keys ? l.keys[0] : l.page[1];
  return near(l.canvas[0], 0) && near(l.canvas[1], 0) && near(l.canvas[2], l.page[0]) &&
    near(l.canvas[1] + l.canvas[3], above) && (!l.keys || near(l.keys[1], l.page[1])) &&
    l.pixels[0] === Math.round(l.canvas[2] * l.dpr) && l.pixels[1] === Math.round(l.canvas[3] * l.dpr);
}

// Waits until the page, resized to viewport, has laid the game out on all of its room again.
async function refitted(viewport, what) {
  await page.setViewport(viewport);
  const end = Date.now() + 30000;
  let l;
  while (!fills(l = await layout())) {
    if (Date.now() > end) throw new Error(`${what}: the canvas does not fill the room above the keys: ${JSON.stringify(l)}`);
    await pause(100);
  }
  return l;
}

// A phone: 390 x 844 with touch. The game fills the page above its touch keys, upright and on
// its side, with the on-screen keyboard's room taken or not, in rows a finger's width apart; the
// keys are large enough to hit at 320 wide. The STORY tap boots, the hidden text field takes what
// the on-screen keyboard types (characters, Backspace, Enter), the Esc button closes a page and
// the text size buttons change the text size.
async function phone(browser, url, seen) {
  const portrait = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const { context, logs } = await newpage(browser, portrait);
  await page.goto(url, { waitUntil: 'load' });
  // The loading bar's text is bright too and lies over the canvas: the game must be running.
  await until('the game running on the phone', () => !!window.Module && Module.kelvoraRunning === true);
  if (!(await shown('#touchkeys'))) throw new Error('no row of touch keys');
  const first = await refitted(portrait, 'upright');
  const dpr = first.dpr;
  // The title's lines: KELVORA, DEMO, STORY, WIPE SAVE FILE (MULTIPLAYER is too dark to count),
  // under the Fullscreen button.
  const under = await page.evaluate(() => document.getElementById('fullscreen').getBoundingClientRect().bottom) * dpr;
  const titlepng = await waitfor('20-phone-title', 'the title on the phone', (png) => bands(png, 100, under).length >= 4);
  const story = bands(titlepng, 100, under)[2];

  const box = await (await page.$('#canvas')).boundingBox();
  // A finger stays down for a few frames; it is held until the boot has run.
  await page.touchscreen.touchStart(box.x + box.width / 2, box.y + (story[0] + story[1]) / 2 / dpr);
  const end = Date.now() + 60000;
  while (!logs.some((l) => l.trim() === digest)) {
    if (Date.now() > end) throw new Error(`no boot after tapping STORY: ${logs.slice(-5).join(' | ')}`);
    await pause(200);
  }
  await page.touchscreen.touchEnd();
  if (!(await page.evaluate(() => document.activeElement === document.getElementById('typing')))) {
    throw new Error('tapping the game did not give the text field the focus (no on-screen keyboard)');
  }
  const row = 24 * dpr;  // a console row at 100 %, in the screenshot's pixels
  await waitfor('21-phone-boot', 'the boot text on the phone', (png) => brightrows(png, row) >= 8);
  seen.push(`phone: the canvas covers the ${first.canvas[2]}x${first.canvas[3]} above the keys, drawn at ` +
    `${first.pixels.join('x')} pixels; tapping STORY booted and gave the hidden text field the focus`);

  // What an on-screen keyboard sends: text without key events, deletions, a line break.
  const keyboard = async (text) => page.keyboard.sendCharacter(text);
  await keyboard('clearx');
  await page.evaluate(() => document.execCommand('delete'));
  await keyboard('\n');
  await waitfor('22-phone-cleared', 'a console cleared from the on-screen keyboard', (png) => brightrows(png, row) <= 1);
  await keyboard('ls');
  await keyboard('\n');
  await waitfor('23-phone-ls', 'ls on the phone', (png) => brightrows(png, row) >= 1 + homeentries);
  await keyboard('clear\n');
  await waitfor('24-phone-cleared', 'clear on the phone', (png) => brightrows(png, row) <= 1);
  await keyboard('browser greywire.net\n');
  await waitfor('25-phone-page', 'the greywire.net page on the phone', (png) => brightrows(png, row) >= 15);
  await page.tap('#touchkeys button[data-code="Escape"]');
  await waitfor('26-phone-closed', 'the console after the Esc button', (png) => brightrows(png, row) <= 3);
  seen.push('phone: typed "clearx", Backspace, Enter, then ls and a page from the hidden field; the Esc button closed the page');

  // No on-screen keyboard has Ctrl: the text size has buttons of its own.
  const textscale = (want) => saved(`has no text size ${want}`, (text) => text.includes(`<textscale value="${want}"/>`));
  await page.tap('#touchkeys button[data-code="Equal"]');
  await page.tap('#touchkeys button[data-code="Equal"]');
  await textscale(150);
  await keyboard('clear\n');
  await waitfor('27-phone-cleared', 'clear on the phone', (png) => brightrows(png, row * 1.5) <= 1);
  await keyboard('ls\n');
  await waitfor('28-phone-larger', 'ls in larger text', (png) => brightrows(png, row * 1.5) >= 1 + homeentries);
  await page.tap('#touchkeys button[data-code="Minus"]');
  await textscale(125);
  await page.tap('#touchkeys button[data-code="Minus"]');
  await textscale(100);
  seen.push('phone: the A+ button twice made the text 150 % (saved, ls drawn in rows of 36), A- twice took it back to 100 %');

  // Upright and on its side, with the on-screen keyboard open over the lower part of the screen
  // or not (as the viewport tag asks, the page is laid out in what is left): the game covers all
  // of the room above its keys, and ls shows rows at least 16 points apart at 100 %.
  const shapes = [
    ['upright', 390, 844], ['upright, keyboard open', 390, 480],
    ['on its side', 844, 390], ['on its side, keyboard open', 844, 180]];
  for (const [i, [name, width, height]] of shapes.entries()) {
    const l = await refitted({ ...portrait, width, height }, name);
    await keyboard('clear\n');
    await waitfor(`29-${i}-phone-cleared`, `clear, ${name}`, (png) => brightrows(png, row) <= 1);
    await keyboard('ls\n');
    // The console keeps the line typed on in its upper two thirds, scrolling the rest away.
    const rows = Math.min(homeentries + 1, Math.floor(l.canvas[3] / 1.5 / 24));
    const png = await waitfor(`29-${i}-phone-ls`, `ls, ${name}`, (shot) => brightrows(shot, row) >= rows);
    const pitch = rowpitch(png) / dpr;
    if (!(pitch >= 16)) throw new Error(`${name}: rows ${pitch} points apart (see 29-${i}-phone-ls.png)`);
    if (l.key[0] < 44 || l.key[1] < 44 || l.keysright > width + 0.5) {
      throw new Error(`${name}: touch keys of ${l.key.join('x')} points, the last ending at ${l.keysright}`);
    }
    seen.push(`phone ${name} (${width}x${height}): the canvas covers the ${l.canvas[2]}x${l.canvas[3]} above the ` +
      `keys at ${l.pixels.join('x')} pixels, rows ${pitch} points apart, keys ${l.key.map(Math.floor).join('x')}`);
  }
  // The narrowest phones: seven keys side by side, each one a finger can hit.
  const narrow = await refitted({ ...portrait, width: 320, height: 568 }, 'a 320 wide phone');
  if (narrow.key[0] < 44 || narrow.key[1] < 44 || narrow.keysright > 320.5) {
    throw new Error(`320 wide: touch keys of ${narrow.key.join('x')} points, the last ending at ${narrow.keysright}`);
  }
  await screenshot('29-phone-320');
  seen.push(`phone 320x568: the seven touch keys are ${narrow.key.map(Math.floor).join('x')} points each`);
  const errors = logs.filter((l) => l.startsWith('page error'));
  if (errors.length) throw new Error(errors.join('; '));
  await context.close();
}

// The rightmost column of the first console row that holds ink of this colour (-1 for none):
// where the line typed after a clear ends, its cursor included.
function rowend(png, color) {
  let end = -1;
  for (let y = 0; y < ROW; y++) {
    for (let x = end + 1; x < png.width; x++) if (same(png, (y * png.width + x) * 4, color)) end = x;
  }
  return end;
}

// Typing as a desktop player types: Ctrl chords type nothing, Ctrl+V and Shift+Insert paste the
// clipboard's text as if typed (at the prompt and in the editor), a held Backspace empties the
// line. And what a screen reader gets meanwhile: with speech off no key is echoed into the live
// region, and an answer longer than the region's usual 40 lines stays whole there.
async function typing(browser, url, seen) {
  const context = await browser.createBrowserContext();
  await context.overridePermissions(url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const { logs } = await newpage(browser, { width: 800, height: 600 }, false, context);
  await page.goto(url, { waitUntil: 'load' });
  await title('80-title');
  await story(logs);
  await waitfor('81-boot', 'the boot text', (png) => rows(png, WHITE) >= 8);
  const clipboard = (text) => page.evaluate((t) => navigator.clipboard.writeText(t), text);
  // A chord held until its effect shows (raylib misses a key let go within the frame it went down).
  const chord = async (modifier, key, effect = async () => {}) => {
    await page.keyboard.down(modifier);
    await page.keyboard.down(key);
    try {
      await effect();
    } finally {
      await page.keyboard.up(key);
      await page.keyboard.up(modifier);
    }
  };
  const region = async () => (await spokenlines()).join('\n');

  // Keys typed with speech off leave the live region as it was: a screen reader echoes them itself.
  await line('clear', '82-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
  const quiet = await region();
  const prompt = rowend(await screenshot('82-prompt'), WHITE);
  await typed('abc.x', WHITE);
  if ((await region()) !== quiet) throw new Error(`typing with speech off wrote into the live region: ${JSON.stringify((await spokenlines()).slice(-5))}`);
  seen.push('typing with speech off writes nothing into the live region');

  // A held Backspace empties a long line (one key press, repeated while held).
  await typed('x'.repeat(40), WHITE);
  await hold('Backspace', '83-backspace', 'the line emptied by a held Backspace',
    (png) => rowend(png, WHITE) <= prompt + 2);
  await line('ls', '84-ls', 'ls after the held Backspace', (png) => rows(png, WHITE) >= 1 + homeentries);
  seen.push('a held Backspace emptied a line of 45 characters, and ls then ran');

  // Ctrl+= makes the text larger and types nothing: the next line is ls, not "=ls".
  await line('clear', '85-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
  await chord('Control', 'Equal', () => saved('has no text size 125 after Ctrl+=', (text) => text.includes('<textscale value="125"/>')));
  await typed('cat welcome.txt', WHITE);
  await hold('Enter', '86-larger', 'welcome.txt in larger text', (png) => rows(png, WHITE, 1) >= 3);
  const welcome = fs.readFileSync(path.join(homedir, 'welcome.txt'), 'utf8').split('\n').find((l) => l.trim()).trimEnd();
  await spoken('welcome.txt after Ctrl+=', [welcome]);
  if ((await spokenlines()).some((l) => /unknown command/i.test(l))) throw new Error('Ctrl+= typed a character: the line was not known');
  await chord('Control', 'Digit0', () => saved('has no text size 100 after Ctrl+0', (text) => text.includes('<textscale value="100"/>')));
  seen.push(`Ctrl+= made the text 125 % and typed nothing (cat welcome.txt ran: "${welcome}"); Ctrl+0 took it back`);

  // Ctrl+V pastes at the prompt, each character as if typed, a line break as Enter; no "v".
  await line('clear', '87-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
  await clipboard('browser greywire.net\n');
  await chord('Control', 'KeyV');
  const greywire = fs.readFileSync(path.join(homedir, '..', 'websites', 'greywire.net'), 'utf8').split('\n')[0].trimEnd();
  await waitfor('88-pasted-page', 'the page opened by the pasted line', (png) => rows(png, WHITE) >= 15);
  await spoken('the page opened by the pasted line', [greywire]);
  await hold('Escape', '88-closed', 'the console again', (png) => rows(png, WHITE) <= 3);
  // Shift+Insert pastes too (closing the page left the console empty).
  await clipboard('ls\n');
  await chord('Shift', 'Insert');
  await waitfor('89-pasted-ls', 'the listing of a pasted ls', (png) => rows(png, WHITE) >= 1 + homeentries);
  seen.push('Ctrl+V pasted "browser greywire.net" and its line break at the prompt (the page opened); Shift+Insert pasted "ls"');

  // An answer of 46 lines, written with a paste into the editor, stays whole in the live region,
  // its first line included, while more keys are typed.
  const long = Array.from({ length: 46 }, (_, i) => `line ${i + 1} of a long answer`);
  await typed('ee long.txt', WHITE);
  await page.keyboard.down('Enter');
  await until('the editor open on long.txt', () =>
    [...document.getElementById('kelvora-speech').children].some((l) => l.textContent === 'typing starts line 1'));
  await page.keyboard.up('Enter');
  await clipboard(long.join('\r\n') + '\r\n');
  await chord('Control', 'KeyV');
  // The editor says each line it closes.
  await until('the last pasted line closed in the editor', (last) =>
    [...document.getElementById('kelvora-speech').children].some((l) => l.textContent === last), long.at(-1));
  await waitfor('91-editor-pasted', 'the pasted lines in the editor', (png) => rows(png, WHITE) >= 16);
  await page.keyboard.down('Escape');
  await until('long.txt saved by the editor', () =>
    /^saved .*long\.txt$/.test([...document.getElementById('kelvora-speech').children].at(-1)?.textContent || ''));
  await page.keyboard.up('Escape');
  await saved('is not the 46 pasted lines', (text) => text === long.join('\n') + '\n', 'apps/homedir/long.txt');
  await line('clear', '92-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
  await line('cat long.txt', '93-cat-long', 'long.txt printed', (png) => rows(png, WHITE) >= 10);
  await spoken('the whole long answer', long);
  await typed('abc', WHITE);
  const kept = await spokenlines();
  const missing = long.filter((l) => !kept.includes(l));
  if (missing.length || kept.length < long.length) throw new Error(`the live region lost ${JSON.stringify(missing)} of the long answer`);
  seen.push(`Ctrl+V in the editor pasted 46 lines, saved as pasted; cat printed them and the live region holds all ` +
    `${kept.length} of its lines, the first one included, after more typing`);
  const errors = logs.filter((l) => /Aborted|page error/.test(l));
  if (errors.length) throw new Error(`typing: ${errors.join('; ')}`);
  await context.close();
}

// Browsers that keep no saves, or have no WebGL: one plain message, and the game where it can go on.
async function without(browser, url, seen) {
  const cases = [
    { name: 'no IndexedDB', says: 'does not offer IndexedDB', plays: true,
      setup: () => Object.defineProperty(window, 'indexedDB', { get: () => undefined }) },
    { name: 'IndexedDB refused', says: 'refuses Kelvora its storage', plays: true,
      setup: () => { IDBFactory.prototype.open = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); }; } },
    { name: 'no WebGL', says: 'needs WebGL', plays: false,
      setup: () => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
        };
      } },
  ];
  for (const c of cases) {
    const { context, logs } = await newpage(browser, { width: 800, height: 600 });
    await page.evaluateOnNewDocument(c.setup);
    await page.goto(url, { waitUntil: 'load' });
    await until(`the message for ${c.name}`, (says) => document.getElementById('notice').textContent.includes(says), c.says);
    const shot = c.name.replace(/ /g, '-');
    if (c.plays) {
      await title(`30-${shot}`);
      await story(logs);
      await waitfor(`31-${shot}`, `the boot text with ${c.name}`, (png) => rows(png, WHITE) >= 8);
    }
    const errors = logs.filter((l) => l.startsWith('page error') || /Assertion failed|Aborted/.test(l));
    if (errors.length) throw new Error(`${c.name}: ${errors.join('; ')}`);
    seen.push(`${c.name}: the page says so${c.plays ? ' and the game boots all the same' : ''}`);
    await context.close();
  }

  // A player who boots before the music and the ending's frames have arrived: the game plays on,
  // and the music is there once they come.
  {
    const { context, logs } = await newpage(browser, { width: 800, height: 600 });
    let held = null;
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (/kelvora-media\.([0-9a-f]+\.)?data$/.test(request.url())) held = request;
      else request.continue();
    });
    await page.goto(url, { waitUntil: 'load' });
    await title('33-title-media-held');
    await story(logs);
    await waitfor('34-boot-media-held', 'the boot text before the music came', (png) => rows(png, WHITE) >= 8);
    if (!held) throw new Error('the music and the ending\'s frames were not asked for while the title showed');
    if (await page.evaluate(() => Module.kelvoraMediaDone === true)) throw new Error('the music came while held');
    await held.continue();
    await until('the music and the ending\'s frames after the boot', () => Module.kelvoraMediaDone === true);
    await line('clear', '35-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
    await line('mediaplayer play', '36-play', 'the game after mediaplayer play', (png) => rows(png, WHITE) >= 2);
    await until('"playing" or "no music files" in the live region', () =>
      [...document.getElementById('kelvora-speech').children].some((l) => /^(playing|no music files)$/.test(l.textContent)));
    const said = await spokenlines();
    if (!said.includes('playing') || said.includes('no music files')) {
      throw new Error(`mediaplayer play after the music came: ${JSON.stringify(said.slice(-3))}`);
    }
    await line('ls', '37-ls', 'ls after the music came', (png) => rows(png, WHITE) >= 1 + homeentries);
    const errors = logs.filter((l) => /Aborted|page error/.test(l));
    if (errors.length) throw new Error(`booted before the music came: ${errors.join('; ')}`);
    seen.push('booted before the music and the ending\'s frames came: the game played on and took them when they came');
    await context.close();
  }

  // No fullscreen (a phone's Safari): no button that would do nothing.
  const { context } = await newpage(browser, { width: 800, height: 600 });
  await page.evaluateOnNewDocument(() => {
    for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled']) {
      Object.defineProperty(Document.prototype, name, { get: () => false, configurable: true });
    }
  });
  await page.goto(url, { waitUntil: 'load' });
  await title('32-no-fullscreen');
  if (await shown('#fullscreen')) throw new Error('a Fullscreen button where the browser has no fullscreen');
  seen.push('no fullscreen in the browser: no Fullscreen button, and the game plays');
  await context.close();
}

// When the game drew its first picture (the title), by the page's clock from the navigation,
// and the bytes that came over the line before it (the page and the program, as sent).
const firstframe = () => page.evaluate((program) => {
  const first = Module.kelvoraFirstFrame;
  const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
    .filter((e) => e.responseEnd > 0 && e.responseEnd <= first);
  const marks = Object.fromEntries(performance.getEntriesByType('mark').filter((m) => m.name.startsWith('kelvora-'))
    .map((m) => [m.name.slice('kelvora-'.length), m.startTime]));
  return {
    first,
    bytes: entries.reduce((sum, e) => sum + e.transferSize, 0),
    downloaded: Math.max(...entries.filter((e) => new RegExp(program).test(e.name)).map((e) => e.responseEnd)),
    marks,
  };
}, programfile.source);

// The start, as a player on a 20 Mbit/s line with 40 ms latency meets it: nothing cached, the
// files served compressed as a host serving the zip's copies sends them, three times. Beside it
// the two floors no page can beat, measured in the same run: the wire's (the bytes sent before
// the title over the line, plus three round trips) and the machine's (the first picture with
// every file already in the browser's cache and no throttling). Printed, not judged: the machine
// running this may be busy with other work.
async function start(browser, url, server, seen) {
  const mbit = 20, latency = 40;
  const runs = [];
  for (let run = 0; run < 3; run++) {
    const { context } = await newpage(browser, { width: 800, height: 600 });
    await page.emulateNetworkConditions({ offline: false, download: (mbit * 1e6) / 8, upload: (mbit * 1e6) / 8, latency });
    server.sent.length = 0;
    await page.goto(url);
    await until(`the title at ${mbit} Mbit/s`, () => window.Module && Module.kelvoraFirstFrame > 0, undefined, 120);
    const cold = await firstframe();
    const encodings = [...new Set(server.sent.filter((f) => programfile.test(f.file)).map((f) => f.encoding))];
    // The music and the ending's frames follow while the title shows; then the files are kept.
    await until(`the music and the ending's frames at ${mbit} Mbit/s`, () => Module.kelvoraMediaDone === true, undefined, 120);
    const media = await page.evaluate((files) => Math.max(...performance.getEntriesByType('resource')
      .filter((r) => new RegExp(files).test(r.name)).map((r) => r.responseEnd)), mediafile.source);
    await until('the offline copy kept', () => !!navigator.serviceWorker.controller, undefined, 120);
    await page.emulateNetworkConditions({ offline: false, download: -1, upload: -1, latency: 0 });
    await page.reload();
    await until('the title from the cache', () => window.Module && Module.kelvoraFirstFrame > 0, undefined, 60);
    const warm = await firstframe();
    runs.push({ cold, warm, encodings, media });
    await context.close();
  }
  // What the emulated line itself takes for the same files, fetched at once from a blank page of
  // the same address: beside the wire's floor, which counts the line at its nominal rate.
  const files = JSON.parse(fs.readFileSync(path.join(server.root, 'sw.js'), 'utf8').match(/"files":(\[[^\]]*\])/)[1])
    .filter((f) => programfile.test(f));
  const bare = [];
  for (let run = 0; run < 3; run++) {
    const { context } = await newpage(browser, { width: 800, height: 600 });
    await page.goto(`${url}no-game`);
    await page.emulateNetworkConditions({ offline: false, download: (mbit * 1e6) / 8, upload: (mbit * 1e6) / 8, latency });
    bare.push(await page.evaluate((names) => {
      const start = performance.now();
      return Promise.all(names.map((n) => fetch(n).then((r) => r.arrayBuffer()))).then(() => performance.now() - start);
    }, files));
    await context.close();
  }
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  const s = (ms) => (ms / 1000).toFixed(2);
  const first = median(runs.map((r) => r.cold.first));
  const bytes = median(runs.map((r) => r.cold.bytes));
  const wire = (bytes * 8) / (mbit * 1e6) * 1000 + 3 * latency;
  const machine = median(runs.map((r) => r.warm.first));
  const limit = 1.25 * Math.max(wire, machine);
  const encodings = [...new Set(runs.flatMap((r) => r.encodings))];
  if (encodings.join() !== 'br') throw new Error(`the program was sent as ${encodings.join(', ')}, not as brotli`);
  // Where the time after the download goes: the steps of the start, medians of the cold runs.
  const steps = [['downloaded', 'the program in'], ['compiled', 'compiled'], ['main', 'the runtime up'],
    ['folder-read', 'the folder read'], ['started', 'the game started']];
  const timeline = steps.map(([mark, what]) => `${what} ${s(median(runs.map((r) => r.cold.marks[mark] ?? NaN)))}`);
  seen.push(`start at ${mbit} Mbit/s and ${latency} ms, nothing cached, sent as brotli: the first title frame at ` +
    `${s(first)} s (median of ${runs.map((r) => s(r.cold.first)).join(', ')}; downloads done at ` +
    `${runs.map((r) => s(r.cold.downloaded)).join(', ')} s); wire floor ${s(wire)} s (${Math.round(bytes / 1024)} KiB ` +
    `before the title + 3 round trips); machine floor ${s(machine)} s (files cached, no throttling: ` +
    `${runs.map((r) => s(r.warm.first)).join(', ')}); limit 1.25 x ${s(Math.max(wire, machine))} = ${s(limit)} s: ` +
    `${first <= limit ? 'within' : 'OVER'}; the music and the ending's frames in at ${s(runs[0].media)} s; the ` +
    `emulated line alone takes ${s(median(bare))} s for the program's files from a blank page; the start's steps ` +
    `(s): ${timeline.join(', ')}, the first frame ${s(first)}`);
  const weight = titlebytes(server.root);
  const kib = (n) => `${Math.round(n / 1024)} KiB`;
  const within = weight.english <= 1.15 * weight.none;
  seen.push(`bytes before the title for an English player, as brotli: ${kib(weight.english)} (the languages' ` +
    `share ${kib(weight.english - weight.none)}: the page's words and the languages' names); without any language ` +
    `${kib(weight.none)}; limit 1.15 x ${kib(weight.none)} = ${kib(1.15 * weight.none)}: ${within ? 'within' : 'OVER'}; ` +
    `with every language in the title's download, as before: ${kib(weight.all)}`);
  if (!within) throw new Error('an English player\'s start carries more than 15 % of languages');
}

// The bytes an English player gets before the title, as a host serving the brotli copies sends
// them: the page and the program's files. Beside them the same without any language (the page
// without its translations and list of languages, the program's files without the languages'
// names: an upper bound of their share, counted whole), and with every language's files in it
// too, compressed together, as the build had them before they came apart.
function titlebytes(root) {
  const names = fs.readdirSync(root);
  const sent = (name) => fs.statSync(path.join(root, names.includes(`${name}.br`) ? `${name}.br` : name)).size;
  const brotli = (text) => zlib.brotliCompressSync(Buffer.from(text), {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: text.length } }).length;
  const program = names.filter((n) => programfile.test(n));
  const page = fs.readFileSync(path.join(root, 'index.html'), 'utf8');
  const bare = page.replace(/var words = \{.*\};\n/, 'var words = null;\n').replace(/,"languages":\[[^\]]*\]/, ',"languages":[]');
  if (bare === page) throw new Error('the page holds no translations and no languages');
  const script = fs.readFileSync(path.join(root, program.find((n) => n.endsWith('.js'))), 'utf8');
  const packaged = [...script.matchAll(/"filename":\s*"\/ship\/lang\/[^"]*",\s*"start":\s*(\d+),\s*"end":\s*(\d+)/g)]
    .reduce((sum, m) => sum + Number(m[2]) - Number(m[1]), 0);
  const english = sent('index.html') + program.reduce((sum, n) => sum + sent(n), 0);
  const none = english - (sent('index.html') - brotli(bare)) - packaged;
  const packages = Buffer.concat(names.filter((n) => languagefile.test(n) && n.endsWith('.data'))
    .map((n) => fs.readFileSync(path.join(root, n))));
  const all = none + brotli(packages);
  return { english, none, all };
}

// A game loaded once starts and plays with the network cut: the reload reaches the title from
// the browser's copy, boots, runs commands and gets its music.
async function offline(browser, url, server, seen) {
  const { context, logs } = await newpage(browser, { width: 800, height: 600 });
  await page.goto(url, { waitUntil: 'load' });
  await title('95-online-title');
  await until('the offline copy kept', () => !!navigator.serviceWorker.controller && Module.kelvoraMediaDone === true);
  server.offline = true;
  await page.setOfflineMode(true);
  try {
    logs.length = 0;
    await page.reload({ waitUntil: 'load' });
    await title('96-offline-title');
    await story(logs);
    await waitfor('97-offline-boot', 'the boot text offline', (png) => rows(png, WHITE) >= 8);
    await line('clear', '98-offline-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
    await line('ls', '98-offline-ls', 'the listing offline', (png) => rows(png, WHITE) >= 1 + homeentries);
    await until('the music and the ending\'s frames offline', () => Module.kelvoraMediaDone === true);
    await typed('mediaplayer refresh', WHITE);
    await page.keyboard.down('Enter');
    await until('the music found offline', () =>
      [...document.getElementById('kelvora-speech').children].some((l) => /^refreshed successfully [1-9][0-9]* files detected$/.test(l.textContent)));
    await page.keyboard.up('Enter');
  } finally {
    server.offline = false;
    await page.setOfflineMode(false);
  }
  const errors = logs.filter((l) => /Aborted|page error/.test(l));
  if (errors.length) throw new Error(`offline: ${errors.join('; ')}`);
  if (await shown('#notice')) throw new Error(`offline: the page says "${await page.$eval('#notice', (n) => n.textContent)}"`);
  seen.push('with the network cut, a reload of a game played once reached the title, booted, listed the home folder and found its music');
  await context.close();
}

// The build a page is, by the name its script was given.
const pagebuild = () => page.evaluate(() => (document.documentElement.innerHTML.match(/"hash":"([0-9a-f]+)"/) || [])[1]);

// A new build put on the host reaches a player who played the old one, whole: the next start
// still plays the old build from its cache while the service worker takes the new one, and the
// start after that plays the new one, every file of it, with nothing of the old one kept.
async function update(browser, url, server, webdir, seen) {
  const old = fs.readFileSync(path.join(webdir, 'sw.js'), 'utf8').match(/"hash":"([0-9a-f]+)"/)[1];
  const fresh = [...old].map((c) => ((parseInt(c, 16) + 1) % 16).toString(16)).join('');
  // The same files under another build's name, without compressed copies.
  const newdir = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvora-new-build-'));
  for (const f of fs.readdirSync(webdir)) {
    if (/\.(br|gz)$/.test(f)) continue;
    const from = path.join(webdir, f), to = path.join(newdir, f.replace(old, fresh));
    if (f === 'index.html' || f === 'sw.js') fs.writeFileSync(to, fs.readFileSync(from, 'utf8').replaceAll(old, fresh));
    else fs.copyFileSync(from, to);
  }
  const { context, logs } = await newpage(browser, { width: 800, height: 600 });
  try {
    await page.goto(url, { waitUntil: 'load' });
    await title('99-old-build');
    await until('the old build kept', () => !!navigator.serviceWorker.controller && Module.kelvoraMediaDone === true);
    server.root = newdir;
    await page.reload({ waitUntil: 'load' });
    await title('99-old-build-again');
    if ((await pagebuild()) !== old) throw new Error(`the start after a new build came out played ${await pagebuild()}, not the kept ${old}`);
    const kelvoracaches = () => page.evaluate(() => caches.keys().then((names) => names.filter((n) => n.startsWith('kelvora-'))));
    await until('the new build kept in place of the old', (want) => caches.keys().then((names) =>
      names.filter((n) => n.startsWith('kelvora-')).join() === want), `kelvora-${fresh}`);
    await page.reload({ waitUntil: 'load' });
    await title('99-new-build');
    const files = await page.evaluate(() => performance.getEntriesByType('resource').map((r) => r.name.split('/').pop())
      .filter((n) => n.startsWith('kelvora')));
    if ((await pagebuild()) !== fresh || files.some((f) => !f.includes(fresh))) {
      throw new Error(`the new build's start: page ${await pagebuild()}, files ${files.join(', ')} (new build ${fresh})`);
    }
    logs.length = 0;
    await story(logs);
    await waitfor('99-new-build-boot', 'the boot text of the new build', (png) => rows(png, WHITE) >= 8);
    seen.push(`a new build on the host: the next start played the kept build ${old.slice(0, 8)}... whole while the ` +
      `new one was taken; the start after played the new build ${fresh.slice(0, 8)}..., all ${files.length} of its ` +
      `files, and only its cache is left (${(await kelvoracaches()).join(', ')})`);
  } finally {
    server.root = webdir;
    fs.rmSync(newdir, { recursive: true, force: true });
    await context.close();
  }
}

// Counts, in the page, the animation frames (the game runs one frame in each) and the frames in
// which anything reached WebGL (a clear or a draw): how many of the game's frames drew.
function countdraws() {
  const counts = { ticks: 0, drawn: new Set() };
  window.kelvoraDraws = counts;
  const tick = () => {
    counts.ticks++;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  for (const api of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    for (const name of ['clear', 'drawArrays', 'drawElements']) {
      const real = api && api.prototype[name];
      if (!real) continue;
      api.prototype[name] = function (...args) {
        counts.drawn.add(counts.ticks);
        return real.apply(this, args);
      };
    }
  }
}

// The game's frames over at least frames animation frames from now: how many there were, how
// many drew, and how long they took.
const drawsover = (frames) => page.evaluate((n) => new Promise((resolve) => {
  const counts = window.kelvoraDraws;
  const from = counts.ticks, drawn = counts.drawn.size, start = performance.now();
  const wait = () => {
    if (counts.ticks - from < n) return requestAnimationFrame(wait);
    resolve({ frames: counts.ticks - from, drawn: counts.drawn.size - drawn, seconds: (performance.now() - start) / 1000 });
  };
  requestAnimationFrame(wait);
}), frames);

// An idle page costs next to nothing: the game's frames go on (reading the keys, feeding the
// music) but draw nothing while nothing on the screen changes. The title, left alone, draws no
// frame at all; at the prompt only the cursor's blinks (twice a second) draw; and a key typed is
// drawn at once.
async function idle(browser, url, seen) {
  const { context, logs } = await newpage(browser, { width: 800, height: 600 });
  await page.evaluateOnNewDocument(countdraws);
  await page.goto(url, { waitUntil: 'load' });
  await title('100-idle-title');
  await until('the music and the ending\'s frames', () => Module.kelvoraMediaDone === true);
  const onthetitle = await drawsover(120);
  if (onthetitle.drawn !== 0) throw new Error(`the idle title drew in ${onthetitle.drawn} of ${onthetitle.frames} frames`);
  await story(logs);
  await waitfor('101-idle-boot', 'the boot text', (png) => rows(png, WHITE) >= 8);
  const attheprompt = await drawsover(240);
  const blinks = Math.ceil(attheprompt.seconds * 2) + 1;
  if (attheprompt.drawn > blinks) {
    throw new Error(`at the prompt ${attheprompt.drawn} of ${attheprompt.frames} frames drew in ` +
      `${attheprompt.seconds.toFixed(2)} s, more than the cursor's ${blinks} blinks`);
  }
  const before = await page.evaluate(() => window.kelvoraDraws.drawn.size);
  await typed('x', WHITE);
  if ((await page.evaluate(() => window.kelvoraDraws.drawn.size)) === before) throw new Error('a typed key drew nothing');
  seen.push(`an idle page draws nothing: the title drew in ${onthetitle.drawn} of ${onthetitle.frames} frames; ` +
    `at the prompt ${attheprompt.drawn} of ${attheprompt.frames} frames drew in ${attheprompt.seconds.toFixed(2)} s ` +
    `(the cursor's blinks); a typed key was drawn`);
  await context.close();
}

// The first line of a file of the shipped disk, in a language ('en': the shipped one).
const disk = path.resolve(homedir, '..', '..');
const firstline = (code, file) => fs.readFileSync(code === 'en' ? path.join(homedir, file) :
  path.join(disk, 'lang', code, 'apps', 'homedir', file), 'utf8').split('\n')[0].trimEnd();
// A catalogue's translation of a text, as po/<code>.po holds it.
function translation(code, text) {
  const po = fs.readFileSync(path.join(disk, '..', 'po', `${code}.po`), 'utf8');
  const quoted = JSON.stringify(text);
  const at = po.indexOf(`\nmsgid ${quoted}\nmsgstr `);
  if (at < 0) throw new Error(`no ${quoted} in po/${code}.po`);
  return JSON.parse(po.slice(at).split('\n')[2].slice('msgstr '.length));
}

// The languages' packages a page was sent since the server's list stood at from.
const languagessent = (server, from) => [...new Set(server.sent.slice(from).map((f) => f.file.match(languagefile))
  .filter(Boolean).map((m) => m[1]))];

// The languages come only when played. An English browser gets no language's package, not even
// once the service worker has kept the game; a German one starts in German (its package in before
// the title's first frame, its disk in the new player's home folder, its words in the game and on
// the page), and a language chosen with the language command comes then and speaks at once.
async function languages(browser, url, server, seen) {
  {
    const from = server.sent.length;
    const { context, logs } = await newpage(browser, { width: 800, height: 600 });
    await page.goto(url, { waitUntil: 'load' });
    await title('110-english-title');
    await until('the offline copy kept', () => !!navigator.serviceWorker.controller && Module.kelvoraMediaDone === true);
    await story(logs);
    await waitfor('111-english-boot', 'the boot text', (png) => rows(png, WHITE) >= 8);
    await line('cat welcome.txt', '112-english-welcome', 'welcome.txt printed', (png) => rows(png, WHITE) >= 4);
    await spoken('welcome.txt in English', [firstline('en', 'welcome.txt')]);
    const fetched = languagessent(server, from);
    const lang = await page.evaluate(() => document.documentElement.lang);
    if (fetched.length || lang !== 'en') throw new Error(`an English browser got the languages ${fetched.join(', ')} (page in ${lang})`);
    seen.push('an English browser played and kept the game offline without a language\'s package');
    await context.close();
  }
  const from = server.sent.length;
  const { context, logs } = await newpage(browser, { width: 800, height: 600 });
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['de-DE', 'de', 'en-US'], configurable: true });
    Object.defineProperty(Navigator.prototype, 'language', { get: () => 'de-DE', configurable: true });
  });
  await page.setExtraHTTPHeaders({ 'Accept-Language': 'de-DE,de;q=0.9,en;q=0.5' });
  await page.goto(url, { waitUntil: 'load' });
  await title('113-german-title');
  const start = await page.evaluate((file) => {
    const entry = performance.getEntriesByType('resource').find((r) => new RegExp(file).test(r.name) && r.name.includes('-de.'));
    return { lang: document.documentElement.lang, first: Module.kelvoraFirstFrame, in: entry ? entry.responseEnd : -1,
      again: document.getElementById('again').textContent };
  }, languagefile.source);
  if (start.lang !== 'de' || start.in < 0 || start.in > start.first) {
    throw new Error(`a German browser's title: page in ${start.lang}, German package in at ${start.in}, first frame at ${start.first}`);
  }
  if (start.again !== translation('de', 'Start again')) throw new Error(`the page's button says "${start.again}" in German`);
  await story(logs);
  await waitfor('114-german-boot', 'the boot text', (png) => rows(png, WHITE) >= 8);
  await line('clear', '115-german-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
  await line('cat welcome.txt', '116-german-welcome', 'welcome.txt printed', (png) => rows(png, WHITE) >= 4);
  await spoken('welcome.txt in German', [firstline('de', 'welcome.txt')]);
  const german = languagessent(server, from);
  if (german.join() !== 'de') throw new Error(`a German browser got the languages ${german.join(', ')}`);
  // Chosen later: French comes now, and its first words are French.
  const confirmed = translation('fr', 'language: %1$s (%2$s)\n').replace('%1$s', translation('fr', 'English')).replace('%2$s', 'fr').trimEnd();
  await line('language fr', '117-french', 'the answer to language fr', (png) => rows(png, WHITE, 1) >= 1);
  await spoken('the French answer', [confirmed]);
  const later = languagessent(server, from);
  if (later.join() !== 'de,fr' || (await page.evaluate(() => document.documentElement.lang)) !== 'fr') {
    throw new Error(`after language fr: packages ${later.join(', ')}, page in ${await page.evaluate(() => document.documentElement.lang)}`);
  }
  const errors = logs.filter((l) => /Aborted|page error/.test(l));
  if (errors.length) throw new Error(`the languages: ${errors.join('; ')}`);
  seen.push(`a German browser: its package came before the title's first frame, the page says "${start.again}", ` +
    `welcome.txt begins "${firstline('de', 'welcome.txt')}"; language fr fetched French then and answered "${confirmed}"`);
  await context.close();
  await fonts(browser, url, seen);
}

// Which of the Chinese and Japanese fonts the game folder holds, where the game looks for them:
// the assets' copies (the package that follows the title) and the languages' own.
const fontsthere = () => page.evaluate(() => Object.fromEntries(['assets/NotoSansCJK-Subset.otf',
  'assets/NotoSansCJKjp-Subset.otf', 'lang/zh_CN/NotoSansCJK-Subset.otf', 'lang/ja/NotoSansCJKjp-Subset.otf']
  .map((file) => [file, FS.analyzePath(`/game/${file}`).exists])));

// Holds back the page's requests for the music and the ending's frames; the function it returns
// lets them go and waits until the game has drawn again with what they brought.
async function holdmedia() {
  const held = [];
  let holding = true;
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (holding && mediafile.test(request.url())) held.push(request);
    else request.continue();
  });
  return async () => {
    holding = false;
    await Promise.all(held.splice(0).map((request) => request.continue()));
    await until('the music and the ending\'s frames', () => Module.kelvoraMediaDone === true);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(resolve)))));
  };
}

// The pixel rows of a screenshot from first to last, to compare two of them.
const pixelrows = (png, first, last) => png.data.subarray(first * png.width * 4, (last + 1) * png.width * 4);

// The Chinese font comes with the Chinese package and the Japanese face with the Japanese one,
// while the package that follows the title (held back here) keeps a copy of the Chinese font for
// everyone else. A Chinese browser's title has its characters at its first frame: the font was in
// the game folder by then, and the title drawn again once the later package came, with every font
// there, is the same to the pixel. An English game that turns to Chinese before that package came
// draws the answer with the font the language brought, as it draws it afterwards too.
async function fonts(browser, url, seen) {
  const within = (l) => Object.keys(l).filter((f) => l[f]).join(', ') || 'none';
  {
    const { context, logs } = await newpage(browser, { width: 800, height: 600 });
    const letmedia = await holdmedia();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['zh-CN', 'zh', 'en-US'], configurable: true });
      Object.defineProperty(Navigator.prototype, 'language', { get: () => 'zh-CN', configurable: true });
    });
    await page.setExtraHTTPHeaders({ 'Accept-Language': 'zh-CN,zh;q=0.9,en;q=0.5' });
    await page.goto(url, { waitUntil: 'load' });
    await title('118-chinese-title');
    const start = await page.evaluate((file) => ({
      lang: document.documentElement.lang,
      first: Module.kelvoraFirstFrame,
      in: Math.max(-1, ...performance.getEntriesByType('resource')
        .filter((r) => new RegExp(file).test(r.name) && r.name.includes('-zh_CN.')).map((r) => r.responseEnd)),
      media: Module.kelvoraMediaDone === true,
    }), languagefile.source);
    const there = await fontsthere();
    if (start.lang !== 'zh-CN' || start.in < 0 || start.in > start.first || start.media ||
        !there['lang/zh_CN/NotoSansCJK-Subset.otf'] || there['assets/NotoSansCJK-Subset.otf']) {
      throw new Error(`a Chinese browser's title: page in ${start.lang}, Chinese package in at ${start.in}, first frame at ` +
        `${start.first}, the later package ${start.media ? 'in' : 'not in'}; fonts in the game folder: ${within(there)}`);
    }
    const before = await screenshot('118-chinese-title');
    await letmedia();
    const after = await screenshot('119-chinese-title-after-media');
    const fontsafter = await fontsthere();
    if (!fontsafter['assets/NotoSansCJK-Subset.otf'] || fontsafter['assets/NotoSansCJKjp-Subset.otf']) {
      throw new Error(`the package after the title brought the fonts ${within(fontsafter)}`);
    }
    // The title's words, above the language line at its foot: that line is measured with
    // whichever of the title's fonts is current, so it may stand a few pixels aside once the
    // fonts are made again.
    const words = Math.floor(before.height * 0.85);
    if (!pixelrows(before, 0, words).equals(pixelrows(after, 0, words))) {
      throw new Error('a Chinese browser\'s title changed once the later package came: it lacked characters before (see 118 and 119)');
    }
    const errors = logs.filter((l) => /Aborted|page error/.test(l));
    if (errors.length) throw new Error(`a Chinese browser: ${errors.join('; ')}`);
    await context.close();
  }
  const { context, logs } = await newpage(browser, { width: 800, height: 600 });
  const letmedia = await holdmedia();
  await page.goto(url, { waitUntil: 'load' });
  await title('120-english-title');
  await story(logs);
  await waitfor('121-english-boot', 'the boot text', (png) => rows(png, WHITE) >= 8);
  await line('clear', '122-english-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
  const answer = (code) => translation(code, 'language: %1$s (%2$s)\n').replace('%1$s', translation(code, 'English'))
    .replace('%2$s', code).trimEnd();
  await line('language zh_CN', '123-chinese-answer', 'the answer to language zh_CN', (png) => rows(png, WHITE, 1) >= 1);
  await spoken('the Chinese answer', [answer('zh_CN')]);
  const there = await fontsthere();
  if (!there['lang/zh_CN/NotoSansCJK-Subset.otf'] || there['assets/NotoSansCJK-Subset.otf']) {
    throw new Error(`after language zh_CN in an English game, fonts in the game folder: ${within(there)}`);
  }
  // The typed line and the answer, the first two console rows; the prompt below them, where the
  // cursor blinks, is left out.
  const before = await screenshot('123-chinese-answer');
  await letmedia();
  const after = await screenshot('124-chinese-answer-after-media');
  if (!pixelrows(before, 0, 2 * ROW - 1).equals(pixelrows(after, 0, 2 * ROW - 1))) {
    throw new Error('the answer to language zh_CN changed once the later package came: it lacked characters before (see 123 and 124)');
  }
  await line('language ja', '125-japanese-answer', 'the answer to language ja', (png) => rows(png, WHITE, 1) >= 3);
  await spoken('the Japanese answer', [answer('ja')]);
  const japanese = await fontsthere();
  if (!japanese['lang/ja/NotoSansCJKjp-Subset.otf']) throw new Error(`after language ja, fonts in the game folder: ${within(japanese)}`);
  const errors = logs.filter((l) => /Aborted|page error/.test(l));
  if (errors.length) throw new Error(`an English game turned Chinese: ${errors.join('; ')}`);
  seen.push('a Chinese browser: its package brought the Chinese font before the title\'s first frame, and the title ' +
    'stayed the same to the pixel once the package after the title came with its copy (the Japanese face not in it); ' +
    `an English game answered language zh_CN with "${answer('zh_CN')}" in the font its package brought, unchanged once ` +
    `the later package came; language ja brought the Japanese face and answered "${answer('ja')}"`);
  await context.close();
}

// Writes code into proxies.host with the game's editor; unless kept open, Escape saves it.
async function addcode(code, keepopen = false) {
  await line('clear', '52-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
  await line('ee proxies.host', '54-editor', 'the editor', (png) => rows(png, WHITE) >= 2);
  await typed(code, WHITE);
  if (keepopen) return;
  await page.keyboard.down('Escape');
  await until('proxies.host saved by the editor', () => {
    const said = [...document.getElementById('kelvora-speech').children].map((l) => l.textContent);
    return /^saved .*proxies\.host$/.test(said.at(-1) || '');
  });
  await page.keyboard.up('Escape');
}

// The page's message that the game plays in another tab, once it shows ('' until then).
const elsewhere = () => page.evaluate(() => {
  const panel = document.getElementById('elsewhere');
  const button = document.getElementById('playhere');
  return !panel.hidden && panel.getBoundingClientRect().height > 0 && !button.disabled ?
    document.getElementById('elsewheretext').textContent : '';
});

// Two tabs of one browser share its game folder, as two games would share a desktop folder. The
// second tab says the game is open in the first and does not start it; codes the first writes
// stay stored; "Play here" moves the game over once the first has saved (the text its editor
// held included) and the first says where it went, and its own "Play here" brings it back.
// With Web Locks, and with the BroadcastChannel alone as where a page is not a secure one.
async function tabs(browser, url, seen) {
  const cases = [
    { name: 'Web Locks', setup: () => {} },
    { name: 'BroadcastChannel alone',
      setup: () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true }) },
  ];
  for (const c of cases) {
    const shot = c.name.split(' ')[0].toLowerCase();
    const context = await browser.createBrowserContext();
    const first = await newpage(browser, { width: 800, height: 600 }, false, context);
    const one = page;
    await one.evaluateOnNewDocument(c.setup);
    await one.goto(url, { waitUntil: 'load' });
    await title(`60-${shot}-first-title`);
    await story(first.logs);
    await waitfor(`61-${shot}-first-boot`, 'the boot text in the first tab', (png) => rows(png, WHITE) >= 8);

    const second = await newpage(browser, { width: 800, height: 600 }, false, context);
    const two = page;
    await two.evaluateOnNewDocument(c.setup);
    await two.goto(url, { waitUntil: 'load' });
    await until('the second tab\'s message', () => {
      const panel = document.getElementById('elsewhere');
      return !panel.hidden && document.getElementById('elsewheretext').textContent === 'Kelvora is open in another tab.';
    });
    // Given time to start (its program is in), the game still has not.
    await until('the second tab\'s program downloaded', () => performance.getEntriesByType('resource')
      .filter((r) => /kelvora\.([0-9a-f]+\.)?(js|wasm|data)$/.test(r.name) && r.responseEnd > 0).length === 3);
    if ((await elsewhere()) !== 'Kelvora is open in another tab.' || await two.evaluate(() => Module.kelvoraRunning === true)) {
      throw new Error(`${c.name}: the second tab started the game, or hid its message`);
    }
    await screenshot(`62-${shot}-second-elsewhere`);

    // The first tab plays on: a code saved by its editor is stored, and one is left open in it.
    page = one;
    await one.bringToFront();
    await addcode('qaze');
    await saved('lacks the code the first tab saved', (text) => text.includes('\nqaze'), 'apps/homedir/proxies.host');
    await addcode('relay40617kbnvqze', true);

    page = two;
    await two.bringToFront();
    await two.click('#playhere');
    await title(`63-${shot}-second-title`);
    second.logs.length = 0;
    await story(second.logs);
    await waitfor(`64-${shot}-second-boot`, 'the boot text in the second tab', (png) => rows(png, WHITE) >= 8);
    page = one;
    if ((await elsewhere()) !== 'Kelvora moved to another tab.') throw new Error(`${c.name}: the first tab does not say the game moved`);
    // A tab in the background draws nothing, so none can be photographed.
    await one.bringToFront();
    await screenshot(`65-${shot}-first-moved`);
    page = two;
    await two.bringToFront();
    await line('clear', '66-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
    await line('cat proxies.host', `66-${shot}-second-codes`, 'proxies.host printed', (png) => rows(png, WHITE) >= 4);
    await spoken('both codes of the first tab', ['qaze', 'relay40617kbnvqze']);
    // A save here stores this tab's folder, which holds the first tab's codes.
    await line('color 2', `67-${shot}-second-green`, 'green text after color 2', (png) => rows(png, [0, 228, 48]) >= 1);
    await saved('has no green text colour', (text) => text.includes('<color r="0" g="228" b="48"'));
    const codes = await savedin(DB, 'apps/homedir/proxies.host');
    if (!codes.includes('\nqaze\n') || !codes.includes('relay40617kbnvqze')) {
      throw new Error(`${c.name}: proxies.host in IndexedDB after color 2 in the second tab: ${JSON.stringify(codes)}`);
    }
    seen.push(`two tabs (${c.name}): the second said "Kelvora is open in another tab." and did not start; the code ` +
      'the first saved was stored; "Play here" ended the first (it says "Kelvora moved to another tab.") after it ' +
      'saved, the text open in its editor too; the second played with both codes, and color 2 there kept them');

    // And back: the first tab's own "Play here" takes the game again.
    page = one;
    await one.bringToFront();
    first.logs.length = 0;
    await Promise.all([one.waitForNavigation({ waitUntil: 'load' }), one.click('#playhere')]);
    await title(`68-${shot}-first-again`);
    page = two;
    await until('the second tab\'s word that the game moved', () =>
      !document.getElementById('elsewhere').hidden && document.getElementById('elsewheretext').textContent === 'Kelvora moved to another tab.');
    await two.bringToFront();
    await screenshot(`70-${shot}-second-moved`);
    page = one;
    await one.bringToFront();
    await story(first.logs);
    await waitfor(`69-${shot}-first-green`, 'the green boot text in the first tab again', (png) => rows(png, [0, 228, 48]) >= 8);
    const errors = [...first.logs, ...second.logs].filter((l) => /Aborted|page error/.test(l));
    if (errors.length) throw new Error(`${c.name}: ${errors.join('; ')}`);
    seen.push(`two tabs (${c.name}): the first tab's "Play here" took the game back, green from the second's save, and the second says it moved`);
    await context.close();
  }
}

// The story to its end, as the desktop playthrough plays it: the sites in order, the codes
// written with the editor, then the last site. The cutscene's frames come from the package that
// follows the title; the credits are said and drawn, and Escape ends the game.
async function ending(browser, url, seen) {
  const { context, logs } = await newpage(browser, { width: 800, height: 600 });
  await page.goto(url, { waitUntil: 'load' });
  await title('50-title');
  await story(logs);
  await waitfor('51-boot', 'the boot text', (png) => rows(png, WHITE) >= 8);
  const visit = async (site) => {
    await line('clear', '52-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
    await line(`browser ${site}`, `53-${site}`, `the page ${site}`, (png) => rows(png, WHITE) >= 5);
    await hold('Escape', `53-${site}-closed`, 'the console again', (png) => rows(png, WHITE) <= 3);
  };
  await visit('greywire.net');
  await visit('mothlight.org');
  await addcode('qaze');
  await visit('deadletter.net');
  await addcode('relay40617kbnvqze');
  await visit('nullharbor.org');
  await addcode('tqelvrom');
  await visit('quietroom.net');
  await addcode('zopkefnartcubyleg');
  await line('clear', '52-cleared', 'a cleared console', (png) => rows(png, WHITE, 1) === 0);
  // A frame of the cutscene: the lit blue screen of the monitor.
  const lit = (png) => {
    let n = 0;
    for (let i = 0; i < png.data.length; i += 4) if (png.data[i + 2] >= 180 && png.data[i] < 160) n++;
    return n > png.width * png.height * 0.02;
  };
  await line('browser kelvora.onion', '55-cutscene', 'a frame of the cutscene', lit);
  await until('the credits said', () =>
    [...document.getElementById('kelvora-speech').children].some((l) => l.textContent === 'DEVELOPED By QUARLEN'), undefined, 60);
  await waitfor('56-credits', 'the credits drawn', (png) => rows(png, WHITE, 0, 2) >= 1 && !lit(png));
  await hold('Escape', '57-ended', 'the end of the game', () => true, 5);
  await until('the offer to start again after the credits', () => !document.getElementById('ended').hidden);
  const errors = logs.filter((l) => /Aborted|page error/.test(l));
  if (errors.length) throw new Error(`the ending: ${errors.join('; ')}`);
  seen.push('the story played to its end: five sites and four codes, the cutscene\'s frames from the later package, the credits said and drawn, Escape ended the game');
  await context.close();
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
  const parts = {
    desktop: () => desktop(browser, url, seen),
    phone: () => phone(browser, url, seen),
    typing: () => typing(browser, url, seen),
    without: () => without(browser, url, seen),
    ending: () => ending(browser, url, seen),
    tabs: () => tabs(browser, url, seen),
    start: () => start(browser, url, server, seen),
    offline: () => offline(browser, url, server, seen),
    update: () => update(browser, url, server, webdir, seen),
    idle: () => idle(browser, url, seen),
    languages: () => languages(browser, url, server, seen),
  };
  const only = (process.env.SMOKE_ONLY || '').split(',').filter(Boolean);
  try {
    const unknown = only.filter((name) => !parts[name]);
    if (unknown.length) throw new Error(`SMOKE_ONLY: no part ${unknown.join(', ')}`);
    for (const [name, run] of Object.entries(parts)) if (!only.length || only.includes(name)) await run();
    for (const s of seen) console.log(`web smoke: ${s}`);
    console.log(`web smoke: PASS (screenshots in ${shotdir})`);
  } catch (e) {
    for (const s of seen) console.log(`web smoke: ${s}`);
    console.error(`web smoke: FAIL: ${e.message}`);
    console.error(`web smoke: the page's last lines:\n  ${pagelog.slice(-15).join('\n  ')}`);
    process.exitCode = 1;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

await main();
