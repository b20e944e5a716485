// The page as a phone holds it, at both phone sizes: a hidden tab goes silent and pauses, a solve is
// kept when the page closes right after it, the bars keep clear of the notch, the pictures come back
// after a lost graphics context, back goes to the game, one tab plays at a time, landscape asks to be
// turned upright and still plays, and the page's own words follow the game's language.
import { test } from "node:test";
import assert from "node:assert/strict";
import * as h from "./harness.mjs";

const pageDir = process.env.VELMORA_PAGE_DIR;
const session = h.servePageAndBrowser(pageDir);
const STAR = "Game/UIGameMain/GameMainScene/Level00001/ImgStar";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const audio = (page) => page.evaluate(() => {
  const ac = Module.SDL2 && Module.SDL2.audioContext;
  return ac ? { state: ac.state, time: ac.currentTime } : { state: "none", time: 0 };
});
const frames = (page) => page.evaluate(() => Module.ccall("velmora_page_frames", "number", [], []));
const appLines = async (page) => (await h.traceLines(page)).filter((l) => / app /.test(l)).map((l) => l.replace(/^\S+ app /, ""));

/// The share of a screenshot's pixels that are not black.
async function litShare(page) {
  const shot = await h.decodePng(Buffer.from(await page.screenshot()));
  let lit = 0;
  for (let i = 0; i < shot.rgba.length; i += 4) lit += shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2] > 30;
  return lit / (shot.width * shot.height);
}

for (const [name, phone] of Object.entries(h.PHONES)) {
  const size = `${phone.width} × ${phone.height}`;

  test(`at ${size}: a hidden tab pauses the game and its sound, and both come back`, async () => {
    const { page, context } = await h.open(session.browser, session.server.url, phone);
    await h.waitForLevel(page, 1);
    await h.waitFor("sound running", async () => (await audio(page)).state === "running", 10);
    const other = await context.newPage();
    await other.bringToFront();
    await h.waitFor("the tab hidden", () => page.evaluate(() => document.visibilityState === "hidden"), 5);
    const hidden = await audio(page), framesHidden = await frames(page);
    assert.equal(hidden.state, "suspended", "no sound blocks while hidden");
    const lines = await appLines(page);
    assert.ok(lines.includes("focus lost") && lines.at(-1) === "pause", `the game's pause came with the tab: ${lines}`);
    assert.ok((await h.traceLines(page)).some((l) => /sdk attribution\.SetTrackAppDuration/.test(l)),
      "the foreground time was reported as the tab went");
    await sleep(800);
    assert.equal((await audio(page)).time, hidden.time, "the sound clock stood still");
    assert.equal(await frames(page), framesHidden, "no frames while hidden");
    await page.bringToFront();
    await h.waitFor("sound again", async () => (await audio(page)).state === "running", 5);
    const after = await appLines(page);
    const count = (what) => after.filter((l) => l === what).length;
    assert.ok(count("resume") === count("pause") && count("focus gained") === count("focus lost"),
      `and resumed with it: ${after}`);
    await h.waitGame(page, 0.3);
    await context.close();
  });

  test(`at ${size}: a page closed within the 1.5 s after a solve opens on the next level`, async () => {
    const context = await session.browser.createBrowserContext();
    const first = (await h.open(session.browser, session.server.url, phone, context)).page;
    await h.waitForLevel(first, 1);
    await h.tap(first, await h.pointOf(first, STAR));
    await h.waitGame(first, 1.5);
    assert.ok(!(await h.traceLines(first)).some((l) => / msg GameMainPassLevel/.test(l)), "closed before the pass decision");
    await sleep(300);
    await first.close();
    const second = (await h.open(session.browser, session.server.url, phone, context)).page;
    assert.equal(await h.waitForLevel(second, 2), "Level00002", "the solved level stayed solved");
    const passes = (await h.traceLines(second)).filter((l) => / msg GameMainPassLevel/.test(l));
    assert.equal(passes.length, 1, "its pass counted once, on the next start");
    await context.close();
  });

  test(`at ${size}: with a notch and a home indicator the bars keep inside the safe area`, async () => {
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      document.addEventListener("DOMContentLoaded", () => {
        const style = document.createElement("style");
        style.textContent = "#probe { padding: 47px 0 34px 0 !important; }";
        document.head.appendChild(style);
      });
    });
    await page.setViewport(phone);
    await page.goto(session.server.url + "?trace", { waitUntil: "load" });
    await h.waitForLevel(page, 1);
    await h.waitGame(page, 0.2);
    const rect = async (path) => (await h.query(page, path)).rect;
    for (const path of ["Game/UIGameMain/TopBar/BtnSet", "Game/UIGameMain/TopBar/TxtLevel", "Game/UIGameMain/TopBar/LabelPlate"])
      assert.ok((await rect(path)).top >= 47 - 0.5, `${path} below the notch: ${JSON.stringify(await rect(path))}`);
    for (const path of [h.PATHS.tips, h.PATHS.help, "Game/UIGameMain/BottomBar/BannerSpace"])
      assert.ok((await rect(path)).bottom <= phone.height - 34 + 0.5, `${path} above the home indicator`);
    const background = await rect("Game/UIGameMain/LevelBG");
    assert.ok(background.top <= 0.5 && background.bottom >= phone.height - 0.5, "the background fills the screen");
    await context.close();
  });

  test(`at ${size}: after a lost graphics context the pictures come back and the game plays on`, async () => {
    const { page, context } = await h.open(session.browser, session.server.url, phone);
    await h.waitForLevel(page, 1);
    await h.waitGame(page, 0.5);
    const before = await litShare(page);
    assert.ok(before > 0.5, "the game is on screen");
    await page.evaluate(() => {
      window.velmoraLoseContext = Module.ctx.getExtension("WEBGL_lose_context");
      window.velmoraLoseContext.loseContext();
    });
    await h.waitGame(page, 0.3);
    await page.evaluate(() => window.velmoraLoseContext.restoreContext());
    await h.waitFor("the pictures back", async () => (await litShare(page)) > before - 0.05, 10);
    await h.tap(page, await h.pointOf(page, STAR));
    await h.waitFor("the right mark", async () => (await h.query(page, h.PATHS.rightMark)).active, 10);
    assert.ok(!page.velmoraConsole.some((l) => /page error|error:/.test(l)), page.velmoraConsole.join("\n"));
    await context.close();
  });

  test(`at ${size}: back closes an open panel, shows how to quit, and two quick backs leave`, async () => {
    const context = await session.browser.createBrowserContext();
    const { page } = await h.open(session.browser, session.server.url, phone, context);
    await h.waitForLevel(page, 1);
    const url = page.url();
    await h.tap(page, await h.pointOf(page, "Game/UIGameMain/TopBar/BtnSet"));
    await h.waitFor("the settings open", async () => (await h.query(page, "Game/UIGameMain/SetView/Panel")).active, 5);
    await h.waitGame(page, 0.6);
    const back = async () => {
      await page.evaluate(() => history.back());
      await h.waitFor("the back read", () => page.evaluate(() => Module.velmoraBacks === 0 && !!(history.state && history.state.velmora)), 5);
    };
    await back();
    await h.waitFor("the settings closed", async () => !(await h.query(page, "Game/UIGameMain/SetView")).active, 5);
    assert.equal(page.url(), url, "the page stayed");
    assert.ok(!(await h.query(page, "Game/UIGameMain/Notice/View")).active, "closing a panel is no first press");
    await h.waitGame(page, 0.5);
    await back();
    await h.waitFor("the notice", async () => (await h.query(page, "Game/UIGameMain/Notice/View")).active, 5);
    assert.equal(page.url(), url, "one back does not leave");
    await h.waitGame(page, 0.5);
    await back();
    await page.evaluate(() => history.back());
    await h.waitFor("the page left", async () => page.url() !== url, 10);
    await context.close();
  });

  test(`at ${size}: one tab plays; another says so in the player's language and takes over`, async () => {
    const context = await session.browser.createBrowserContext();
    const first = (await h.open(session.browser, session.server.url, phone, context, "en")).page;
    await h.waitForLevel(first, 1);
    const second = (await h.open(session.browser, session.server.url, phone, context, "en")).page;
    const told = await h.waitFor("the other tab's line", () => second.evaluate(() => {
      const line = document.getElementById("velmoraElsewhereText");
      return line && line.offsetParent !== null ? line.textContent : "";
    }), 20);
    assert.equal(told, "The game is open in another tab.");
    assert.ok(!(await h.query(second, h.PATHS.label)).active, "no second game runs");
    await Promise.all([second.waitForNavigation({ waitUntil: "load" }), second.click("#velmoraPlayHere")]);
    await h.waitForLevel(second, 1);
    await h.waitFor("the first told", () => first.evaluate(() => Module.velmoraTab === "lost" &&
      document.getElementById("velmoraElsewhere").style.display === "block"), 10);
    const stopped = await h.gameTime(first);
    await sleep(500);
    assert.equal(await h.gameTime(first), stopped, "the first tab stopped");
    assert.equal((await audio(first)).state, "suspended", "and went silent");
    const noticed = (await appLines(first)).length;
    await first.bringToFront();
    await second.bringToFront();
    await sleep(300);
    assert.equal((await appLines(first)).length, noticed, "its stopped game hears of the tab no more");
    await h.tap(second, await h.pointOf(second, STAR));
    await h.passToNext(second);
    await h.waitForLevel(second, 2);
    // What would save the older tab's level 1 over it (a switch in its settings syncs the store).
    await first.evaluate(() => Module.velmoraSync());
    await sleep(500);
    await second.reload({ waitUntil: "load" });
    assert.equal(await h.waitForLevel(second, 2), "Level00002", "the older tab wrote nothing over it");
    await context.close();
  });

  test(`at ${size} turned sideways: the game asks to be turned upright, readably, and still plays`, async () => {
    for (const [language, words] of [["zh", "请把手机竖过来玩"], ["en", "Turn your phone upright to play"]]) {
      const sideways = { ...phone, width: phone.height, height: phone.width, isLandscape: true };
      const { page, context } = await h.open(session.browser, session.server.url, sideways, null, language);
      await h.waitForLevel(page, 1);
      const ask = await h.waitFor("the request", () => page.evaluate(() => {
        const el = document.getElementById("velmoraUpright");
        if (!el || getComputedStyle(el).display === "none") return null;
        const r = el.getBoundingClientRect();
        return { text: el.textContent, size: parseFloat(getComputedStyle(el).fontSize), right: r.right, width: r.width };
      }), 10);
      assert.ok(ask.text.includes(words), `${language}: ${ask.text}`);
      assert.ok(ask.size >= 16, `${ask.size} px is readable`);
      const column = sideways.height * 640 / 960;
      assert.ok(ask.right <= (sideways.width - column) / 2 + 1, "beside the game, not over it");
      await h.tap(page, await h.pointOf(page, STAR));
      await h.waitFor("the right mark", async () => (await h.query(page, h.PATHS.rightMark)).active, 10);
      await page.setViewport(phone);
      await h.waitFor("upright again", () => page.evaluate(() => getComputedStyle(document.getElementById("velmoraUpright")).display === "none"), 5);
      await context.close();
    }
  });
}

test("the page's language follows the game's switch at once: <html lang> and its notice", async () => {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, "languages", { get: () => ["en"] });
    Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("refused", "SecurityError"); } });
  });
  page.velmoraConsole = [];
  await page.setViewport(h.PHONES.small);
  await page.goto(session.server.url + "?trace", { waitUntil: "load" });
  await h.waitForLevel(page, 1);
  const seen = () => page.evaluate(() => ({ lang: document.documentElement.lang, notice: document.getElementById("notice").textContent }));
  assert.deepEqual(await seen(), { lang: "en", notice: "This browser does not allow saving: progress from this visit will not be kept." });
  await h.tap(page, await h.pointOf(page, "Game/UIGameMain/TopBar/BtnSet"));
  await h.waitFor("the settings open", async () => (await h.query(page, "Game/UIGameMain/SetView/Panel")).active, 5);
  await h.waitGame(page, 0.6);
  await h.tap(page, await h.pointOf(page, "Game/UIGameMain/SetView/Panel/BtnLanguage"));
  await h.waitFor("Chinese", async () => (await seen()).lang === "zh", 5);
  assert.equal((await seen()).notice, "此浏览器不允许保存进度：本次游戏的进度不会保留。");
  await context.close();
});
