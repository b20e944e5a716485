// The texts in the page fit their boxes as the page lays them out (the packaged font subsets, the
// page's own line breaking, no text shaper), in Chinese and in English, at both phone viewports: the
// privacy panel of a new player over level 1, then level 1 itself.
import { test } from "node:test";
import assert from "node:assert/strict";
import * as h from "./harness.mjs";

const pageDir = process.env.VELMORA_PAGE_DIR;
const session = h.servePageAndBrowser(pageDir);

for (const language of ["zh", "en"]) {
  for (const name of Object.keys(h.PHONES)) {
    const phone = h.PHONES[name];
    test(`in ${language} at ${phone.width} × ${phone.height}: the privacy panel's and level 1's texts fit`, async () => {
      const { page, context } = await h.open(session.browser, session.server.url, phone, null, language);
      await h.waitFor("the privacy panel", async () => (await h.query(page, h.PATHS.agree)).point, 30);
      const label = (await h.query(page, h.PATHS.label)).text;
      assert.equal(label, language === "zh" ? "关卡 1" : "Level 1", "the page plays in the phone's language");
      // The panel once it has popped in.
      await h.waitGame(page, 1.0);
      assert.deepEqual(await h.overflowingTexts(page), [], "the privacy panel's texts fit");
      await h.waitForLevel(page, 1);
      await h.waitGame(page, 1.0);
      assert.deepEqual(await h.overflowingTexts(page), [], "level 1's texts fit");
      await context.close();
    });
  }
}
