// The page at a phone viewport: level 1 comes, a real touch on the star solves it, the pass view's
// next button leads to level 2, and a reload finds level 2 again (progress kept in IndexedDB).
import { test } from "node:test";
import assert from "node:assert/strict";
import * as h from "./harness.mjs";

const pageDir = process.env.VELMORA_PAGE_DIR;
const session = h.servePageAndBrowser(pageDir);

test("a touch solves level 1, next leads to level 2, and a reload keeps it", async () => {
  const { page, context } = await h.open(session.browser, session.server.url, h.PHONES.tall);
  assert.equal(await h.waitForLevel(page, 1), "Level00001");
  await h.tap(page, await h.pointOf(page, "Game/UIGameMain/GameMainScene/Level00001/ImgStar"));
  await h.waitFor("the right mark", async () => (await h.query(page, h.PATHS.rightMark)).active, 10);
  assert.equal(await h.passToNext(page), 0, "no interstitial after the first pass");
  assert.equal(await h.waitForLevel(page, 2), "Level00002");
  const trace = await h.traceLines(page);
  assert.ok(trace.some((l) => / msg /.test(l)), "the trace has message lines");
  assert.ok(!page.velmoraConsole.some((l) => l.startsWith("page error")), page.velmoraConsole.join("\n"));

  await page.reload({ waitUntil: "load" });
  assert.equal(await h.waitForLevel(page, 2), "Level00002", "progress survives a reload");
  await context.close();
});

test("a tab closed right after a pass keeps the progress", async () => {
  const context = await session.browser.createBrowserContext();
  const first = (await h.open(session.browser, session.server.url, h.PHONES.small, context)).page;
  await h.waitForLevel(first, 1);
  await h.tap(first, await h.pointOf(first, "Game/UIGameMain/GameMainScene/Level00001/ImgStar"));
  await h.waitFor("the right mark", async () => (await h.query(first, h.PATHS.rightMark)).active, 10);
  await h.passToNext(first);
  await h.waitForLevel(first, 2);
  await first.close();
  const second = (await h.open(session.browser, session.server.url, h.PHONES.small, context)).page;
  assert.equal(await h.waitForLevel(second, 2), "Level00002");
  await context.close();
});

test("a browser that refuses storage gets a one-line notice and the game plays on", async () => {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("refused", "SecurityError"); } });
  });
  page.velmoraConsole = [];
  await page.setViewport(h.PHONES.tall);
  await page.goto(session.server.url, { waitUntil: "load" });
  assert.equal(await h.waitForLevel(page, 1), "Level00001");
  const notice = await page.$eval("#notice", (e) => ({ text: e.textContent, shown: getComputedStyle(e).display !== "none" }));
  assert.ok(notice.shown && notice.text.length > 0, "the notice is shown");
  assert.ok(!notice.text.includes("\n"), "one line");
  await context.close();
});
