// The browser tests' harness: a static file server for the page on 127.0.0.1, Debian's chromium in
// headless mode through puppeteer-core (no browser download), phone viewports with touch, and the
// page's hooks (objects by scene path, design points, game time, trace lines).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(process.env.VELMORA_NPM_DIR ? path.resolve(process.env.VELMORA_NPM_DIR, "package.json") : import.meta.url);
const puppeteer = require("puppeteer-core");

export const PHONES = {
  tall: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  small: { width: 360, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
};

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

/// Serves `dir` as plain static files (no special headers); resolves to { url, close }.
export function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(root, name === "/" ? "index.html" : name);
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
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

export async function launch() {
  const args = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--autoplay-policy=no-user-gesture-required",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows"];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: process.env.VELMORA_CHROMIUM || "/usr/bin/chromium", headless: true, args });
}

/// A page of a fresh browser context (its own IndexedDB) at a phone viewport; console lines are kept.
export async function open(browser, url, phone, context) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  page.velmoraConsole = [];
  page.on("console", (m) => page.velmoraConsole.push(m.text()));
  page.on("pageerror", (e) => page.velmoraConsole.push("page error: " + e.message));
  await page.setViewport(phone);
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

/// A finger's drag, one move per animation frame over `seconds`.
export async function drag(page, from, to, seconds = 0.3) {
  await page.touchscreen.touchStart(from.x, from.y);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  const start = Date.now();
  for (;;) {
    const u = Math.min(1, (Date.now() - start) / (seconds * 1000));
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * u);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    if (u >= 1) break;
  }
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
