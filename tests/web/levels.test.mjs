// Levels 1 to 30 played in the page at each phone viewport by their shipped solutions, with real
// touches, an interstitial every third pass; the start and solved screens are taken and checked on the
// way. VELMORA_WEB_LEVELS=N plays levels 1 to N (a quicker run); the default is all thirty.
// VELMORA_WEB_PHONES=tall,small names the viewports (harness PHONES; the default is both), each
// played by its own page, side by side in the one browser: the taller phone in English, the smaller
// in Chinese.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import * as h from "./harness.mjs";

const pageDir = process.env.VELMORA_PAGE_DIR;
const solutions = path.join(process.env.VELMORA_SOURCE_DIR, "resources", "Solutions");
const shots = process.env.VELMORA_WEB_SHOTS || "";
const first = 1, last = Number(process.env.VELMORA_WEB_LEVELS || 30);
const phones = (process.env.VELMORA_WEB_PHONES || "tall,small").split(",").filter((name) => name);
for (const name of phones)
  if (!h.PHONES[name]) throw new Error(`VELMORA_WEB_PHONES: no phone "${name}" (there are ${Object.keys(h.PHONES).join(", ")})`);

const session = h.servePageAndBrowser(pageDir);

/// A screen that shows the level as a player sees it: not blank, the level across the width, the
/// question and the buttons inside the viewport.
async function checkScreen(page, level, phone, file) {
  const png = await page.screenshot({ type: "png", ...(file ? { path: file } : {}) });
  const { width, height, rgba } = await h.decodePng(png);
  assert.equal(width, phone.width * phone.deviceScaleFactor, "the screen is sharp at the device pixel ratio");
  assert.equal(height, phone.height * phone.deviceScaleFactor);
  const colours = new Set();
  for (let i = 0; i < rgba.length; i += 4 * 97) colours.add((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
  assert.ok(colours.size > 50, `${level}: the screen is not blank (${colours.size} colours)`);
  const inside = (r) => r && r.left >= -1 && r.top >= -1 && r.right <= phone.width + 1 && r.bottom <= phone.height + 1;
  const shown = await h.query(page, `${h.PATHS.levels}/${level}`);
  assert.ok(shown.rect, `${level} has a rectangle`);
  assert.ok(shown.rect.right - shown.rect.left >= 0.9 * phone.width, `${level} spans the width: ${JSON.stringify(shown.rect)}`);
  for (const p of [`${h.PATHS.levels}/${level}/Question`, h.PATHS.help, h.PATHS.tips, h.PATHS.label]) {
    const q = await h.query(page, p);
    assert.ok(q.active && inside(q.rect), `${p} is on screen: ${JSON.stringify(q.rect)}`);
  }
  assert.deepEqual(await h.overflowingTexts(page), [], `${level}: every text fits its box`);
}

test("level 1's start and solved screens at the smaller phone", async () => {
  const phone = h.PHONES.small;
  if (shots) fs.mkdirSync(shots, { recursive: true });
  const { page, context } = await h.open(session.browser, session.server.url, phone);
  const level = await h.waitForLevel(page, 1);
  await h.waitGame(page, 0.1);
  await checkScreen(page, level, phone, shots && path.join(shots, "small-Level00001-start.png"));
  await h.tap(page, await h.pointOf(page, `${h.PATHS.levels}/${level}/ImgStar`));
  await h.waitFor("the right mark", async () => (await h.query(page, h.PATHS.rightMark)).active, 10);
  await h.waitGame(page, 1.0);
  await checkScreen(page, level, phone, shots && path.join(shots, "small-Level00001-solved.png"));
  await context.close();
});

/// How many levels the game has announced as solved (the trace's GameMainControlComplete messages).
async function solvedCount(page) {
  return (await h.traceLines(page)).filter((line) => / msg GameMainControlComplete\b/.test(line)).length;
}

/// Plays levels first..last at `phone` in `language`, checking each start screen; the screenshots go
/// under `prefix`.
async function playLevels(phone, language, prefix) {
  const { page, context } = await h.open(session.browser, session.server.url, phone, null, language);
  let adverts = 0;
  const failures = [];
  for (let n = first; n <= last; n++) {
    const level = await h.waitForLevel(page, n);
    await h.waitGame(page, 0.1);
    const stem = prefix ? `${prefix}${String(n).padStart(3, "0")}-${level}` : "";
    await checkScreen(page, level, phone, stem && `${stem}-start.png`);
    const solution = fs.readFileSync(path.join(solutions, `${level}.txt`), "utf8");
    const before = await solvedCount(page);
    try {
      await h.playSolution(page, solution);
      // The right mark shows for a second and a half; a long drag can outlast it (each of its moves
      // takes a frame or more here), so the game's own word that the level is solved counts too.
      await h.waitFor(`${level}'s right mark`, async () => (await h.query(page, h.PATHS.rightMark)).active ||
        (await solvedCount(page)) > before, 20);
    } catch (e) {
      failures.push(`level ${n} (${level}): ${e.message}`);
      if (stem) await page.screenshot({ path: `${stem}-failed.png` });
      await h.tap(page, await h.pointOf(page, h.PATHS.help));
      await h.waitFor(`${level} solved by the help answer`, async () => {
        await h.closeAdvert(page);
        return (await h.query(page, h.PATHS.rightMark)).active;
      }, 60);
    }
    await h.waitGame(page, 1.0);
    if (stem) await page.screenshot({ path: `${stem}-solved.png` });
    const shown = await h.passToNext(page);
    adverts += shown;
    assert.equal(shown, n % 3 === 0 ? 1 : 0, `level ${n}: an interstitial every third pass`);
  }
  assert.deepEqual(failures, [], "every solution solved its level");
  assert.equal(adverts, Math.floor(last / 3));
  await context.close();
}

describe(`levels ${first} to ${last} by their solutions with real touches`, { concurrency: phones.length }, () => {
  for (const name of phones) {
    const phone = h.PHONES[name];
    test(`at ${phone.width} × ${phone.height} at pixel ratio ${phone.deviceScaleFactor}`, { timeout: 40 * 60 * 1000 }, async () => {
      if (shots) fs.mkdirSync(shots, { recursive: true });
      // The taller phone's screens keep their plain names; the others' carry the phone's name.
      await playLevels(phone, name === "tall" ? "en" : "zh", shots && path.join(shots, name === "tall" ? "/" : `${name}-`));
    });
  }
});
