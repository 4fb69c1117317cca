import assert from "node:assert/strict";
import { browserTest, sample } from "./rig.mjs";

const PUBLICATION = 1900;

const press = (rig, frame, name, role = "button") =>
  rig.navigation(frame, () => frame.getByRole(role, { name, exact: true }).click());
const valueOf = (scope, label) => scope.getByLabel(label, { exact: true }).inputValue();
const type = (scope, label, text) => scope.getByLabel(label, { exact: true }).fill(text);
const entries = (frame, list) => frame.locator(`#${list} option`).allTextContents();
const complaint = (scope, label) => scope.getByLabel(label, { exact: true }).evaluate((field) => field.validationMessage);
const NOT_ONE = 'Write each address as name@domain: "not an address" is not one.';

/** An address without a name or a domain is told beside its field, and the form is not sent until it is mended. */
async function refuseAddresses(tab, scope, label) {
  await type(scope, label, "not an address;;x@");
  await tab.getByRole("button", { name: "Save", exact: true }).click();
  assert.equal(await complaint(scope, label), NOT_ONE);
  await type(scope, label, " a@example ;; x@");
  assert.equal(await complaint(scope, label), 'Write each address as name@domain: "x@" is not one.');
}

async function save(rig, frame) {
  await press(rig, frame, "Save");
  await frame.getByText("Saved.").waitFor();
}

async function move(frame, button, ...names) {
  await frame.locator("#first-list").selectOption(names.map((label) => ({ label })));
  await frame.getByRole("button", { name: button, exact: true }).click();
}

/** The sample with the users "Temp 0001" to "Temp 2100", and a group that shares a name with one of them. */
function crowd() {
  const objects = sample();
  for (let number = 1; number <= 2100; ++number) {
    objects.users.push({ id: 10000 + number, name: `Temp ${String(number).padStart(4, "0")}` });
  }
  objects.groups.push({ id: 9000, name: "Temp 0001" });
  return objects;
}

/** Chooses on several pages of the picker, and gives the entries that the form is to list afterwards. */
async function pickAmongTheCrowd(rig, tab) {
  await press(rig, tab, "Add or remove…");
  await move(tab, "Add", "Temp 0001");
  await rig.screenshot("picker-groups");

  await press(rig, tab, "Add users");
  await move(tab, "Add", "Temp 0001");
  await press(rig, tab, "Next", "link");
  await move(tab, "Add", "Temp 1500", "Temp 1501");
  await rig.screenshot("picker-users");
  await press(rig, tab, "Next", "link");
  assert.equal((await entries(tab, "first-list")).includes("Temp 2100"), true);
  await press(rig, tab, "Previous", "link");
  assert.deepEqual((await entries(tab, "first-list")).filter((name) => /1499|150[012]/.test(name)), ["Temp 1499", "Temp 1502"]);

  await type(tab, "Name contains", "p 207");
  await rig.navigation(tab, () => tab.getByLabel("Name contains").press("Enter"));
  assert.equal((await entries(tab, "first-list")).length, 10);
  await move(tab, "Add", "Temp 2077");

  await press(rig, tab, "Remove users");
  await move(tab, "Remove", "Temp 1501");
  assert.equal(await tab.getByRole("status").textContent(), "1 group and 3 users chosen");
  await press(rig, tab, "Done");
  return ["Temp 0001 (group)", "Temp 0001", "Temp 1500", "Temp 2077"];
}

browserTest("a destination keeps what was typed for each kind, and its password", async (rig) => {
  await rig.logOn();
  const tab = await rig.openTab(PUBLICATION, "Destination");
  const choose = async (label, legend) => {
    await tab.getByLabel("Deliver to").selectOption({ label });
    await tab.getByRole("group", { name: legend, exact: true }).getByLabel("Use custom settings").check();
  };
  await rig.screenshot("destination-none");

  await choose("An FTP server", "FTP server");
  await type(tab, "Host", "ftp.example");
  await type(tab, "User name", "courier");
  await type(tab, "Password", "s3cret");
  await tab.getByLabel("Use a name of your choice").check();
  await type(tab, "Name of the file", "sales-%PX_ID%");

  await choose("E-mail", "E-mail");
  await refuseAddresses(tab, tab, "To");
  await type(tab, "To", "a@example;;b@example");
  await tab.getByLabel("Attach the result").uncheck();
  await choose("A directory", "Directory and file");
  await rig.screenshot("destination-disk");
  await choose("An FTP server", "FTP server");
  assert.equal(await valueOf(tab, "Password"), "s3cret");

  await save(rig, tab);
  await save(rig, tab);
  await rig.screenshot("destination-ftp");
  assert.equal(await valueOf(tab, "Host"), "ftp.example");
  assert.equal(await valueOf(tab, "Password"), "*******");
  assert.equal(await valueOf(tab, "Name of the file"), "sales-%PX_ID%");
  assert.equal(await tab.getByLabel("Add the file's extension").isChecked(), true);

  await choose("E-mail", "E-mail");
  await type(tab, "To", "a@example;;b@example");
  await rig.screenshot("destination-mail");
  await tab.getByLabel("Attach the result").uncheck();
  await save(rig, tab);
  assert.equal(await valueOf(tab, "To"), "a@example; b@example");
  assert.equal(await tab.getByLabel("Attach the result").isChecked(), false);
});

browserTest("inbox recipients are chosen among thousands without losing a choice", { objects: crowd() }, async (rig) => {
  await rig.logOn();
  let tab = await rig.openTab(PUBLICATION, "Destination");
  await tab.getByLabel("Deliver to").selectOption({ label: "Inboxes" });
  await tab.getByRole("group", { name: "Inboxes" }).getByLabel("Use custom settings").check();
  await tab.getByLabel("A shortcut").check();
  await tab.getByLabel("Delete the instance").check();
  await rig.screenshot("destination-inbox-empty");

  const chosen = await pickAmongTheCrowd(rig, tab);
  await save(rig, tab);
  tab = await rig.openTab(PUBLICATION, "Destination");
  await rig.screenshot("destination-inbox");
  assert.deepEqual(await entries(tab, "recipients"), chosen);
  assert.equal(await tab.getByLabel("A shortcut").isChecked(), true);
  assert.equal(await tab.getByLabel("Delete the instance").isChecked(), true);
});

browserTest("the users to schedule for are chosen among thousands, and paged", { objects: crowd() }, async (rig) => {
  await rig.logOn();
  let tab = await rig.openTab(PUBLICATION, "Schedule for");
  await tab.getByLabel("For chosen users and groups").check();
  const chosen = await pickAmongTheCrowd(rig, tab);
  assert.deepEqual(await entries(tab, "recipients"), chosen);

  await press(rig, tab, "Add or remove…");
  await press(rig, tab, "Add users");
  await tab.locator("#first-list").focus();
  await rig.page.keyboard.press("Control+a");
  await rig.page.keyboard.press("Enter");
  await press(rig, tab, "Done");
  const firstPage = await entries(tab, "recipients");
  await press(rig, tab, "Next", "link");
  assert.equal((await entries(tab, "recipients")).length, 4);
  await save(rig, tab);

  tab = await rig.openTab(PUBLICATION, "Schedule for");
  await rig.screenshot("schedule-for");
  await press(rig, tab, "Next", "link");
  assert.equal((await entries(tab, "recipients")).length, 4);
  await press(rig, tab, "Previous", "link");
  assert.deepEqual(await entries(tab, "recipients"), firstPage);
});

browserTest("both notification e-mails are saved", async (rig) => {
  await rig.logOn();
  const tab = await rig.openTab(PUBLICATION, "Notification");
  const mail = (name) => tab.getByRole("group", { name });
  await tab.getByLabel("Send an e-mail").check();
  for (const outcome of ["When a run succeeds", "When a run fails"]) {
    await tab.getByRole("checkbox", { name: outcome }).check();
    await mail(outcome).getByLabel("Use custom settings").check();
    await type(mail(outcome), "Subject", outcome);
  }
  await refuseAddresses(tab, mail("When a run fails"), "Cc");
  await type(mail("When a run fails"), "Cc", "");

  await tab.getByLabel("Write an audit record").check();
  assert.equal(await tab.locator("form").evaluate((form) => form.checkValidity()), false);
  await tab.getByLabel("For a run that fails").check();
  await save(rig, tab);
  await rig.screenshot("notification");
  for (const outcome of ["When a run succeeds", "When a run fails"]) {
    assert.equal(await valueOf(mail(outcome), "Subject"), outcome);
  }
  assert.equal(await tab.getByLabel("For a run that fails").isChecked(), true);
  assert.equal(await tab.getByLabel("For a run that succeeds").isChecked(), false);
});

browserTest("the history leads to each instance's details and back", async (rig) => {
  await rig.logOn();
  await rig.openTab(PUBLICATION, "History");
  const facts = {
    2000: /Succeeded.*sales-by-region-2026-03-02\.pdf.*batch01/s,
    2001: /Failed.*did not answer.*batch02/s,
    2003: /Recurring.*Every day.*2026-03-05 06:00/s,
    2004: /Pending.*Once.*2026-03-06 14:30/s,
  };
  for (const [id, expected] of Object.entries(facts)) {
    await (await rig.shown("history")).locator(`a[href*="iid=${id}"]`).click();
    const details = await rig.shown("instance");
    assert.equal(await details.getByRole("heading", { level: 1 }).textContent(), `No. ${id}`);
    assert.match(await details.locator("dl").innerText(), expected);
    await rig.screenshot(`instance-${id}`);
    await details.getByRole("link", { name: "Back" }).click();
  }
  await rig.shown("history");
});

{
  const objects = sample();
  objects.users.push({ id: 9000, name: "editor" });
  objects.rights.push({ principal: 9000, object: 0, rights: [3, 6, 21] });

  browserTest("without its own right the destination can only be read", { objects, logons: ["editor"] }, async (rig) => {
    await rig.logOn("editor");
    const tab = await rig.openTab(PUBLICATION, "Destination");
    assert.equal(await tab.getByLabel("Deliver to").isDisabled(), true);
    assert.equal(await tab.getByRole("button", { name: "Save" }).isDisabled(), true);
  });
}
