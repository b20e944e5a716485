// The page's font is a subset: every character of the game's texts must have a glyph in it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import path from "node:path";

const source = process.env.VELMORA_SOURCE_DIR;
const font = path.join(process.env.VELMORA_WEB_CONTENT, "Fonts", "Velmora.ttf");
const latin = path.join(process.env.VELMORA_WEB_CONTENT, "Fonts", "VelmoraLatin.ttf");
const roots = ["resources", "framework", "data", "flow", "screen", "puzzles", "ads", "sdk", "app"].map((d) => path.join(source, d));
const tool = path.join(source, "tools", "web", "font_subset.py");

test("every text of the game has its glyphs in the packaged font", () => {
  const r = spawnSync("/usr/bin/python3", [tool, "check", "--font", font, "--latin-font", latin, ...roots], { encoding: "utf8" });
  assert.equal(r.status, 0, r.stdout + r.stderr);
});

test("the check names a text whose glyph is missing", async () => {
  const fs = await import("node:fs");
  const os = await import("node:os");
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "velmora-font-"));
  fs.writeFileSync(path.join(dir, "Extra.json"), '{"text": "关卡 \u9F98"}\n');
  const r = spawnSync("/usr/bin/python3", [tool, "check", "--font", font, "--latin-font", latin, dir], { encoding: "utf8" });
  fs.rmSync(dir, { recursive: true });
  assert.equal(r.status, 1);
  assert.match(r.stdout, /Extra\.json:1: '\u9F98' \(U\+9F98\) has no glyph/);
});
