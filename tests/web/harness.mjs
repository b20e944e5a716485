// The browser tests' harness: a static file server for the page on 127.0.0.1, Debian's chromium in
// headless mode through puppeteer-core (no browser download), phone viewports with touch, and the
// page's hooks (objects by scene path, design points, game time, trace lines).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { before, after } from "node:test";

const require = createRequire(process.env.VELMORA_NPM_DIR ? path.resolve(process.env.VELMORA_NPM_DIR, "package.json") : import.meta.url);
const puppeteer = require("puppeteer-core");

export const PHONES = {
  tall: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  small: { width: 360, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
};

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png",
};

/// Serves `dir` as plain static files (no special headers); resolves to { url, close, setDir, requests }.
/// `options.prefix`: the folder the page is served from ("/" by default; "/games/velmora/" for a
/// sub-path). `options.answer(name, req, res)`: called first for each file name; it may answer
/// itself (returning true) or wait (a promise) before the file is served. `requests` lists the
/// names asked for; `setDir` serves another folder from then on; `close` ends every connection.
export function serve(dir, options = {}) {
  let root = path.resolve(dir);
  const prefix = options.prefix || "/";
  const requests = [];
  const server = http.createServer(async (req, res) => {
    const pathname = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const name = pathname.startsWith(prefix) ? pathname.slice(prefix.length) || "index.html" : null;
    requests.push(name);
    if (name !== null && options.answer && (await options.answer(name, req, res))) return;
    const file = name === null ? "" : path.join(root, name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end("not found");
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}${prefix}`,
        requests,
        setDir: (other) => { root = path.resolve(other); },
        close: () => new Promise((done) => { server.close(done); server.closeAllConnections(); }),
      });
    });
  });
}

export async function launch() {
  const args = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--autoplay-policy=no-user-gesture-required",
    "--disable-background-timer-throttling", "--lang=zh-CN", "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows"];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: process.env.VELMORA_CHROMIUM || "/usr/bin/chromium", headless: true, args });
}

/// For a test file: serves `dir` and launches the browser before its tests, ends both after them.
/// The returned object holds `server` and `browser` once the tests run.
export function servePageAndBrowser(dir) {
  const session = {};
  before(async () => {
    session.server = await serve(dir);
    session.browser = await launch();
  });
  after(async () => {
    await session.browser?.close();
    session.server?.close();
  });
  return session;
}

/// A page of a fresh browser context (its own IndexedDB) at a phone viewport; console lines are kept.
/// `language` ("zh", "en"): the phone's preferred language as the page reads it (navigator.languages);
/// without it, the browser's own (English in headless chromium).
export async function open(browser, url, phone, context, language) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  page.velmoraConsole = [];
  page.on("console", (m) => page.velmoraConsole.push(m.text()));
  page.on("pageerror", (e) => page.velmoraConsole.push("page error: " + e.message));
  await page.setViewport(phone);
  if (language) {
    await page.evaluateOnNewDocument((l) => {
      Object.defineProperty(navigator, "languages", { get: () => [l] });
      Object.defineProperty(navigator, "language", { get: () => l });
    }, language);
  }
  // A phone in China (dates and numbers); the game's language follows navigator.languages instead.
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setLocaleOverride", { locale: "zh-CN" });
  await page.goto(url + "?trace", { waitUntil: "load" });
  return { page, context: ctx };
}

export async function query(page, objectPath) {
  return page.evaluate((p) => {
    if (!window.Module || !Module.calledRun) return { active: false, why: "not started" };
    return JSON.parse(Module.ccall("velmora_page_query", "string", ["string"], [p]));
  }, objectPath);
}

export async function gameTime(page) {
  return page.evaluate(() => (window.Module && Module.calledRun ? Module.ccall("velmora_page_time", "number", [], []) : -1));
}

export async function designPoint(page, x, y) {
  return page.evaluate((a, b) => JSON.parse(Module.ccall("velmora_page_design_point", "string", ["number", "number"], [a, b])), x, y);
}

/// Every shown text that does not fit its box as the page lays it out: [{path, text, ...}].
export async function overflowingTexts(page) {
  return page.evaluate(() => JSON.parse(Module.ccall("velmora_page_overflowing_texts", "string", [], [])));
}

export async function traceLines(page) {
  return page.evaluate(() => {
    try {
      return Module.FS.readFile("/trace.txt", { encoding: "utf8" }).split("\n").filter((l) => l);
    } catch (e) {
      return [];
    }
  });
}

/// Polls `probe` (async, returns a truthy value when done) every 50 ms of real time; throws after
/// `seconds` naming `what`.
export async function waitFor(what, probe, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/// Waits until the page's service worker is active and controls the page.
export async function workerReady(page, seconds) {
  await waitFor("the service worker in control", () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return Boolean(navigator.serviceWorker.controller && registration && registration.active && registration.active.state === "activated");
  }), seconds);
}

/// Waits for `seconds` of game time (the page's clock, which stops while the page is paused).
export async function waitGame(page, seconds) {
  const from = await gameTime(page);
  await waitFor(`${seconds} s of game time`, async () => (await gameTime(page)) >= from + seconds, seconds * 4 + 10);
}

export async function pointOf(page, objectPath) {
  const q = await query(page, objectPath);
  if (!q.active) throw new Error(`no active object ${objectPath}${q.why ? ": " + q.why : ""}`);
  if (!q.point) throw new Error(`${objectPath} is off screen`);
  return q.point;
}

/// A finger's tap: a real touch start and end at a CSS point, a frame apart.
export async function tap(page, p) {
  await page.touchscreen.touchStart(p.x, p.y);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  await page.touchscreen.touchEnd();
}

/// A finger's drag, one move per animation frame, a frame for each 1/60 s of `seconds` as the native
/// runner's drag: counted in frames, not in wall time, so that a slow machine's long frames do not turn
/// it into a few big jumps (a window grabbed after a jump keeps the jump as its offset).
export async function drag(page, from, to, seconds = 0.3) {
  await page.touchscreen.touchStart(from.x, from.y);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  const steps = Math.max(1, Math.round(seconds * 60));
  for (let i = 1; i <= steps; i++) {
    const u = i / steps;
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * u);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
  // The finger rests a frame at the end, as the native runner's drag does, before it lifts.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));
  await page.touchscreen.touchEnd();
}

/// The words of a script line, as the native runner splits them (quotes, # comments).
export function words(line) {
  const out = [];
  const re = /"([^"]*)"|(\S+)/g;
  let m;
  while ((m = re.exec(line))) {
    if (m[2] && m[2].startsWith("#")) break;
    out.push(m[1] !== undefined ? m[1] : m[2]);
  }
  return out;
}

/// Plays one of the shipped solutions with real touches: the native runner's commands, where X Y are
/// points of the 640 × 960 design screen.
export async function playSolution(page, text) {
  for (const line of text.split("\n")) {
    const w = words(line);
    if (w.length === 0) continue;
    const [command, ...args] = w;
    const seconds = (i) => (args.length > i ? Number(args[i]) : 0.3);
    if (command === "wait") {
      await waitGame(page, Number(args[0]));
    } else if (command === "tap-object") {
      await tap(page, await pointOf(page, args[0]));
    } else if (command === "drag-object") {
      const from = await pointOf(page, args[0]);
      if (args.length >= 3 && !isNaN(Number(args[1]))) {
        await drag(page, from, await designPoint(page, Number(args[1]), Number(args[2])), seconds(3));
      } else {
        await drag(page, from, await pointOf(page, args[1]), seconds(2));
      }
    } else if (command === "drag") {
      const a = args.map(Number);
      await drag(page, await designPoint(page, a[0], a[1]), await designPoint(page, a[2], a[3]), seconds(4));
    } else if (command === "tap") {
      await tap(page, await designPoint(page, Number(args[0]), Number(args[1])));
    } else {
      throw new Error(`the page's player has no command ${command} (line "${line}")`);
    }
  }
}

export const PATHS = {
  label: "Game/UIGameMain/TopBar/TxtLevel",
  levels: "Game/UIGameMain/GameMainScene",
  rightMark: "Game/UIGameMain/TipCorrect",
  next: "Game/UIGameMain/PassView/BtnNext",
  help: "Game/UIGameMain/BottomBar/BtnHelp",
  tips: "Game/UIGameMain/BottomBar/BtnTips",
  consent: "Game/UIGameMain/Consent",
  agree: "Game/UIGameMain/Consent/View/Panel/BtnAgree",
  advert: "AdOverlay",
  advertClose: "AdOverlay/BtnClose",
};

/// Waits for level `n` ("关卡 n") with its instance on screen; agrees to the privacy panel of a new
/// player on the way. Returns the level's template name ("Level00001").
export async function waitForLevel(page, n, seconds = 30) {
  return waitFor(`level ${n}`, async () => {
    const consent = await query(page, PATHS.agree);
    if (consent.active && consent.point) {
      await tap(page, consent.point);
      return false;
    }
    const label = await query(page, PATHS.label);
    const levels = await query(page, PATHS.levels);
    return (label.text === `关卡 ${n}` || label.text === `Level ${n}`) && levels.children && levels.children.length ? levels.children[0] : false;
  }, seconds);
}

/// A full-screen advert on screen is closed as a player would once its countdown allows:
/// "closed" when it was, "showing" while it counts down, "" when there is none.
export async function closeAdvert(page) {
  const advert = await query(page, PATHS.advertClose);
  if (!advert.active || !advert.point) return "";
  const label = await query(page, PATHS.advertClose + "/Label");
  if (!label.text || !/^(关闭|Close)/.test(label.text)) return "showing";
  await tap(page, advert.point);
  await waitFor("the advert to close", async () => !(await query(page, PATHS.advertClose)).active, 10);
  return "closed";
}

/// After the right mark: the pass decision, an interstitial every third pass (closed as a player
/// would once its countdown allows), then the next-level button, pressed once it has popped in.
export async function passToNext(page, seconds = 60) {
  let adverts = 0;
  const next = await waitFor("the next-level button", async () => {
    const advert = await closeAdvert(page);
    if (advert) {
      adverts += advert === "closed";
      return false;
    }
    const q = await query(page, PATHS.next);
    return q.active && q.point ? q : false;
  }, seconds);
  await waitGame(page, 0.8);
  await tap(page, (await query(page, PATHS.next)).point || next.point);
  return adverts;
}

/// Pixels of a PNG screenshot (8-bit RGB or RGBA, as Chromium writes them): { width, height, rgba }.
export async function decodePng(buffer) {
  const zlib = await import("node:zlib");
  let at = 8, width = 0, height = 0, colorType = 0;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at), type = buffer.toString("ascii", at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      colorType = data[9];
    } else if (type === "IDAT") {
      idat.push(data);
    }
    at += 12 + length;
  }
  const channels = colorType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, rgba = new Uint8Array(width * height * 4);
  const prev = new Uint8Array(stride), line = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x], a = x >= channels ? line[x - channels] : 0, b = prev[x];
      const c = x >= channels ? prev[x - channels] : 0;
      let out = v;
      if (filter === 1) out = v + a;
      else if (filter === 2) out = v + b;
      else if (filter === 3) out = v + ((a + b) >> 1);
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        out = v + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
      line[x] = out & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) rgba[(y * width + x) * 4 + k] = line[x * channels + k];
      rgba[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev.set(line);
  }
  return { width, height, rgba };
}
