// The console's own pages: logon, home, the tabs, Properties and History.
import assert from "node:assert/strict";
import { browserTest, eventually, PASSWORD } from "./rig.mjs";

const rowsOf = async (scope) =>
  (await scope.locator("tbody tr").allInnerTexts()).map((text) => text.replace(/\s+/g, " ").trim());

/** The rows of the scopes card, once they have come. */
async function scopeRows(tab) {
  await tab.locator('#scopes [aria-busy="false"]').waitFor({ state: "attached" });
  return rowsOf(tab.locator("#scopes"));
}

browserTest("a wrong password is refused, and a logon that has ended takes the whole window and leads back", async (rig) => {
  const { page } = rig;
  rig.expectStatus(403, "/logon");
  await rig.open("/");
  await page.getByLabel("User name").fill('"><b>Administrator');
  await page.getByLabel("Password").fill("guess");
  await page.keyboard.press("Enter");
  await page.getByText("The user name or the password is wrong.").waitFor();
  assert.equal(await page.getByLabel("User name").inputValue(), '"><b>Administrator');
  // The focus is in the first field that is empty, once the page has been drawn.
  const focused = () => page.evaluate(() => document.activeElement.id);
  await eventually(async () => assert.equal(await focused(), "password"));
  await rig.screenshot("logon");

  await rig.logOn();
  await page.getByRole("button", { name: "Log off" }).click();
  await rig.shown("logon");

  // A save after the session ended stores nothing, says so, and leads back to its form.
  rig.expectStatus(403, "cmd=prop");
  await rig.logOn();
  const tab = await rig.openTab(1900);
  await page.context().clearCookies();
  await tab.getByRole("button", { name: "Save" }).click();
  await page.waitForURL("**/logon?next=*&ended");
  await page.getByText("Your session had ended, so nothing was saved.").waitFor();
  await eventually(async () => assert.equal(await focused(), "user"));
  await page.getByLabel("User name").fill("Administrator");
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Log on" }).click();
  await rig.shown("properties");
  assert.match(page.url(), /\/admin\/resume\?typed=/);
});

browserTest("the home page leads to a publication, each of its tabs and its folder", async (rig) => {
  const { page } = rig;
  await rig.logOn();
  await rig.screenshot("home");
  await page.getByLabel("Part of a title").fill("region");
  await rig.navigation(page, () => page.keyboard.press("Enter"));
  assert.deepEqual(await page.locator("a.name").allInnerTexts(), ["Sales by region", "Stock by region and product line"]);
  await rig.navigation(page, () => page.getByRole("link", { name: "Sales by region" }).click());

  const seen = new Set();
  for (const name of await page.getByRole("navigation", { name: "Tabs" }).getByRole("link").allInnerTexts()) {
    const tab = await rig.openTab(1900, name);
    assert.equal(await tab.locator(".notice").count(), 0, name);
    seen.add(await tab.locator("[data-page]").getAttribute("data-page"));
    await rig.screenshot(`tab-${name}`);
  }
  assert.equal(seen.size, 8);

  await page.getByRole("link", { name: "Sales", exact: true }).click();
  await page.getByRole("heading", { name: "Publications in Sales" }).waitFor();
  assert.deepEqual(await page.locator("a.name").allInnerTexts(), ["Sales by region", "Spring campaign review"]);
});

browserTest("the Properties tab can be worked with the keyboard, and its scopes follow", async (rig) => {
  const { page } = rig;
  await rig.logOn();
  const tab = await rig.openTab(1900);
  const north = async () => (await scopeRows(tab)).find((row) => row.startsWith("Region: North"));
  assert.match(await north(), /Mikkel Aune/);

  // A title of blanks is no title, which the field says before the tab is sent.
  await tab.getByLabel("Title").fill("   ");
  await tab.getByRole("button", { name: "Save" }).click();
  assert.equal(await tab.getByLabel("Title").evaluate((input) => input.validationMessage), "Enter a title.");
  await tab.getByLabel("Title").fill("Typed before a list was changed");

  // A search box is a combo box: its candidates are chosen with the arrow keys while the focus stays in the box,
  // Escape closes them, one Tab leaves them all behind, and a screen reader hears how many there are.
  const search = tab.getByRole("combobox", { name: "Find a user or group to leave out" });
  const candidates = tab.getByRole("listbox", { name: "Excluded principals" }).getByRole("option");
  const said = tab.locator("#excluded [role=status]");
  await search.focus();
  assert.equal(await search.getAttribute("aria-expanded"), "false");
  await page.keyboard.press("ArrowDown");
  await candidates.first().waitFor();
  assert.match(await said.textContent(), /^20 candidates shown\. There are more\./);
  await page.keyboard.press("Escape");
  assert.equal(await search.getAttribute("aria-expanded"), "false");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Tab");
  assert.equal(await tab.evaluate(() => document.activeElement.closest(".picker")), null);
  assert.ok(await candidates.first().isHidden());

  await search.fill("mikkel");
  await candidates.getByText("Mikkel Aune").waitFor();
  await eventually(async () => assert.equal(await said.textContent(), "1 candidate shown."));
  await rig.screenshot("properties-search");
  await page.keyboard.press("ArrowDown");
  const marked = await tab.getByRole("option", { name: "Add Mikkel Aune", selected: true }).getAttribute("id");
  assert.equal(await search.getAttribute("aria-activedescendant"), marked);
  await rig.navigation(tab, () => page.keyboard.press("Enter"));
  await page.getByRole("heading", { name: "Typed before a list was changed" }).waitFor();
  assert.doesNotMatch(await north(), /Mikkel Aune/);

  await rig.navigation(tab, () => tab.getByRole("button", { name: "Remove Mikkel Aune" }).click());
  assert.match(await north(), /Mikkel Aune/);
  await tab.locator("#scopes").scrollIntoViewIfNeeded();
  await rig.screenshot("properties-scopes");
});

browserTest("a description as long as its field allows is saved with its line ends, and a longer one is told", async (rig) => {
  await rig.logOn();
  const tab = await rig.openTab(1900);
  const description = tab.getByLabel("Description");
  const longest = Number(await description.getAttribute("maxlength"));
  // The browser sends each line end as two characters, which the field counts as one.
  const typed = Array.from({ length: longest }, (_, n) => ((n + 1) % 24 ? "x" : "\n")).join("");
  await description.fill(typed);
  await rig.navigation(tab, () => tab.getByRole("button", { name: "Save" }).click());
  assert.equal(await tab.getByLabel("Description").inputValue(), typed);

  // A text that a script made longer than the field takes is told beside it, and the form stays as it is.
  await description.evaluate((field) => (field.value += "é"));
  await tab.getByRole("button", { name: "Save" }).click();
  const told = await description.evaluate((field) => field.validationMessage);
  assert.equal(told, "Shorten this to at most 50,000 characters. It has 50,001.");
  assert.equal((await description.inputValue()).length, longest + 1);
});

browserTest("the scopes are worked out after the tab is shown, and a failure says what failed", async (rig) => {
  const { page } = rig;
  const tab = rig.frame("tab");
  const card = tab.locator("#scopes");
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route("**/admin/scopes?*", async (route) => {
    await held;
    await route.continue();
  });
  await rig.logOn();
  await rig.openTab(1900);
  await tab.getByRole("button", { name: "Save" }).waitFor();
  await card.getByText("Working out the recipients…").waitFor();
  await card.scrollIntoViewIfNeeded();
  await rig.screenshot("properties-scopes-working");
  release();
  assert.ok((await scopeRows(tab)).some((row) => row.startsWith("Region: North 6 ")));
  assert.equal(await card.getByText("Working out the recipients…").count(), 0);

  // The console's own error page for an object that is not there gives the reason.
  rig.expectStatus(404, "/admin/scopes");
  await page.unroute("**/admin/scopes?*");
  await page.route("**/admin/scopes?*", (route) => route.continue({ url: route.request().url().replace(/id=\d+/, "id=4711") }));
  await rig.openTab(1900);
  const failure = card.getByRole("alert");
  await failure.getByText("The recipients could not be worked out. There is no object with the ID 4711").waitFor();
  assert.equal(await card.locator("table").count(), 0);
  await card.scrollIntoViewIfNeeded();
  await rig.screenshot("properties-scopes-failed");

  await page.unroute("**/admin/scopes?*");
  await failure.getByRole("button", { name: "Try again" }).focus();
  await page.keyboard.press("Enter");
  assert.ok((await scopeRows(tab)).some((row) => row.startsWith("Region: North 6 ")));
  assert.ok(await failure.isHidden());
});

browserTest("a target that stays on a document which was replaced says so beside its Remove", async (rig) => {
  await rig.logOn();
  const tab = await rig.openTab(1900);
  await tab.getByLabel("Find a document").fill("Stock levels");
  await rig.navigation(tab, () => tab.getByRole("option", { name: "Add Stock levels" }).click());
  await tab.locator("#documents").getByText("Saved.").waitFor();
  const card = tab.locator("#targets");
  await tab.getByLabel("Variable").fill("Region");
  await rig.navigation(tab, () => tab.getByRole("button", { name: "Add target" }).click());
  assert.deepEqual(await rowsOf(card), [
    "Region Weekly sales No longer this publication's document Region Remove",
    "Region Stock levels Region Remove",
  ]);
  await rig.screenshot("properties-stale-target");
  await rig.navigation(tab, () => card.getByRole("row", { name: /Weekly sales/ }).getByRole("button", { name: "Remove" }).click());
  assert.deepEqual(await rowsOf(card), ["Region Stock levels Region Remove"]);
});

browserTest("who may only view is offered no change", { logons: ["Mikkel Aune"] }, async (rig) => {
  await rig.logOn("Mikkel Aune");
  const properties = await rig.openTab(1900);
  assert.ok((await scopeRows(properties)).some((row) => row.startsWith("Region: North")));
  await rig.screenshot("properties-read-only");
  assert.ok(await properties.getByLabel("Title").isDisabled());
  assert.equal(await properties.getByRole("button").count(), 0);
  assert.equal(await rig.page.getByRole("link", { name: "Schedule…" }).count(), 0);

  const history = await rig.openTab(1900, "History");
  assert.equal(await history.getByRole("button", { disabled: false }).count(), 0);
});

browserTest("the History tab runs, pauses and resumes, and never nests the console", async (rig) => {
  const { page } = rig;
  const tab = rig.frame("tab");
  const press = async (scope, name) => {
    await rig.navigation(page, () => scope.getByRole("button", { name }).click());
    assert.equal(page.frames().length, 2);
  };
  await rig.logOn();
  await rig.openTab(1902, "History");
  // Sending a finished instance on is the platform's: the row offers nothing that leads nowhere, and the tab says so.
  assert.deepEqual(await rowsOf(tab), ["No. 2010 Succeeded 2026-02-28 22:00:00 2026-02-28 22:11:00 Amira Haddadi"]);
  await tab.getByText("Sending a finished instance on").waitFor();

  const newest = tab.locator("tbody tr").first();
  await press(tab, "Run now");
  assert.match(await newest.innerText(), /Pending/);
  await press(newest, "Pause");
  assert.match(await newest.innerText(), /Paused/);
  await press(newest, "Resume");
  assert.match(await newest.innerText(), /Pending/);

  for (const [name, picture] of [["Reschedule…", "reschedule"], ["No. 2010", "instance"]]) {
    await rig.openTab(1902, "History");
    await rig.navigation(page, () => tab.getByRole("link", { name }).click());
    await rig.screenshot(`history-${picture}`);
    await rig.frame("breadcrumb").getByRole("link", { name: "Month end" }).click();
    await eventually(() => assert.match(page.url(), /home\?folder=1304$/));
  }
});

browserTest("a redirect to the module's tab frame set brings no second row of tabs", async (rig) => {
  const { page } = rig;
  await rig.logOn();
  const tab = await rig.openTab(1900, "Schedule");
  await tab.locator("[name=updatesamepage]").evaluate((field) => field.remove());
  await Promise.all([
    page.waitForResponse((response) => response.url().includes("cmd=recurr")),
    tab.getByRole("button", { name: "Save" }).click(),
  ]);
  await tab.getByRole("button", { name: "Save" }).waitFor();
  assert.equal(page.frames().length, 2);

  await rig.open("infoobject.dkp?action=-10005&cmd=tabf&id=1900&tab=recurr");
  await rig.screenshot("tab-frameset");
  await rig.navigation(page, () => rig.frame("tabs").getByRole("link", { name: "History" }).click());
  await rig.shown("history");
  assert.equal(page.frames().length, 2);
});
