// Two tabs of one publication, each saving what its user changed: a save keeps the other's work, a conflict hands the
// form back with what was typed, and a form sent after the session ended is handed back once the user has logged on.
import assert from "node:assert/strict";
import { browserTest, PASSWORD } from "./rig.mjs";

/** Saves a title from another tab of the same browser, as its page's form sends it. */
async function saveElsewhere(frame, title) {
  const status = await frame.evaluate(async (newTitle) => {
    const page = await fetch(location.href);
    const form = new DOMParser().parseFromString(await page.text(), "text/html").querySelector("form[method=post]");
    const fields = new URLSearchParams(new FormData(form));
    fields.set("title", newTitle);
    const answer = await fetch(form.action, { method: "POST", body: fields, redirect: "manual" });
    return answer.type === "opaqueredirect" ? 303 : answer.status;
  }, title);
  assert.equal(status, 303);
}

browserTest("a save from a tab that another tab saved since keeps both, and a conflict keeps what was typed", async (rig) => {
  const { page } = rig;
  await rig.logOn();
  let tab = await rig.openTab(1900);

  // The other tab changes the title; this one the description: both are kept.
  await saveElsewhere(tab, "Theirs");
  await tab.getByLabel("Description").fill("Mine, below theirs");
  await rig.navigation(tab, () => tab.getByRole("button", { name: "Save" }).click());
  tab = await rig.shown("properties");
  assert.equal(await tab.getByLabel("Title").inputValue(), "Theirs");
  assert.equal(await tab.getByLabel("Description").inputValue(), "Mine, below theirs");

  // Both change the title: the form comes back holding this tab's text, with the stored one beside it.
  rig.expectStatus(409, "cmd=prop");
  await saveElsewhere(tab, "Theirs again");
  const typed = "Mine, typed at length ".repeat(40);
  await tab.getByLabel("Title").fill("Mine");
  await tab.getByLabel("Description").fill(typed);
  await rig.navigation(tab, () => tab.getByRole("button", { name: "Save" }).click());
  tab = await rig.shown("properties");
  await tab.getByRole("alert").filter({ hasText: "nothing was saved" }).waitFor();
  assert.equal(await tab.getByLabel("Title").inputValue(), "Mine");
  assert.equal(await tab.getByLabel("Description").inputValue(), typed);
  assert.equal((await tab.locator(".stored-now").innerText()).trim(), "Stored now: Theirs again");
  assert.equal(await tab.locator(".saved").count(), 0, "the form handed back says nothing of the save before it");
  await rig.screenshot("conflict");

  // Saved again, the user's values go over the stored ones.
  await rig.navigation(tab, () => tab.getByRole("button", { name: "Save", exact: true }).click());
  tab = await rig.shown("properties");
  assert.equal(await tab.getByLabel("Title").inputValue(), "Mine");
  assert.equal(await tab.locator(".handed-back").count(), 0);
});

browserTest("a form sent after the session ended is handed back with what was typed once the user logs on", async (rig) => {
  const { page } = rig;
  rig.expectStatus(403, "cmd=prop");
  rig.expectStatus(403, "/logon");
  await rig.logOn();
  const tab = await rig.openTab(1900);
  await tab.getByLabel("Title").fill("Typed after the end");
  await page.context().clearCookies();
  await tab.getByRole("button", { name: "Save" }).click();
  await page.waitForURL("**/logon?next=*&ended");
  await page.getByText("Your session had ended, so nothing was saved.").waitFor();
  await page.getByLabel("User name").fill("Administrator");
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Log on" }).click();

  const form = await rig.shown("properties");
  assert.match(page.url(), /\/admin\/resume\?typed=/);
  assert.equal(await form.getByLabel("Title").inputValue(), "Typed after the end");
  await form.getByText("What you typed is still in the form").waitFor();
  // Nothing was saved unasked: it is saved when the user says so.
  await rig.navigation(form, () => form.getByRole("button", { name: "Save" }).click());
  await rig.open("AdminFrameset.jsp?id=1900");
  assert.equal(await page.frame("tab").getByLabel("Title").inputValue(), "Typed after the end");
});
