import assert from "node:assert/strict";
import { browserTest } from "./rig.mjs";

const ROWS_PER_PAGE = 2;
const PAGES_PER_WINDOW = 15;

// Three windows, the last one short. Each name is there three times, so some repeat across every kind of boundary.
const categories = Array.from({ length: 65 }, (_, n) => ({
  id: 2000 + n,
  name: `<'R&D"> ${100 + Math.floor((n + 1) / 3)}`,
  description: `Number ${n}`,
}));
const ids = categories.map(({ id }) => id);
const objects = {
  users: [{ id: 1200, name: "pager", groups: [12], settings: { GTZ_ADMIN_OBJSPERPAGE: ROWS_PER_PAGE } }],
  categories,
  publications: [{ id: 1900, name: "Filed everywhere", categories: ids }],
};

browserTest("the category list pages both ways in both orders", { objects, logons: ["pager"] }, async (rig) => {
  await rig.logOn("pager");
  const list = await rig.openTab(1900, "Categories");
  const button = (name) => list.getByRole("button", { name, exact: true });
  const press = (name) => rig.navigation(list, () => button(name).click());

  for (const order of [ids, [...ids].reverse()]) {
    const steps = [
      [null, 1],
      ["Page 15", 15],
      ["Later pages", 16],
      ["Page 17", 17],
      ["Later pages", 31],
      ["Page 33", 33],
      ["Earlier pages", 30],
      ["Page 16", 16],
      ["Later pages", 31],
      ["Earlier pages", 30],
      ["Earlier pages", 15],
      ["Page 1", 1],
      ["Later pages", 16],
    ];
    for (const [name, page] of steps) {
      if (name) await press(name);
      const shown = await list.locator("tbody a").evaluateAll((links) => links.map((link) => +link.dataset.category));
      assert.deepEqual(shown, order.slice((page - 1) * ROWS_PER_PAGE, page * ROWS_PER_PAGE), `${name} to ${page}`);
      assert.equal(await list.locator(".page-index [aria-current]").textContent(), `${page}`);
      assert.equal(await button("Earlier pages").isVisible(), page > PAGES_PER_WINDOW);
      assert.equal(await button("Later pages").isVisible(), page <= 2 * PAGES_PER_WINDOW);
    }
    await rig.screenshot("categories-paged");
    await rig.navigation(list, () => list.getByRole("button", { name: "Name" }).click());
  }

  await rig.openTab(1900, "Categories", "Personal");
  await rig.frame("tab").getByText("It is not filed in any category").waitFor();
  await rig.screenshot("categories-empty");
});
