// Smoke test of the web build in Debian's headless Chromium: serves the build on 127.0.0.1,
// plays the first minutes (title, boot, ls, a page, exit), starts again from the page's offer and
// checks that the saved colours came back from IndexedDB and that saves of the old database move
// over; checks what a screen reader gets (the canvas as an application named Kelvora, and the
// live region holding what ls and a page printed, in the browser's accessibility tree too), the
// page itself (loading bar, favicon, the keys kept from the browser, fullscreen and back), a
// phone with touch (the hidden text field, the Esc button) and the browsers that keep no saves
// or have no WebGL, and two tabs of one browser, of which only one plays at a time. Waits for
// what the canvas or the page shows, never for a fixed time.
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

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png' };
const DB = 'kelvora-game-folder';  // the game's own IndexedDB database
const OLDDB = '/game';             // the database of earlier versions

function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    // A page of the same address without the game, for work on its databases.
    if (name === '/no-game') {
      res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><title>no game</title>');
      return;
    }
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

// How many console rows (rows rows of the game's picture at a time) hold a bright pixel: text in
// a picture scaled to the canvas's size, where no pixel keeps its exact colour.
function brightrows(png, rows = 1) {
  const rowheight = (ROW * rows * png.width) / 800;
  let count = 0;
  for (let row = 0; row * rowheight < png.height; row++) {
    search: for (let y = Math.floor(row * rowheight); y < Math.min(Math.floor((row + 1) * rowheight), png.height); y++) {
      for (let x = 0; x < png.width; x++) {
        const i = (y * png.width + x) * 4;
        if (png.data[i] + png.data[i + 1] + png.data[i + 2] > 3 * 150) {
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
  seen.push(`exit saved save.xml into IndexedDB "${DB}" with the red text colour`);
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
    const s = Math.min(innerWidth / 800, innerHeight / 600);
    // The picture keeps its proportions and meets the screen's edges on its longer side.
    const meets = Math.abs(r.width - screen.width) <= 1 || Math.abs(r.height - screen.height) <= 1;
    // ...drawn with as many pixels as it covers.
    const c = document.getElementById('canvas');
    const drawn = Math.abs(c.width - r.width) <= 1 && Math.abs(c.height - r.height) <= 1;
    return !!document.fullscreenElement && meets && drawn && Math.abs(r.width - 800 * s) <= 1 && Math.abs(r.height - 600 * s) <= 1;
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

// A phone: 390 x 844 with touch. The STORY tap boots, the hidden text field takes what the
// on-screen keyboard types (characters, Backspace, Enter) and the Esc button closes a page.
async function phone(browser, url, seen) {
  const { context, logs } = await newpage(browser, { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await page.goto(url, { waitUntil: 'load' });
  const [w, h] = await cssize();
  if (w !== 390 || Math.abs(h - 292) > 1) throw new Error(`the canvas is ${w}x${h} on a 390 wide phone`);
  // The loading bar's text is bright too and lies over the canvas: the game must be running.
  await until('the game running on the phone', () => !!window.Module && Module.kelvoraRunning === true);
  await waitfor('20-phone-title', 'the title on the phone', (png) => brightrows(png, 2) >= 2);
  if (!(await shown('#touchkeys'))) throw new Error('no row of touch keys');

  const box = await (await page.$('#canvas')).boundingBox();
  // A finger stays down for a few frames; it is held until the boot has run.
  await page.touchscreen.touchStart(box.x + (400 * w) / 800, box.y + (270 * w) / 800);
  const end = Date.now() + 60000;
  while (!logs.some((l) => l.trim() === digest)) {
    if (Date.now() > end) throw new Error(`no boot after tapping STORY: ${logs.slice(-5).join(' | ')}`);
    await pause(200);
  }
  await page.touchscreen.touchEnd();
  if (!(await page.evaluate(() => document.activeElement === document.getElementById('typing')))) {
    throw new Error('tapping the game did not give the text field the focus (no on-screen keyboard)');
  }
  await waitfor('21-phone-boot', 'the boot text on the phone', (png) => brightrows(png) >= 8);
  // The canvas has as many pixels as it covers on the phone's screen, so the text is drawn sharp.
  const pixels = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height, devicePixelRatio];
  });
  if (pixels[0] !== Math.round(w * pixels[2]) || pixels[1] !== Math.round(h * pixels[2])) {
    throw new Error(`the canvas draws ${pixels[0]}x${pixels[1]} pixels for ${w}x${h} at ${pixels[2]} pixels a point`);
  }
  seen.push(`phone: canvas ${w}x${h} drawn at ${pixels[0]}x${pixels[1]} pixels, tapping STORY booted and gave the hidden text field the focus`);

  // What an on-screen keyboard sends: text without key events, deletions, a line break.
  const keyboard = async (text) => page.keyboard.sendCharacter(text);
  await keyboard('clearx');
  await page.evaluate(() => document.execCommand('delete'));
  await keyboard('\n');
  await waitfor('22-phone-cleared', 'a console cleared from the on-screen keyboard', (png) => brightrows(png) <= 1);
  await keyboard('ls');
  await keyboard('\n');
  await waitfor('23-phone-ls', 'ls on the phone', (png) => brightrows(png) >= 1 + homeentries);
  await keyboard('clear\n');
  await waitfor('24-phone-cleared', 'clear on the phone', (png) => brightrows(png) <= 1);
  await keyboard('browser greywire.net\n');
  await waitfor('25-phone-page', 'the greywire.net page on the phone', (png) => brightrows(png) >= 15);
  await page.tap('#touchkeys button[data-code="Escape"]');
  await waitfor('26-phone-closed', 'the console after the Esc button', (png) => brightrows(png) <= 3);
  seen.push('phone: typed "clearx", Backspace, Enter, then ls and a page from the hidden field; the Esc button closed the page');

  // No on-screen keyboard has Ctrl: the text size has buttons of its own.
  const textscale = (want) => saved(`has no text size ${want}`, (text) => text.includes(`<textscale value="${want}"/>`));
  await page.tap('#touchkeys button[data-code="Equal"]');
  await page.tap('#touchkeys button[data-code="Equal"]');
  await textscale(150);
  await keyboard('clear\n');
  await waitfor('27-phone-cleared', 'clear on the phone', (png) => brightrows(png, 1.5) <= 1);
  await keyboard('ls\n');
  await waitfor('28-phone-larger', 'ls in larger text', (png) => brightrows(png, 1.5) >= 1 + homeentries);
  await page.tap('#touchkeys button[data-code="Minus"]');
  await textscale(125);
  seen.push('phone: the A+ button twice made the text 150 % (saved, ls drawn in rows of 36), A- took it to 125 %');

  // An on-screen keyboard open over the lower part of the screen (as the viewport tag asks, the
  // page is laid out in what is left): the game and its keys stay above it, drawn sharp.
  await page.setViewport({ width: 390, height: 480, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await until('the game and its keys above the keyboard', () => {
    const c = document.getElementById('canvas').getBoundingClientRect();
    const k = document.getElementById('touchkeys').getBoundingClientRect();
    const canvas = document.getElementById('canvas');
    return k.bottom <= innerHeight + 0.5 && c.bottom <= k.top + 0.5 && c.top >= 0 && c.height > 100 &&
      canvas.width === Math.round(c.width * devicePixelRatio);
  });
  const above = await cssize();
  await waitfor('29-phone-keyboard', 'the console above the keyboard', (png) => brightrows(png, 1.25) >= 2);
  seen.push(`phone with the on-screen keyboard open (390x480 left): the canvas ${above.join('x')} and the keys stay above it`);
  const errors = logs.filter((l) => l.startsWith('page error'));
  if (errors.length) throw new Error(errors.join('; '));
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
      if (request.url().endsWith('/kelvora-media.data')) held = request;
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

// How long a player on a 20 Mbit/s line with 40 ms latency waits for the title: from the
// navigation to the first screenshot that shows it, nothing cached. Printed, not judged: the
// machine running this may be busy with other work.
async function loadtime(browser, url, seen) {
  const { context } = await newpage(browser, { width: 800, height: 600 });
  await page.setCacheEnabled(false);
  await page.emulateNetworkConditions({ download: 20e6 / 8, upload: 20e6 / 8, latency: 40 });
  const start = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  const loaded = Date.now() - start;
  // No pause between screenshots here: each one is a step of the measurement.
  let before = loaded;
  while (rows(await screenshot('40-title-throttled'), WHITE, 2, 7) < 2) {
    before = Date.now() - start;
    if (before > 60000) throw new Error('no title within a minute at 20 Mbit/s (see 40-title-throttled.png)');
  }
  const titled = Date.now() - start;
  // When the last of the game's downloads ended, by the page's own clock from the navigation.
  const downloaded = await page.evaluate(() => Math.max(...performance.getEntriesByType('resource')
    .filter((r) => /kelvora\.(js|wasm|data)$/.test(r.name)).map((r) => r.responseEnd)));
  // The music and the ending's frames follow while the title shows.
  await until('the music and the ending\'s frames at 20 Mbit/s', () => Module.kelvoraMediaDone === true, undefined, 120);
  const media = await page.evaluate(() => Math.max(...performance.getEntriesByType('resource')
    .filter((r) => /kelvora-media\.(js|data)$/.test(r.name)).map((r) => r.responseEnd)));
  const drawn = await page.evaluate(() => Module.kelvoraFirstFrame);
  const s = (ms) => (ms / 1000).toFixed(2);
  seen.push(`at 20 Mbit/s and 40 ms latency, nothing cached, the title was on screen ${s(titled)} s after the ` +
    `navigation (not yet at ${s(before)} s; the game drew it at ${s(drawn)} s by the page's clock; the page's load ` +
    `event at ${s(loaded)} s, the game's downloads done at ${s(downloaded)} s; target 3.5 s); the music and the ` +
    `ending's frames were in at ${s(media)} s`);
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
      .filter((r) => /kelvora\.(js|wasm|data)$/.test(r.name) && r.responseEnd > 0).length === 3);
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
  try {
    await desktop(browser, url, seen);
    await phone(browser, url, seen);
    await without(browser, url, seen);
    await ending(browser, url, seen);
    await tabs(browser, url, seen);
    await loadtime(browser, url, seen);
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
