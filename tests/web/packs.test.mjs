// The sounds and the later levels' files come in packs after the first screen: a level whose pack is
// held back by the server shows its progress over the main screen, and plays once the pack arrives;
// every pack the list names is a file of the page's folder.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

const pageDir = process.env.VELMORA_PAGE_DIR;
const session = h.servePageAndBrowser(pageDir);
const wait = "Game/UIGameMain/LevelWait";

test("every pack of the list is in the page's folder, named by its bytes", () => {
  const list = JSON.parse(fs.readFileSync(path.join(process.env.VELMORA_WEB_CONTENT, "Packs.json"), "utf8"));
  assert.ok(list.packs.length >= 1, "there are packs");
  for (const pack of list.packs) {
    assert.match(pack.url, /^packs\/(Level\d{5}|Sounds)\.[0-9a-f]{16}\.pack$/);
    assert.ok(pack.url.includes(pack.hash), `${pack.url} is named by its hash`);
    assert.equal(fs.statSync(path.join(pageDir, pack.url)).size, pack.bytes, `${pack.url} is there whole`);
  }
  assert.ok(!list.packs.some((p) => p.url.includes("Level00001.")), "level 1 is in the first pack");
  assert.match(list.packs[0].url, /^packs\/Sounds\./, "the sounds come first");
});

test("a level fetched late shows its progress and then plays", async () => {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  page.velmoraConsole = [];
  page.on("console", (m) => page.velmoraConsole.push(m.text()));
  await page.setViewport(h.PHONES.small);
  // Level 2's pack is held until released.
  let release;
  const released = new Promise((r) => (release = r));
  const held = [];
  await page.setRequestInterception(true);
  page.on("request", async (request) => {
    if (/\/packs\/Level00002\.[0-9a-f]+\.pack$/.test(request.url())) {
      held.push(request.url());
      await released;
    }
    request.continue();
  });
  await page.goto(session.server.url + "?trace", { waitUntil: "load" });
  assert.equal(await h.waitForLevel(page, 1), "Level00001");
  await h.waitFor("level 2's pack asked for", async () => held.length > 0, 20);
  await h.tap(page, await h.pointOf(page, `${h.PATHS.levels}/Level00001/ImgStar`));
  await h.waitFor("the right mark", async () => (await h.query(page, h.PATHS.rightMark)).active, 10);
  await h.passToNext(page);

  const progress = await h.waitFor("the progress", async () => {
    const q = await h.query(page, `${wait}/Panel/Text`);
    return q.active && q.text ? q : false;
  }, 20);
  assert.match(progress.text, /%/, `the progress shows a share: ${progress.text}`);
  const before = await h.gameTime(page);
  await h.waitGame(page, 0.5);
  assert.ok((await h.gameTime(page)) > before, "the game runs on while it waits");
  assert.equal((await h.query(page, h.PATHS.levels)).children.length, 0, "no level before its files");

  release();
  assert.equal(await h.waitForLevel(page, 2), "Level00002");
  await h.waitFor("the progress gone", async () => !(await h.query(page, wait)).active, 10);
  assert.ok(!page.velmoraConsole.some((l) => l.startsWith("page error") || /content pack .* failed/.test(l)),
    page.velmoraConsole.join("\n"));
  await context.close();
});
