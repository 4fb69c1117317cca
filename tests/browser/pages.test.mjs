// Every kind of page that the console shows, on a wide screen and on a phone: nothing is wider than its window, no
// table breaks a word, the window has the top bar with the user and a way to log off, and no frame in it has one of its
// own. Every path to the page begins at the list of publications, and every text field says how long it may be.
import assert from "node:assert/strict";
import { browserTest, sample } from "./rig.mjs";

const action = (command, query) => `infoobject.dkp?action=-10005&cmd=${command}&${query}`;

// A word far wider than any window, in a title and in the name of a folder, and as long as a title may be.
const LONG_WORD = "Quarterly".repeat(111);
const objects = sample();
objects.folders.push({ id: 5000, name: LONG_WORD, parent: 1300 });
objects.publications.push({ id: 5001, name: LONG_WORD, parent: 5000, resolution: 0 });

// name, address, the data-page that shows it has loaded
const PAGES = [
  ["long-title", "AdminFrameset.jsp?id=5001", "properties"],
  ["home", "home", "home"],
  ["properties", "AdminFrameset.jsp?id=1900", "properties"],
  ["history", "AdminFrameset.jsp?id=1900&seltab=History", "history"],
  ["destination", "AdminFrameset.jsp?id=1900&seltab=Destination", "destination"],
  ["categories", "AdminFrameset.jsp?id=1900&seltab=Categories", "category-list"],
  ["instance", action("instpropframe", "id=1900&iid=2003"), "instance"],
  ["quick-schedule", action("quickschedframe", "id=1901"), "recurrence"],
  ["reschedule", action("quickschedframe", "id=2004&reschedmod=true"), "recurrence"],
  ["send-to", action("sendtofrm", "id=1900&checkedItems=2000"), "unavailable"],
  ["wizard", "infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication", "category-picker"],
  ["unavailable", "admin.dkp?page=rights", "unavailable"],
  ["console-error", "AdminFrameset.jsp?id=999999", "console-error"],
  ["module-error", action("tmpinstprop", "id=1900&iid=x"), "missing-parameter"],
  ["framed-error", action("instpropframe", "id=1900&iid=x"), "missing-parameter"],
];

/** The frames whose page is wider than the frame. */
async function tooWide(rig) {
  const widths = await Promise.all(
    rig.page.frames().map((frame) =>
      frame
        .evaluate(() => [location.href, document.documentElement.scrollWidth, document.documentElement.clientWidth])
        .catch(() => null),
    ),
  );
  return widths.filter((width) => width && width[1] > width[2] + 1);
}

/** What every frame gives of `read`, together. */
async function inFrames(rig, read) {
  const found = await Promise.all(rig.page.frames().map((frame) => frame.evaluate(read).catch(() => [])));
  return found.flat();
}

/** The words that a table's cell breaks across lines. A word is a run of letters and digits. */
function brokenWords() {
  const broken = [];
  for (const cell of document.querySelectorAll("td, th")) {
    const texts = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
    for (let text = texts.nextNode(); text; text = texts.nextNode()) {
      for (const { 0: word, index } of text.data.matchAll(/[\p{L}\p{N}]+/gu)) {
        const range = document.createRange();
        range.setStart(text, index);
        range.setEnd(text, index + word.length);
        const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
        if (lines.size > 1) broken.push(word.slice(0, 40));
      }
    }
  }
  return broken;
}

/** The paths above the pages, as they read. */
function paths() {
  return [...document.querySelectorAll('nav[aria-label="Path"]')].map((path) => path.innerText.trim());
}

/** The text fields that a form sends without saying how long their text may be. */
function unboundedFields() {
  const texts = 'textarea, input:is(:not([type]), [type="text"], [type="search"], [type="password"], [type="email"])';
  return [...document.querySelectorAll(`:is(${texts})[name]:not([maxlength])`)].map((field) => field.name);
}

/** The frames that show a top bar. */
async function framesWithTopBar(rig) {
  const frames = rig.page.frames().filter((frame) => frame !== rig.page.mainFrame());
  const shown = await Promise.all(frames.map((frame) => frame.locator(".top-bar:visible").count().catch(() => 0)));
  return frames.filter((frame, index) => shown[index] > 0).map((frame) => frame.url());
}

for (const width of [1280, 390]) {
  const options = { objects, browser: { viewport: { width, height: 900 } } };
  browserTest(`at ${width} px wide, every page fits the window and has the top bar once`, options, async (rig) => {
    rig.expectStatus(400, "cmd=tmpinstprop");
    rig.expectStatus(400, "cmd=instpropframe");
    rig.expectStatus(404, "id=999999");
    await rig.logOn();
    for (const [name, address, shown] of PAGES) {
      await rig.open(address);
      await rig.shown(shown);
      await rig.page.waitForLoadState("load");
      await rig.screenshot(`${width}-${name}`);
      assert.deepEqual(await tooWide(rig), [], name);
      assert.deepEqual(await inFrames(rig, brokenWords), [], name);
      for (const path of await inFrames(rig, paths)) assert.match(path, /^Publications >/, name);
      assert.deepEqual(await inFrames(rig, unboundedFields), [], name);
      const bar = rig.page.locator("body > header.top-bar");
      assert.equal(await bar.getByText("Administrator", { exact: true }).count(), 1, name);
      assert.equal(await bar.getByRole("button", { name: "Log off" }).count(), 1, name);
      assert.deepEqual(await framesWithTopBar(rig), [], name);
    }
  });
}
