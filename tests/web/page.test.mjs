// The page around the game: the loading screen (drawn before any of the game's files arrive, in the
// player's language, following the bytes, naming a failure with a retry that works), the page kept
// for offline play by its service worker, its installability, and a new version taken whole.
import { test } from "node:test";
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { execFileSync, spawn } from "node:child_process";
import zlib from "node:zlib";
import * as h from "./harness.mjs";

const pageDir = process.env.VELMORA_PAGE_DIR;
let browser;
test.before(async () => { browser = await h.launch(); });
test.after(async () => { await browser?.close(); });

/// A fresh context's page at `phone`, before navigation: the browser's languages set, the stored
/// language switch's copy put in localStorage, and the moment the loading screen starts to fade
/// recorded with the game's frame count then. `installable`: in the browser's own context, since
/// chromium installs nothing from a fresh one ("in-incognito"); each test's server has its own port,
/// so its origin is new there too. Close with `done()`.
async function newPage(phone, { languages = ["zh-CN"], stored = null, installable = false } = {}) {
  const context = installable ? browser.defaultBrowserContext() : await browser.createBrowserContext();
  const page = await context.newPage();
  page.done = () => (installable ? page.close() : context.close());
  page.velmoraConsole = [];
  page.on("console", (m) => page.velmoraConsole.push(m.text()));
  page.on("pageerror", (e) => page.velmoraConsole.push("page error: " + e.message));
  await page.setViewport(phone);
  await page.evaluateOnNewDocument((l, s) => {
    Object.defineProperty(navigator, "languages", { get: () => l });
    Object.defineProperty(navigator, "language", { get: () => l[0] });
    if (s) localStorage.setItem("velmora.language", s);
    document.addEventListener("DOMContentLoaded", () => {
      new MutationObserver(() => {
        const loader = document.getElementById("loader");
        if (loader.classList.contains("gone") && window.velmoraFadeFrames === undefined) {
          window.velmoraFadeFrames = Module._velmora_page_frames();
        }
      }).observe(document.getElementById("loader"), { attributes: true });
    });
  }, languages, stored);
  return { page };
}

async function loaderState(page) {
  return page.evaluate(() => {
    const loader = document.getElementById("loader");
    const style = getComputedStyle(loader);
    const fill = document.getElementById("loader-fill").getBoundingClientRect().width;
    const bar = document.getElementById("loader-bar").getBoundingClientRect().width;
    const retry = document.getElementById("loader-retry");
    return {
      shown: style.display !== "none" && !loader.classList.contains("gone"),
      failed: loader.classList.contains("failed"),
      covers: loader.getBoundingClientRect().height >= innerHeight && loader.getBoundingClientRect().width >= innerWidth,
      title: loader.querySelector("h1").textContent,
      icon: loader.querySelector("svg") ? loader.querySelector("svg").getBoundingClientRect().width : 0,
      text: document.getElementById("loader-text").textContent,
      retry: getComputedStyle(retry).display !== "none" ? retry.textContent : "",
      lang: document.documentElement.lang,
      fill: bar ? fill / bar : 0,
    };
  });
}

async function waitGameShown(page) {
  await h.waitForLevel(page, 1, 60);
  await h.waitFor("the loading screen to give way", async () => !(await loaderState(page)).shown, 20);
  const frames = await page.evaluate(() => window.velmoraFadeFrames);
  assert.ok(frames >= 1, `the loading screen faded when the game had drawn ${frames} frames`);
}

const hold = () => {
  let release;
  const held = new Promise((r) => { release = r; });
  return { held, release };
};

test("the loading screen is there before the wasm arrives, in the player's language, and gives way to the game", async () => {
  const cases = [
    { phone: "tall", languages: ["zh-CN", "en"], text: "正在加载…", lang: "zh", play: true },
    { phone: "small", languages: ["en-GB"], text: "Loading…", lang: "en", play: true },
    // The switch in the settings wins over the browser; a language the game lacks means English.
    { phone: "small", languages: ["zh-CN"], stored: "en", text: "Loading…", lang: "en" },
    { phone: "tall", languages: ["fr-FR", "de"], text: "Loading…", lang: "en" },
  ];
  for (const c of cases) {
    const wasm = hold();
    const server = await h.serve(pageDir, { answer: (name) => name === "index.wasm" && wasm.held.then(() => false) });
    const { page } = await newPage(h.PHONES[c.phone], c);
    await page.goto(server.url, { waitUntil: "domcontentloaded" });
    const what = `${c.phone}, ${c.languages} ${c.stored || ""}`;
    // Everything but the wasm: the bar stands part way.
    await h.waitFor("the other files", async () => (await loaderState(page)).fill > 0.03, 30);
    const state = await loaderState(page);
    assert.ok(state.shown && state.covers, what);
    assert.equal(state.title, "Velmora");
    assert.ok(state.icon > 40, `${what}: the icon is drawn (${state.icon} px)`);
    assert.equal(state.text, c.text, what);
    assert.equal(state.lang, c.lang, what);
    assert.ok(state.fill < 0.6, `${what}: the bar waits for the wasm (${state.fill})`);
    assert.equal(state.retry, "");
    if (c.play) await fs.promises.writeFile(path.join(os.tmpdir(), `velmora-loading-${c.phone}.png`), await page.screenshot());
    wasm.release();
    if (c.play) await waitGameShown(page);
    assert.ok(!page.velmoraConsole.some((l) => l.startsWith("page error")), page.velmoraConsole.join("\n"));
    await page.done();
    await server.close();
  }
});

test("while the wasm is on its way, the game's script has run and its graphics are made: the tab's turn taken, the storage's database open, the sound device and the canvas's WebGL context made as the game asks for it", async () => {
  for (const phone of ["small", "tall"]) {
    const wasm = hold();
    const server = await h.serve(pageDir, { answer: (name) => name === "index.wasm" && wasm.held.then(() => false) });
    const { page } = await newPage(h.PHONES[phone]);
    // Each context asked of the game's canvas: the attributes asked and those the context has.
    await page.evaluateOnNewDocument(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      window.velmoraContexts = [];
      HTMLCanvasElement.prototype.getContext = function (kind, asked) {
        const gl = get.call(this, kind, asked);
        if (this.id === "canvas" && gl) velmoraContexts.push({ asked: { ...asked }, has: gl.getContextAttributes() });
        return gl;
      };
    });
    await page.goto(server.url, { waitUntil: "domcontentloaded" });
    const early = () => page.evaluate(async () => ({
      script: typeof FS === "object",
      tab: Module.velmoraTab || "",
      lock: (await navigator.locks.query()).held.some((l) => l.name === "velmora-play"),
      database: typeof IDBFS === "object" && Boolean(IDBFS.dbs["/data"]),
      sound: Boolean(Module.SDL2 && Module.SDL2.audioContext),
      graphics: velmoraContexts.length > 0,
      started: Boolean(Module.calledRun),
    }));
    const want = { script: true, tab: "playing", lock: true, database: true, sound: true, graphics: true, started: false };
    try {
      await h.waitFor(`${phone}: the start's work before the wasm`, async () => {
        const got = await early();
        return Object.keys(want).every((k) => got[k] === want[k]);
      }, 30);
    } catch (e) {
      assert.fail(`${e.message}: ${JSON.stringify(await early())}`);
    } finally {
      wasm.release();
    }
    await waitGameShown(page);
    // SDL's own request (emscripten names the WebGL version in it) got a context as it asked for.
    const contexts = await page.evaluate(() => velmoraContexts);
    const sdl = contexts.filter((c) => "majorVersion" in c.asked);
    assert.ok(sdl.length >= 1, JSON.stringify(contexts));
    for (const c of sdl) {
      for (const key of ["alpha", "depth", "stencil", "antialias", "premultipliedAlpha", "preserveDrawingBuffer"]) {
        if (key in c.asked) assert.equal(c.has[key], Boolean(c.asked[key]), `${phone}: ${key} as the game asks (${JSON.stringify(c)})`);
      }
    }
    assert.ok(!page.velmoraConsole.some((l) => l.startsWith("page error")), page.velmoraConsole.join("\n"));
    await page.done();
    await server.close();
  }
});

test("the language chosen in the settings is the loading screen's at the next start", async () => {
  const server = await h.serve(pageDir);
  const { page } = await newPage(h.PHONES.small, { languages: ["zh-CN"] });
  await page.goto(server.url, { waitUntil: "load" });
  await waitGameShown(page);
  const stored = () => page.evaluate(() => localStorage.getItem("velmora.language"));
  assert.equal(await stored(), null, "no switch yet: the browser's languages decide");
  await h.tap(page, await h.pointOf(page, "Game/UIGameMain/TopBar/BtnSet"));
  // The panel takes presses once it has popped in.
  await h.waitGame(page, 0.8);
  await h.tap(page, await h.pointOf(page, "Game/UIGameMain/SetView/Panel/BtnLanguage"));
  await h.waitFor("the switch's copy", async () => (await stored()) === "en", 10);
  await page.reload({ waitUntil: "domcontentloaded" });
  assert.equal((await loaderState(page)).text, "Loading…");
  await waitGameShown(page);
  await page.done();
  await server.close();
});

test("a load that fails says why in the player's language, and the retry button then starts the game", async () => {
  const cases = [
    { phone: "small", file: "index.data", fail: (res) => { res.writeHead(404); res.end(); }, text: /^游戏文件 index\.data 未能取得（404/ },
    { phone: "tall", file: "index.wasm", fail: (res) => res.socket.destroy(), text: /^网络连接中断/ },
    { phone: "small", file: "index.js", fail: (res) => res.socket.destroy(), languages: ["en-US"], text: /^The network connection was lost/ },
  ];
  for (const c of cases) {
    let broken = true;
    const server = await h.serve(pageDir, {
      answer: (name, req, res) => {
        if (!broken || name !== c.file) return false;
        c.fail(res);
        return true;
      },
    });
    const { page } = await newPage(h.PHONES[c.phone], c);
    await page.goto(server.url, { waitUntil: "domcontentloaded" });
    await h.waitFor(`the failure of ${c.file}`, async () => (await loaderState(page)).failed, 30);
    const state = await loaderState(page);
    assert.match(state.text, c.text);
    assert.equal(state.retry, c.languages ? "Try again" : "重试");
    broken = false;
    await page.tap("#loader-retry");
    await waitGameShown(page);
    await page.done();
    await server.close();
  }
});

test("a browser without WebAssembly or WebGL is told so", async () => {
  const cases = [
    { hide: () => { delete window.WebAssembly; }, text: /WebAssembly/ },
    {
      hide: () => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
        };
      },
      text: /WebGL/,
    },
  ];
  const server = await h.serve(pageDir);
  for (const c of cases) {
    const { page } = await newPage(h.PHONES.small);
    await page.evaluateOnNewDocument(c.hide);
    await page.goto(server.url, { waitUntil: "domcontentloaded" });
    await h.waitFor("the failure", async () => (await loaderState(page)).failed, 10);
    const state = await loaderState(page);
    assert.match(state.text, c.text);
    assert.equal(state.retry, "重试");
    assert.ok(!server.requests.includes("index.wasm"), "nothing heavy is fetched for a browser that cannot run it");
    await page.done();
  }
  await server.close();
});

test("from a sub-path, the page installs (manifest, icons, chromium's check) and a second visit starts with the server stopped", async () => {
  const server = await h.serve(pageDir, { prefix: "/games/velmora/" });
  const { page } = await newPage(h.PHONES.small, { installable: true });
  await page.goto(server.url, { waitUntil: "load" });
  await waitGameShown(page);
  await h.workerReady(page, 30);
  const icons = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const manifest = await (await fetch(link.href)).json();
    const out = [];
    const names = manifest.icons.map((i) => ({ src: new URL(i.src, link.href).href, sizes: i.sizes, purpose: i.purpose }));
    names.push({ src: document.querySelector('link[rel="apple-touch-icon"]').href, sizes: "180x180" });
    names.push({ src: document.querySelector('link[rel="icon"]').href, sizes: "32x32" });
    for (const icon of names) {
      const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
      out.push({ ...icon, got: `${bitmap.width}x${bitmap.height}` });
    }
    return { manifest, out };
  });
  assert.equal(icons.manifest.name, "Velmora");
  assert.equal(icons.manifest.orientation, "portrait");
  assert.ok(icons.out.some((i) => i.purpose === "maskable"), "a maskable icon");
  for (const icon of icons.out) {
    assert.ok(icon.src.startsWith(server.url), `${icon.src} lies under the page's folder`);
    assert.equal(icon.got, icon.sizes, icon.src);
  }
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);

  await server.close();
  await page.reload({ waitUntil: "load" });
  await waitGameShown(page);
  assert.ok(!page.velmoraConsole.some((l) => l.startsWith("page error")), page.velmoraConsole.join("\n"));
  await page.done();
});

const versionOf = (dir) => JSON.parse(/const velmoraPage = (\{.*?\});/.exec(fs.readFileSync(path.join(dir, "index.html"), "utf8"))[1]).version;

/// A copy of the page as another build would make it: one of its files changed, stamped again.
function anotherBuild(from, to, file, change) {
  fs.cpSync(from, to, { recursive: true });
  fs.appendFileSync(path.join(to, file), change);
  const source = process.env.VELMORA_SOURCE_DIR;
  execFileSync("/usr/bin/python3", [path.join(source, "tools/web/page.py"), "stamp", "--no-compress", "--web", path.join(source, "web"),
    "--svg", path.join(source, "resources/UI/app_icon.svg"), to]);
  return versionOf(to);
}

const sha = (file) => crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex");

test("a new version is taken whole at the next start, a running page keeps its own, and a half uploaded one is not taken", async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "velmora-versions-"));
  const [one, two, half] = ["one", "two", "half"].map((n) => path.join(work, n));
  fs.cpSync(pageDir, one, { recursive: true, filter: (f) => !/CMakeFiles|cmake_install|\.(gz|br)$/.test(f) });
  const first = versionOf(one);
  const second = anotherBuild(one, two, "index.js", "\n// another build\n");
  // A third build's worker uploaded beside a file of another build.
  anotherBuild(two, half, "index.data", "\n");
  fs.appendFileSync(path.join(half, "index.js"), "// not the third build's\n");
  const version = (page) => page.evaluate(() => velmoraPage.version);
  const server = await h.serve(one);
  const { page } = await newPage(h.PHONES.tall);
  await page.goto(server.url, { waitUntil: "load" });
  await waitGameShown(page);
  await h.workerReady(page, 30);

  server.setDir(two);
  await page.reload({ waitUntil: "load" });
  assert.equal(await version(page), first, "the start during the upload is the version in use");
  await waitGameShown(page);
  await h.waitFor("the new version's worker", () => page.evaluate(async (v) => {
    const r = await navigator.serviceWorker.getRegistration();
    return !r.installing && !r.waiting && (await caches.keys()).some((name) => name.endsWith(" " + v));
  }, second), 30);
  // What the running page fetches now is still its own version's.
  const late = await page.evaluate(async () => {
    const bytes = await (await fetch(velmoraLoader.url("index.js"))).arrayBuffer();
    return Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", bytes)), (b) => b.toString(16).padStart(2, "0")).join("");
  });
  assert.equal(late, sha(path.join(one, "index.js")), "a file fetched late by the running page is of its version");

  await page.reload({ waitUntil: "load" });
  assert.equal(await version(page), second, "the next start is the new version");
  await waitGameShown(page);
  // Every file the page has now is the new build's, and the old version's files are gone.
  const names = ["index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest"];
  const expected = Object.fromEntries(names.map((name) => [name, sha(path.join(two, name))]));
  const kept = () => page.evaluate(async (names) => {
    const all = await caches.keys();
    const out = { caches: all.length };
    const cache = await caches.open(all[0]);
    for (const name of names) {
      const response = await cache.match(new URL(name, location.href).href);
      const hash = new Uint8Array(await crypto.subtle.digest("SHA-256", await response.arrayBuffer()));
      out[name] = Array.from(hash, (b) => b.toString(16).padStart(2, "0")).join("");
    }
    return out;
  }, names);
  await h.waitFor("the old version's files to go", async () => (await kept()).caches === 1, 10);
  assert.deepEqual(await kept(), { caches: 1, ...expected });

  // A host half way through an upload: the worker refuses the mix and the version in use stays.
  server.setDir(half);
  const outcome = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing;
    if (!worker) return "no update found";
    return new Promise((done) => {
      worker.onstatechange = () => ["activated", "redundant"].includes(worker.state) && done(worker.state);
    });
  });
  assert.equal(outcome, "redundant", "the mixed upload is not installed");
  await page.reload({ waitUntil: "load" });
  await waitGameShown(page);
  assert.equal(await version(page), second);
  await page.done();
  await server.close();
  fs.rmSync(work, { recursive: true });
});

test("./play --web's server sends the compressed copies with their encoding, ETags and 304s, as a static host", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "velmora-serve-"));
  const text = "x".repeat(4000);
  fs.writeFileSync(path.join(dir, "index.html"), text);
  fs.writeFileSync(path.join(dir, "index.html.gz"), zlib.gzipSync(text));
  fs.writeFileSync(path.join(dir, "index.html.br"), zlib.brotliCompressSync(text));
  fs.writeFileSync(path.join(dir, "index.wasm"), "plain");
  const child = spawn("/usr/bin/python3", [path.join(process.env.VELMORA_SOURCE_DIR, "tools/web/serve.py"), dir, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  let said = "";
  const url = await new Promise((resolve) => child.stdout.on("data", (d) => {
    const m = /(http:\/\/\S+\/)/.exec((said += d));
    if (m) resolve(m[1]);
  }));
  // The bytes as sent (node's fetch would undo the encoding).
  const get = (name, headers = {}) => new Promise((resolve, reject) => {
    http.get(url + name, { headers }, (r) => {
      const chunks = [];
      r.on("data", (c) => chunks.push(c));
      r.on("end", () => resolve({ status: r.statusCode, encoding: r.headers["content-encoding"] || null, vary: r.headers.vary,
        etag: r.headers.etag, type: r.headers["content-type"], body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
  try {
    const cases = [
      { name: "", accept: "gzip, deflate, br", encoding: "br", unpack: zlib.brotliDecompressSync },
      { name: "index.html", accept: "gzip, deflate", encoding: "gzip", unpack: zlib.gunzipSync },
      { name: "index.html", accept: "br;q=0, gzip", encoding: "gzip", unpack: zlib.gunzipSync },
      { name: "index.html", accept: "identity", encoding: null, unpack: (b) => b },
      { name: "index.html", accept: "gzip;q=x", encoding: "gzip", unpack: zlib.gunzipSync },
    ];
    const tags = new Set();
    for (const c of cases) {
      const r = await get(c.name, { "Accept-Encoding": c.accept });
      assert.equal(r.status, 200, c.accept);
      assert.equal(r.encoding, c.encoding, c.accept);
      assert.equal(r.vary, "Accept-Encoding", c.accept);
      assert.equal(c.unpack(r.body).toString(), text, c.accept);
      assert.ok(r.etag, c.accept);
      tags.add(`${c.encoding} ${r.etag}`);
      const again = await get(c.name, { "Accept-Encoding": c.accept, "If-None-Match": r.etag });
      assert.equal(again.status, 304, `${c.accept}: the same copy again`);
      assert.equal(again.body.length, 0);
    }
    assert.equal(new Set([...tags].map((t) => t.split(" ")[1])).size, 3, "each copy has its own ETag");
    const wasm = await get("index.wasm", { "Accept-Encoding": "gzip" });
    assert.deepEqual([wasm.status, wasm.encoding, wasm.type, wasm.body.toString()], [200, null, "application/wasm", "plain"]);
    assert.equal((await get("missing.js")).status, 404);
  } finally {
    child.kill();
    fs.rmSync(dir, { recursive: true });
  }
});
