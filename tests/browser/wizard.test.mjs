import assert from "node:assert/strict";
import { browserTest, eventually, sample } from "./rig.mjs";

const WIZARD = "infoobject.dkp?action=-7&obtype=QuarlinVantor.Publication";
const ODD_NAME = `<b>"R&D" 100%'s`;

async function openWizard(rig, query = "") {
  await rig.open(WIZARD + query);
  const names = ["new-object-properties", "new-object-folder", "category-picker", "new-object-buttons"];
  const [properties, folder, categories, buttons] = await Promise.all(names.map((name) => rig.shown(name)));
  const step = (frame, role, name) => rig.navigation(frame, () => frame.getByRole(role, { name, exact: true }).click());
  const search = (frame, text) =>
    rig.navigation(frame, async () => {
      await frame.getByRole("searchbox").fill(text);
      await frame.getByRole("searchbox").press("Enter");
    });
  const create = () => buttons.getByRole("button", { name: "Create" }).click();
  return { properties, folder, categories, buttons, step, search, create };
}

const chosen = (frame) => frame.locator("#chosen .name").allTextContents();

function largeSample() {
  const objects = sample();
  objects.folders.push({ id: 5000, name: ODD_NAME, parent: 1300 });
  objects.categories.push({ id: 5001, name: ODD_NAME, parent: 1503 });
  for (let n = 1000; n < 2010; ++n) objects.categories.push({ id: 5000 + n, name: `Depot & ${n}`, parent: 1503 });
  return objects;
}

browserTest("the wizard's choices survive browsing, searching and paging", { objects: largeSample() }, async (rig) => {
  await rig.logOn();
  const { properties, folder, categories, step, search, create } = await openWizard(rig, "&catid=1504");
  await rig.screenshot("wizard-start");
  await properties.getByLabel("Title").fill("Depot news");

  await step(folder, "link", "Sales");
  await search(folder, "&D\" 100%'");
  assert.deepEqual(await folder.locator(".picks a").allTextContents(), [ODD_NAME]);
  await step(folder, "link", ODD_NAME);
  await search(folder, "nothing");

  await categories.getByRole("checkbox", { name: "Commercial" }).check();
  await step(categories, "button", "Open Operations");
  await categories.getByRole("checkbox", { name: ODD_NAME }).check();
  await step(categories, "link", "Next");
  await categories.getByRole("checkbox", { name: "Depot & 2009" }).check();
  await step(categories, "link", "Previous");
  assert.equal(await categories.locator("#found .name").first().textContent(), ODD_NAME);
  assert.ok(await categories.locator("#found input").first().isChecked());
  await search(categories, "& 150");
  assert.equal(await categories.getByRole("checkbox").count(), 10);
  await rig.screenshot("wizard-chosen");

  await categories.getByRole("button", { name: "Remove Financial" }).click();
  await rig.navigation(categories, () => categories.getByLabel("Kind of categories").selectOption("Personal"));
  await step(categories, "button", "Open Administrator");
  await categories.getByRole("checkbox", { name: "To review" }).check();
  await step(categories, "button", "Up");
  assert.deepEqual(await chosen(categories), [ODD_NAME, "Commercial", "Depot & 2009", "To review"]);

  await rig.navigation(rig.page, create);
  const id = new URL(rig.page.url()).searchParams.get("id");
  const list = await rig.openTab(id, "Categories");
  assert.deepEqual(await list.locator("tbody a").allTextContents(), [ODD_NAME, "Commercial", "Depot & 2009"]);
  await rig.open(`infoobject.dkp?action=-10005&cmd=path2&id=${id}`);
  assert.deepEqual(await rig.page.getByRole("link").allTextContents(), ["Publications", "Sales", ODD_NAME]);
});

browserTest("the wizard says what keeps it from creating", { logons: ["Ingrid Solberg"] }, async (rig) => {
  await rig.logOn("Ingrid Solberg");
  const { properties, folder, categories, buttons, step, create } = await openWizard(rig);
  const title = properties.getByLabel("Title");

  await title.fill("  ");
  await create();
  assert.equal(await title.evaluate((input) => input.validationMessage), "Enter a title.");

  await title.fill("Mine");
  await create();
  await buttons.getByText("Open a folder that you may add to.").waitFor();
  assert.ok(await categories.getByRole("checkbox", { name: "Commercial" }).isDisabled());
  await rig.screenshot("wizard-refused");

  await step(folder, "link", "Ingrid Solberg");
  await rig.screenshot("wizard-favourites");
  await title.press("Enter");
  await eventually(() => assert.match(rig.page.url(), /AdminFrameset\.jsp/));
});

browserTest("a category that may not be used is refused before anything is made", { logons: ["Ingrid Solberg"] }, async (rig) => {
  rig.expectStatus(403, "cmd=new");
  await rig.logOn("Ingrid Solberg");
  const { properties, buttons, create } = await openWizard(rig, "&id=1300&catid=1500");
  await properties.getByLabel("Title").fill("Unfiled");
  await create();
  await rig.shown("refused");
  await properties.getByText("You may not file objects in the category").waitFor();
  await rig.screenshot("wizard-refused-category");
  await properties.getByRole("link", { name: "Go back" }).click();
  await properties.getByLabel("Title").waitFor();
  await buttons.getByRole("link", { name: "Cancel" }).click();
  await rig.shown("home");
  await rig.page.getByText("Unfiled").waitFor({ state: "detached" });
});

browserTest("cancelling the wizard leads home", async (rig) => {
  await rig.logOn();
  const { buttons } = await openWizard(rig);
  await buttons.getByRole("link", { name: "Cancel" }).click();
  await rig.shown("home");
});
