// The web build's figures: the page's transfer size (gzip), navigation to level 1 drawn in headless
// chromium against the native start-up in the same run, and the frame cost in the page during the
// pass celebration. Run by tools/web/figures.sh.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { spawnSync } from "node:child_process";
import * as h from "../../tests/web/harness.mjs";

const pageDir = process.env.VELMORA_PAGE_DIR;
const rounds = Number(process.env.VELMORA_ROUNDS || 5);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

let raw = 0, gz = 0;
for (const name of fs.readdirSync(pageDir)) {
  const file = path.join(pageDir, name);
  // The build's own files and the compressed copies beside the page's are not the page.
  if (!fs.statSync(file).isFile() || name.startsWith("cmake") || /\.(gz|br)$/.test(name)) continue;
  const bytes = fs.readFileSync(file);
  raw += bytes.length;
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  gz += packed;
  console.log(`  ${name}: ${(bytes.length / 1e6).toFixed(2)} MB, gzip ${(packed / 1e6).toFixed(2)} MB`);
}
console.log(`page transfer: ${(raw / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB`);

// In the page, before its scripts: the times main has returned, the first frame is done (and what
// it cost), and the first animation frame after the level is under the scene's level container.
function watchStart() {
  const watch = () => {
    try {
      if (window.Module && Module.calledRun) {
        if (!window.velmoraMainAt) window.velmoraMainAt = performance.now();
        if (!window.velmoraFirstAt && Module.ccall("velmora_page_frames", "number", [], []) >= 1) {
          window.velmoraFirstAt = performance.now();
          window.velmoraFirstMs = Module.ccall("velmora_page_frame_ms", "number", ["number"], [1]);
        }
        const q = JSON.parse(Module.ccall("velmora_page_query", "string", ["string"], ["Game/UIGameMain/GameMainScene"]));
        if (q.children && q.children.length) {
          requestAnimationFrame(() => { window.velmoraLevelAt = performance.now(); });
          return;
        }
      }
    } catch (e) {}
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

const server = await h.serve(pageDir);
const browser = await h.launch();
const page_ms = [], native_ms = [], main_ms = [], first_ms = [], firstCost_ms = [], revisit_ms = [];
for (let i = 0; i < rounds; i++) {
  // Native: the game's start path to level 1's first frame drawn (bench/startup), a new player.
  const data = fs.mkdtempSync("/tmp/velmora-figures-");
  const t0 = BigInt(Date.now()) * 1000n;
  const r = spawnSync(process.env.VELMORA_STARTUP, ["--resources", path.join(process.env.VELMORA_SOURCE_DIR, "resources"),
    "--data-dir", data], { encoding: "utf8", env: { ...process.env, VELMORA_T0_US: String(t0), SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy" } });
  fs.rmSync(data, { recursive: true });
  const m = / ms=([0-9.]+)/.exec(r.stdout);
  if (m) native_ms.push(Number(m[1]));
  // The page: a new visitor; from the start of navigation to the first animation frame after the
  // level is under the scene's level container.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(watchStart);
  await page.setViewport(h.PHONES.tall);
  await page.goto(server.url, { waitUntil: "load" });
  page_ms.push(await h.waitFor("level 1", () => page.evaluate(() => window.velmoraLevelAt), 60));
  main_ms.push(await page.evaluate(() => window.velmoraMainAt));
  first_ms.push(await page.evaluate(() => window.velmoraFirstAt));
  firstCost_ms.push(await page.evaluate(() => window.velmoraFirstMs));
  // The same visitor again: the progress and the renderer's raster cache come back from IndexedDB.
  await h.waitGame(page, 1.5);
  await page.evaluate(() => new Promise((done) => { Module.velmoraSync(); setTimeout(done, 1500); }));
  await page.reload({ waitUntil: "load" });
  revisit_ms.push(await h.waitFor("level 1 again", () => page.evaluate(() => window.velmoraLevelAt), 60));
  await context.close();
}
const nav = median(page_ms), native = median(native_ms);
console.log(`navigation to level 1 drawn: median ${nav.toFixed(0)} ms of ${rounds} (${page_ms.map((v) => v.toFixed(0)).join(", ")})`);
console.log(`  main has returned (download, wasm compile, IndexedDB load, the window, the scene): median ${median(main_ms).toFixed(0)} ms; ` +
  `the first frame done ${median(first_ms).toFixed(0)} ms (it cost ${median(firstCost_ms).toFixed(0)} ms); then 0.2 s of game time until the level comes`);
console.log(`the same visitor again (raster cache and progress from IndexedDB): median ${median(revisit_ms).toFixed(0)} ms (${revisit_ms.map((v) => v.toFixed(0)).join(", ")})`);
console.log(`native start-up to level 1 drawn: median ${native.toFixed(0)} ms (${native_ms.map((v) => v.toFixed(0)).join(", ")})`);
console.log(`ratio page / native: ${(nav / native).toFixed(1)}`);

// The pass celebration: level 1 solved with a touch; the frames of the 1.5 s after the right mark.
const { page, context } = await h.open(browser, server.url, h.PHONES.tall);
await h.waitForLevel(page, 1);
await h.waitGame(page, 1);
const idle = await page.evaluate(() => Module.ccall("velmora_page_frame_ms", "number", ["number"], [60]));
await h.tap(page, await h.pointOf(page, "Game/UIGameMain/GameMainScene/Level00001/ImgStar"));
await h.waitFor("the right mark", async () => (await h.query(page, h.PATHS.rightMark)).active, 10);
const samples = [];
const f0 = await page.evaluate(() => Module.ccall("velmora_page_frames", "number", [], []));
const t1 = Date.now();
while (Date.now() - t1 < 3000) {
  await h.waitGame(page, 0.5);
  samples.push(await page.evaluate(() => Module.ccall("velmora_page_frame_ms", "number", ["number"], [30])));
}
const frames = (await page.evaluate(() => Module.ccall("velmora_page_frames", "number", [], []))) - f0;
console.log(`frame cost in the page (the step, mean of 30-frame windows): idle level 1 ${idle.toFixed(2)} ms; ` +
  `pass celebration ${samples.map((v) => v.toFixed(2)).join(", ")} ms; ${(frames / ((Date.now() - t1) / 1000)).toFixed(0)} frames/s`);
await context.close();
await browser.close();
server.close();
