// The page at home in a phone, linked in front of the module (--pre-js): one tab plays at a time, the
// back gesture goes to the game, the page's own lines (notices, the other tab, turning the phone) in the
// game's language, and <html lang>. app/Page.cpp drives it from the game's side.
(function () {
  "use strict";
  // The page's texts by string-table key ("page.…"), filled by the game (velmoraSetTexts) whenever its
  // language is set; until then nothing is written, so no line shows in the wrong language.
  let texts = null;
  const text = (key) => (texts && key in texts ? texts[key] : "");

  // The notice line of index.html is given a key; it shows once the game's texts are there.
  let noticeKey = "";
  function renderNotice() {
    const line = document.getElementById("notice");
    if (!line || !noticeKey) return;
    const words = texts ? text(noticeKey) || noticeKey : "";
    line.textContent = words;
    line.style.display = words ? "block" : "none";
  }
  window.notice = function (key) {
    noticeKey = key;
    renderNotice();
  };

  // A box of the page's own, over the game: one line and, for the other tab, a button.
  function box(id, css) {
    let el = document.getElementById(id);
    if (!el) {
      el = document.createElement("div");
      el.id = id;
      el.style.cssText = "position: fixed; z-index: 10; display: none; color: #fff; font: 18px/1.4 sans-serif; " +
        "text-align: center; box-sizing: border-box; " + css;
      document.body.appendChild(el);
    }
    return el;
  }

  // Turned sideways, the upright game is a narrow column between two black bands: the left band asks,
  // in the player's language and at a size one reads, to turn the phone upright; the game still plays.
  function renderUpright() {
    const el = box("velmoraUpright", "top: 0; bottom: 0; left: 0; display: none; align-items: center; " +
      "justify-content: center; padding: 12px; pointer-events: none; font-size: 20px;");
    const column = window.innerHeight * 640 / 960;
    const band = (window.innerWidth - column) / 2;
    const touch = navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches;
    const show = texts && touch && window.innerWidth > window.innerHeight && band >= 120;
    el.style.width = Math.max(0, Math.floor(band)) + "px";
    el.textContent = show ? "\u21BB " + text("page.turnUpright") : "";
    el.style.display = show ? "flex" : "none";
  }
  window.addEventListener("resize", renderUpright);

  // One tab plays; another says so and can take over.
  const elsewhereBox = () => box("velmoraElsewhere", "left: 0; top: 0; right: 0; bottom: 0; padding: 30% 24px 0; " +
    "background: rgba(0, 0, 0, 0.85);");
  function renderElsewhere() {
    const el = elsewhereBox();
    const shown = Module.velmoraTab === "elsewhere" || Module.velmoraTab === "lost";
    el.style.display = shown && texts ? "block" : "none";
    if (!shown || !texts) return;
    // No first frame comes to take the loading screen away.
    const loader = document.getElementById("loader");
    if (loader) loader.classList.add("gone");
    el.textContent = "";
    const line = document.createElement("p");
    line.id = "velmoraElsewhereText";
    line.textContent = text("page.elsewhere");
    const here = document.createElement("button");
    here.id = "velmoraPlayHere";
    here.textContent = text("page.playHere");
    here.style.cssText = "font: 20px sans-serif; padding: 12px 28px; margin-top: 16px; border-radius: 24px; " +
      "border: 0; background: #ffb43c; color: #3a2400;";
    // Taking over starts this tab again, with the progress the other one saved.
    here.addEventListener("click", () => {
      sessionStorage.setItem("velmoraTakeOver", "1");
      location.reload();
    });
    el.appendChild(line);
    el.appendChild(here);
  }

  Module.velmoraSetTexts = function (language, json) {
    texts = JSON.parse(json);
    document.documentElement.lang = language;
    renderNotice();
    renderUpright();
    renderElsewhere();
  };
  Module.velmoraShowElsewhere = renderElsewhere;

  // The browser's back goes to the game, as the back key does natively (it closes a panel, or counts
  // towards the two presses that quit). An entry of our own sits on top of the page's; a back lands
  // on the page's and puts ours back. Browsers skip an entry pushed without a gesture, so the first
  // touch pushes it again.
  Module.velmoraBacks = 0;
  function trapBack() {
    if (!(history.state && history.state.velmora)) history.pushState({ velmora: true }, "");
  }
  Module.velmoraTrapBack = function () {
    trapBack();
    for (const type of ["pointerup", "touchend", "keydown"]) window.addEventListener(type, trapBack, { capture: true });
    window.addEventListener("popstate", () => {
      Module.velmoraBacks++;
      trapBack();
    });
  };
  // The game quit (two back presses): leave the page as the back gesture would have.
  Module.velmoraLeave = () => history.go(-2);

  // Syncs of /data only from the tab that plays: a tab that is not playing holds an older copy.
  const sync = Module.velmoraSync;
  if (sync) Module.velmoraSync = () => {
    if (Module.velmoraTab === "playing") sync();
  };

  // The lock "velmora-play" is held by the tab that plays, for its whole visit. A tab that finds it
  // held for 1.5 s starts without the game and says so; its button takes the lock over (steal), the
  // other tab hears of it, saves what it has, answers "released" and stops; only then does this one
  // load the saved progress and start. index.html's own start-up (the storage) waits until then.
  // The lock is asked for as soon as this script has run, while the wasm may still be on its way (a
  // new visitor's is the last file in); what writes files (the storage's load, the content's
  // unpacking) waits for the wasm's memory, in the runtime's start.
  const theirs = [].concat(Module.preRun || []);
  let decided = null, starting = false;
  function begin(tab) {
    Module.velmoraTab = decided = tab;
    if (starting) startTheirs();
  }
  function startTheirs() {
    // Their run dependencies hold the start from here on.
    for (const f of theirs) f();
    removeRunDependency("velmora-tab");
  }
  Module.preRun = [function () {
    addRunDependency("velmora-tab");
    starting = true;
    if (decided) startTheirs();
  }];
  function takeTurn() {
    if (!navigator.locks) return begin("playing");
    const takeOver = sessionStorage.getItem("velmoraTakeOver") === "1";
    sessionStorage.removeItem("velmoraTakeOver");
    const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("velmora-tabs") : null;
    let granted = false;
    // A tab that was just closed or reloaded lets go of the lock a moment later: wait that long.
    const wait = new AbortController();
    const timer = takeOver ? 0 : setTimeout(() => wait.abort(), 1500);
    navigator.locks.request("velmora-play", takeOver ? { steal: true } : { signal: wait.signal }, () => {
      clearTimeout(timer);
      granted = true;
      if (!takeOver || !channel) {
        begin("playing");
      } else {
        let started = false;
        const go = () => {
          if (!started) begin("playing");
          started = true;
        };
        channel.addEventListener("message", (e) => {
          if (e.data === "released") go();
        });
        channel.postMessage("takeover");
        setTimeout(go, 2000);
      }
      return new Promise(() => {});
    }).catch(() => {
      if (!granted) return begin(wait.signal.aborted ? "elsewhere" : "playing");
      // Taken over by another tab: what this one holds goes to storage once more, then it stops.
      Module.velmoraTab = "lost";
      const released = () => channel && channel.postMessage("released");
      try {
        FS.syncfs(false, released);
      } catch (e) {
        released();
      }
      renderElsewhere();
    });
  }
  // After the rest of the module's script, whose FS and run dependencies it uses.
  Promise.resolve().then(takeTurn);
})();
