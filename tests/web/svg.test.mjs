// The page's pictures are smaller copies (tools/web/svg_minify.py) that must rasterise byte for byte
// as the pictures they are made from.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const source = process.env.VELMORA_SOURCE_DIR;
const check = path.join(source, "tools", "web", "raster_check.py");
const python = (args, input) => spawnSync("/usr/bin/python3", args, { encoding: "utf8", input, maxBuffer: 64 << 20 });

function minify(svg) {
  const r = python(["-c", "import sys; sys.path.insert(0, sys.argv[1]); import svg_minify; sys.stdout.write(svg_minify.minify(sys.stdin.read()))",
    path.join(source, "tools", "web")], svg);
  assert.equal(r.status, 0, r.stderr);
  return r.stdout;
}

test("what the rasteriser never reads goes, and nothing it reads changes", () => {
  const root = '<svg xmlns="http://www.w3.org/2000/svg"  width="200" height="100" viewBox="0 0 200 100">';
  const cases = [
    ["comments and the white space between elements", `${root}\n  <!-- a note -->\n  <rect x="1" y="2"/>\n</svg>\n`, `${root}<rect x="1" y="2"/></svg>\n`],
    ["the <svg> element is kept as it is", `${root}<g/></svg>`, `${root}<g/></svg>\n`],
    ["metadata, title and the prolog", `<?xml version="1.0"?>${root}<metadata><x a="1"/></metadata><title>t</title><g/></svg>`, `${root}<g/></svg>\n`],
    ["digits past the float a number is read as", `${root}<circle cx="7.700000000000001" cy="2.0999999999999996" r="4.0"/></svg>`, `${root}<circle cx="7.7" cy="2.1" r="4"/></svg>\n`],
    ["a leading zero", `${root}<rect opacity="0.50" x="-0.25"/></svg>`, `${root}<rect opacity=".5" x="-.25"/></svg>\n`],
    ["path data: no separators around commands or before a minus", `${root}<path d="M 73.0 , 100 q 8 6.0 16 0 L -5 -6.50 Z"/></svg>`, `${root}<path d="M73 100q8 6 16 0L-5-6.5Z"/></svg>\n`],
    ["numbers with units and functions", `${root}<g transform="translate(70.0,150)  rotate(180)"><stop offset="50.0%"/></g></svg>`, `${root}<g transform="translate(70,150) rotate(180)"><stop offset="50%"/></g></svg>\n`],
    ["colours and names are not numbers", `${root}<rect fill="#1e3a5f" id="a1.0"/></svg>`, `${root}<rect fill="#1e3a5f" id="a1.0"/></svg>\n`],
    ["an exponent is left as written", `${root}<path d="M1e2 3L4 5"/></svg>`, `${root}<path d="M1e2 3L4 5"/></svg>\n`],
    ["text content stays", `${root}<style> .a{fill:red} </style></svg>`, `${root}<style> .a{fill:red} </style></svg>\n`],
  ];
  for (const [what, input, want] of cases) assert.equal(minify(input), want, what);
});

test("every picture of the game rasterises as its smaller copy", { timeout: 10 * 60 * 1000 }, () => {
  const r = python([check, "svgs", path.join(source, "resources")]);
  assert.equal(r.status, 0, r.stdout + r.stderr);
  assert.match(r.stdout, /raster check: \d{3} pictures/);
  assert.match(r.stdout, /raster_compare: \d+ jobs, 0 differ/);
});

test("the drawing check names a picture that draws otherwise", { timeout: 5 * 60 * 1000 }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "velmora-svg-"));
  fs.mkdirSync(path.join(dir, "old", "UI"), { recursive: true });
  fs.mkdirSync(path.join(dir, "new", "UI"), { recursive: true });
  const picture = (r) => `<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100"><circle cx="50" cy="50" r="${r}" fill="#f00"/></svg>\n`;
  for (const [name, oldR, newR] of [["same.svg", "30", "30.00000001"], ["rounded.svg", "30.4", "30"]]) {
    fs.writeFileSync(path.join(dir, "old", "UI", name), picture(oldR));
    fs.writeFileSync(path.join(dir, "new", "UI", name), picture(newR));
  }
  const r = python([check, "svgs", "--copies", path.join(dir, "new"), path.join(dir, "old")]);
  fs.rmSync(dir, { recursive: true });
  assert.equal(r.status, 1, r.stdout + r.stderr);
  assert.match(r.stdout, /differs: svg\t\S+rounded\.svg\t/);
  assert.doesNotMatch(r.stdout, /same\.svg/, "a number read as the same float draws the same");
});

test("the page's pictures are the smaller copies", () => {
  const content = process.env.VELMORA_WEB_CONTENT;
  for (const picture of ["UI/panel.svg", "LevelPics/L000/L00/L0/moon.svg"]) {
    const shipped = fs.readFileSync(path.join(content, picture), "utf8");
    assert.equal(shipped, minify(fs.readFileSync(path.join(source, "resources", picture), "utf8")), picture);
    assert.doesNotMatch(shipped, /<!--|\n./, `${picture} has no comments and no line breaks`);
  }
});
