// Every kind of page that the console shows, on a wide screen and on a phone: the window has the top bar with the
// user and a way to log off, and no frame in it has one of its own.
import assert from "node:assert/strict";
import { browserTest } from "./rig.mjs";

const action = (command, query) => `infoobject.dkp?action=-10005&cmd=${command}&${query}`;

// name, address, the data-page that shows it has loaded
const PAGES = [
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
];

/** The frames that show a top bar. */
async function framesWithTopBar(rig) {
  const frames = rig.page.frames().filter((frame) => frame !== rig.page.mainFrame());
  const shown = await Promise.all(frames.map((frame) => frame.locator(".top-bar:visible").count().catch(() => 0)));
  return frames.filter((frame, index) => shown[index] > 0).map((frame) => frame.url());
}

for (const width of [1280, 390]) {
  const browser = { viewport: { width, height: 900 } };
  browserTest(`at ${width} px wide, every page has the top bar once`, { browser }, async (rig) => {
    rig.expectStatus(400, "cmd=tmpinstprop");
    rig.expectStatus(404, "id=999999");
    await rig.logOn();
    for (const [name, address, shown] of PAGES) {
      await rig.open(address);
      await rig.shown(shown);
      await rig.page.waitForLoadState("load");
      await rig.screenshot(`${width}-${name}`);
      const bar = rig.page.locator("body > header.top-bar");
      assert.equal(await bar.getByText("Administrator", { exact: true }).count(), 1, name);
      assert.equal(await bar.getByRole("button", { name: "Log off" }).count(), 1, name);
      assert.deepEqual(await framesWithTopBar(rig), [], name);
    }
  });
}
