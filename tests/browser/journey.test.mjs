// What a new user does first, from the logon to a restart of the host.
import assert from "node:assert/strict";
import { browserTest } from "./rig.mjs";

const TITLE = `<img src=x onerror="alert('1')"> & "Q4" </title></script> %1 it's`;

async function create(rig) {
  const { page } = rig;
  await rig.navigation(page, () => page.getByRole("link", { name: "New publication" }).click());
  await rig.frame("properties").getByLabel("Title").fill(TITLE);
  const folders = page.frame("folder");
  for (const name of ["Sales", "Campaigns"])
    await rig.navigation(folders, () => folders.getByRole("link", { name, exact: true }).click());
  for (const name of ["Commercial", "Operations"]) await rig.frame("categories").getByRole("checkbox", { name }).check();
  await rig.screenshot("journey-wizard");
  await rig.frame("buttons").getByRole("button", { name: "Create" }).click();
  return rig.shown("properties");
}

async function personalise(rig, tab) {
  const additions = [
    ["Find a document", "Weekly sales"],
    ["Find a user or group to send to", "South sales"],
    ["Find a user or group to send to", "Femi Adeyemi"],
    ["Find a user or group to send to", "Daniel Okonjo"],
    ["Find a profile", "Region"],
  ];
  for (const [label, name] of additions) {
    await tab.getByLabel(label).fill(name);
    await rig.navigation(tab, () => tab.getByRole("option", { name: `Add ${name}` }).click());
  }
  await tab.getByLabel("Variable").fill("Sales region");
  await rig.navigation(tab, () => rig.page.keyboard.press("Enter"));
}

async function checkProperties(rig, tab) {
  assert.equal(await tab.getByLabel("Title").inputValue(), TITLE);
  assert.equal(await rig.page.getByRole("heading").innerText(), TITLE);
  assert.equal(await rig.page.title(), `${TITLE} · Quarlin Vantor`);
  await rig.page.getByRole("link", { name: "Campaigns" }).waitFor();
  assert.deepEqual(await tab.locator("#targets tbody td").allInnerTexts(), ["Region", "Weekly sales", "Sales region", "Remove"]);
  await tab.locator('#scopes [aria-busy="false"]').waitFor({ state: "attached" });
  assert.deepEqual((await tab.locator("#scopes tbody tr").allInnerTexts()).map((row) => row.replace(/\s+/g, " ").trim()).sort(), [
    "Not personalised 1 Daniel Okonjo",
    "Region: North 1 Femi Adeyemi",
    "Region: South 4 Lucía Ferrándiz, Matteo Bellandi, Inês Carvalhal, Nikos Stamatelos",
    "Region: West 1 Femi Adeyemi",
  ]);
}

const categoriesIn = (tab) => tab.locator("tbody tr td:first-child").allInnerTexts();

async function pageThroughCategories(rig, id) {
  const tab = await rig.openTab(id, "Categories");
  const seen = await categoriesIn(tab);
  for (let turn = 0; turn < 2; ++turn) {
    await rig.navigation(tab, () => tab.getByRole("navigation", { name: "Pages" }).locator("[data-go]").click());
    seen.push(...(await categoriesIn(tab)));
  }
  await rig.screenshot("journey-categories");
  return seen;
}

browserTest("a publication is made, personalised, filed and found again after a restart", async (rig) => {
  const { page } = rig;
  await rig.logOn();
  const tab = await create(rig);
  await rig.screenshot("journey-new");
  await personalise(rig, tab);
  await checkProperties(rig, tab);
  const address = page.url();
  const id = new URL(address).searchParams.get("id");
  assert.deepEqual(await categoriesIn(await rig.openTab(id, "Categories")), ["Commercial", "Operations"]);

  rig.host.configure({ ObjectsPerPage: 1 });
  await rig.restart();
  await rig.open(address);
  await rig.shown("logon");
  await rig.logOn();
  await rig.screenshot("journey-home");
  await page.getByRole("link", { name: TITLE }).click();
  await checkProperties(rig, await rig.shown("properties"));
  assert.deepEqual(await pageThroughCategories(rig, id), ["Commercial", "Operations", "Commercial"]);
});
