// The page's fonts are subsets: every character of the game's texts must have a glyph in them, and
// every text must draw byte for byte as with the tables the subsets leave out.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const source = process.env.VELMORA_SOURCE_DIR;
const font = path.join(process.env.VELMORA_WEB_CONTENT, "Fonts", "Velmora.ttf");
const latin = path.join(process.env.VELMORA_WEB_CONTENT, "Fonts", "VelmoraLatin.ttf");
const roots = ["resources", "framework", "data", "flow", "screen", "puzzles", "ads", "sdk", "app"].map((d) => path.join(source, d));
const tool = path.join(source, "tools", "web", "font_subset.py");
const check = path.join(source, "tools", "web", "raster_check.py");
const cjkSource = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const latinSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const python = (args) => spawnSync("/usr/bin/python3", args, { encoding: "utf8", maxBuffer: 64 << 20 });

test("every text of the game has its glyphs in the packaged font", () => {
  const r = python([tool, "check", "--font", font, "--latin-font", latin, ...roots]);
  assert.equal(r.status, 0, r.stdout + r.stderr);
});

test("the check names a text whose glyph is missing", () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "velmora-font-"));
  fs.writeFileSync(path.join(dir, "Extra.json"), '{"text": "关卡 \u9F98"}\n');
  const r = python([tool, "check", "--font", font, "--latin-font", latin, dir]);
  fs.rmSync(dir, { recursive: true });
  assert.equal(r.status, 1);
  assert.match(r.stdout, /Extra\.json:1: '\u9F98' \(U\+9F98\) has no glyph/);
});

test("the packaged fonts draw every text as their fuller subsets do", { timeout: 10 * 60 * 1000 }, () => {
  for (const args of [["--font", font, "--source", cjkSource], ["--latin", "--font", latin, "--source", latinSource]]) {
    const r = python([check, "fonts", ...args, ...roots]);
    assert.equal(r.status, 0, r.stdout + r.stderr);
    assert.match(r.stdout, /raster_compare: \d+ jobs, 0 differ/);
  }
});

test("the drawing check names a character whose outline moved", { timeout: 5 * 60 * 1000 }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "velmora-font-"));
  fs.writeFileSync(path.join(dir, "Texts.json"), '{"a": "关卡", "b": "第一关"}\n');
  // The packaged font with one point of 卡 a font unit to the right: what a lossy rewrite would do.
  const moved = path.join(dir, "moved.ttf");
  const nudge = python(["-c", `
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
g = f["glyf"][f.getBestCmap()[ord("卡")]]
g.coordinates[0] = (g.coordinates[0][0] + 1, g.coordinates[0][1])
f.save(sys.argv[2])`, font, moved]);
  assert.equal(nudge.status, 0, nudge.stderr);
  const r = python([check, "fonts", "--font", moved, "--source", cjkSource, dir]);
  fs.rmSync(dir, { recursive: true });
  assert.equal(r.status, 1, r.stdout + r.stderr);
  assert.match(r.stdout, /differs: font\t\S+\t\S+\t\d+\t卡\n/);
  assert.doesNotMatch(r.stdout, /differs: font\t\S+\t\S+\t\d+\t关\n/, "only the glyph that moved");
});
