// The page on a phone's network, as web performance audits profile a mobile visitor: CPU 4 x slower,
// 150 ms round trip, 1.6 Mbps down, 750 kbps up, files from tools/web/serve.py (gzip, ETags), 390 x
// 844 at pixel ratio 3 with touch, in Debian's headless chromium over CDP. Medians of
// VELMORA_ROUNDS (3 or more). Run by tools/web/phone.sh; the figures go to docs/quality.md.
import fs from "node:fs";
import path from "node:path";
import { spawn } from "node:child_process";
import * as h from "../../tests/web/harness.mjs";

const pageDir = process.env.VELMORA_PAGE_DIR;
const rounds = Math.max(3, Number(process.env.VELMORA_ROUNDS || 3));
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const PROFILE = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

/// tools/web/serve.py on a free port: { url, stop }.
async function serveGzip() {
  const child = spawn("/usr/bin/python3", [path.join(process.env.VELMORA_SOURCE_DIR, "tools/web/serve.py"), pageDir, "0"],
    { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      const m = /(http:\/\/\S+\/)/.exec(String(d));
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error(`serve.py ended (${code})`)));
  });
  return { url, stop: () => new Promise((done) => { child.once("exit", done); child.kill(); }) };
}

// In the page before its scripts: when the game's first frame is drawn (after the frame in which
// the game counted it, so it is on screen), and the loading screen's first paint.
function watchFirstFrame() {
  const watch = () => {
    try {
      if (window.Module && Module.calledRun && Module._velmora_page_frames() >= 1) {
        requestAnimationFrame(() => { window.velmoraFirstFrameAt = performance.now(); });
        return;
      }
    } catch (e) {}
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

/// Opens `url` in `page` on the profile and waits for the game's first frame: { first, fcp, bytes },
/// bytes being what came over the wire (headers and compressed bodies) until then.
async function visit(page, cdp, url, network = PROFILE) {
  let bytes = 0, counting = true;
  const finished = (e) => { if (counting) bytes += e.encodedDataLength; };
  cdp.on("Network.loadingFinished", finished);
  await cdp.send("Network.emulateNetworkConditions", network);
  await page.goto(url, { waitUntil: "domcontentloaded", timeout: 120000 });
  const first = await h.waitFor("the game's first frame", () => page.evaluate(() => window.velmoraFirstFrameAt), 120);
  counting = false;
  cdp.off("Network.loadingFinished", finished);
  const fcp = await page.evaluate(() => (performance.getEntriesByName("first-contentful-paint")[0] || {}).startTime || -1);
  const marks = await page.evaluate(() => Object.fromEntries(performance.getEntriesByType("mark")
    .filter((m) => m.name.startsWith("velmora-")).map((m) => [m.name.slice(8), m.startTime])));
  return { first, fcp, bytes, marks };
}

async function phonePage(context) {
  const page = await context.newPage();
  await page.setViewport(h.PHONES.tall);
  await page.evaluateOnNewDocument(watchFirstFrame);
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setExtraHTTPHeaders", { headers: { "Accept-Encoding": "gzip, deflate" } });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  return { page, cdp };
}

let gz = 0, raw = 0;
const sizes = [];
for (const name of fs.readdirSync(pageDir, { recursive: true })) {
  const file = path.join(pageDir, name);
  if (!fs.statSync(file).isFile() || /CMakeFiles|cmake_install|\.(gz|br)$/.test(name)) continue;
  const size = fs.statSync(file).size;
  const packed = fs.existsSync(file + ".gz") ? fs.statSync(file + ".gz").size : size;
  raw += size;
  gz += packed;
  sizes.push(`${name} ${(packed / 1e6).toFixed(3)}`);
}

const browser = await h.launch();
const result = { first: [], fcp: [], before: [], again: [], offline: [], steps: {} };
// Where a start's time goes: the medians of each step's time since navigation.
const steps = (kind, marks) => {
  for (const [name, at] of Object.entries(marks)) (result.steps[`${kind} ${name}`] ||= []).push(at);
};
for (let i = 0; i < rounds; i++) {
  const server = await serveGzip();
  const context = await browser.createBrowserContext();
  const { page, cdp } = await phonePage(context);
  const fresh = await visit(page, cdp, server.url);
  result.first.push(fresh.first);
  result.fcp.push(fresh.fcp);
  result.before.push(fresh.bytes);
  steps("new", fresh.marks);
  await h.workerReady(page, 120);
  // The game's progress and raster cache are written as it plays; a returning visitor played a little.
  await h.waitGame(page, 2);
  await page.evaluate(() => new Promise((done) => { Module.velmoraSync(); setTimeout(done, 1500); }));
  const again = await visit(page, cdp, server.url);
  result.again.push(again.first);
  steps("returning", { ...again.marks, "first frame": again.first });
  await server.stop();
  result.offline.push((await visit(page, cdp, server.url, { ...PROFILE, offline: true })).first);
  await context.close();
}

// Chromium installs nothing from a fresh context ("in-incognito"): the check runs in the browser's own.
const server = await serveGzip();
const own = await phonePage(browser.defaultBrowserContext());
await visit(own.page, own.cdp, server.url);
await h.workerReady(own.page, 120);
const { installabilityErrors } = await own.cdp.send("Page.getInstallabilityErrors");
await own.page.close();
await server.stop();
await browser.close();

const list = (v) => v.map((x) => x.toFixed(0)).join(" / ");
console.log(`page files, gzip where it is smaller: ${sizes.join(", ")} MB`);
console.log(`page: ${(raw / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB; over the wire before the first frame (gzip, headers): median ${(median(result.before) / 1e6).toFixed(2)} MB`);
console.log(`new visitor, navigation to the game's first frame: median ${median(result.first).toFixed(0)} ms (${list(result.first)})`);
console.log(`first contentful paint (the loading screen): median ${median(result.fcp).toFixed(0)} ms (${list(result.fcp)})`);
console.log(`returning visitor: median ${median(result.again).toFixed(0)} ms (${list(result.again)})`);
console.log(`returning visitor offline (server stopped): median ${median(result.offline).toFixed(0)} ms (${list(result.offline)})`);
console.log(`the steps of a start (median ms since navigation): ${Object.entries(result.steps).map(([k, v]) => `${k} ${median(v).toFixed(0)}`).join(", ")}`);
console.log(`chromium's installability check: ${installabilityErrors.length ? installabilityErrors.map((e) => e.errorId).join(", ") : "no errors"}`);
