// Scheduling the sample's publications: the recurrence and server-group forms, the quick schedule and the history.
import assert from "node:assert/strict";
import { browserTest } from "./rig.mjs";

const SALES = 1900;
const STOCK = 1901;

const button = (frame, name) => frame.getByRole("button", { name, exact: true });
const field = (frame, label) => frame.getByLabel(label, { exact: true });
const choose = (rig, frame, label, option) => rig.navigation(frame, () => field(frame, label).selectOption(option));
const press = (rig, frame, name) => rig.navigation(frame, () => button(frame, name).click());
const complaint = (control) => control.evaluate((element) => element.validationMessage);
const entries = (frame, name) => frame.getByRole("listbox", { name }).getByRole("option").allTextContents();

async function save(rig, frame) {
  await press(rig, frame, "Save");
  await frame.getByRole("status").getByText("Saved.").waitFor();
}

/** The rows of the history that is shown or about to be. */
async function history(rig) {
  return (await rig.shown("history")).locator("tbody tr");
}

async function openScheduleTab(rig, id, user) {
  await rig.logOn(user);
  return rig.openTab(id, "Schedule");
}

browserTest("a weekly schedule with events is saved, and nothing typed is lost on the way", async (rig) => {
  let tab = await openScheduleTab(rig, STOCK);
  await rig.screenshot("schedule-now");
  await field(tab, "Retries").fill("3");
  await choose(rig, tab, "Run", "Weekly");
  await button(tab, "Save").click();
  assert.equal(await complaint(field(tab, "Monday")), "Choose at least one day.");

  await field(tab, "Tuesday").check();
  await field(tab, "Friday").check();
  await field(tab, "Start date").fill("3/5/2031");
  await field(tab, "Start hour").fill("12");
  await field(tab, "Start minute").fill("5");
  await field(tab, "Start AM or PM").selectOption("AM");
  await field(tab, "End date").fill("11/9/2032");
  await rig.navigation(tab, () => tab.getByLabel("Wait for events").click());
  await tab.getByRole("listbox", { name: "Available events" }).selectOption(["Books closed", "Warehouse loaded"]);
  await button(tab.getByRole("group", { name: "Waiting" }), "Add").click();
  await tab.getByRole("listbox", { name: "Available schedule events" }).getByText("Stock run finished").dblclick();
  for (const pattern of ["Monthly", "Now", "Weekly"]) await choose(rig, tab, "Run", pattern);
  await field(tab, "Friday").uncheck();
  await save(rig, tab);
  await rig.screenshot("schedule-weekly");

  tab = await rig.openTab(STOCK, "Schedule");
  assert.deepEqual(await tab.locator("#weekdays label:has(:checked)").allInnerTexts(), ["Tuesday"]);
  const labels = ["Retries", "Start date", "Start hour", "Start minute", "End date"];
  const values = await Promise.all(labels.map((label) => field(tab, label).inputValue()));
  assert.deepEqual(values, ["3", "3/5/2031", "12", "05", "11/9/2032"]);
  assert.equal(await tab.locator('[data-moment="Start"]').getAttribute("data-hour"), "0");
  assert.deepEqual(await entries(tab, "Events to wait for"), ["Books closed", "Warehouse loaded"]);
  assert.deepEqual(await entries(tab, "Events to trigger"), ["Stock run finished (on success or failure)"]);

  await choose(rig, tab, "Run", "Once");
  await press(rig, tab, "Reset");
  assert.equal(await field(tab, "Run").inputValue(), "w");
});

browserTest("each variant's own fields come back as they were saved", async (rig) => {
  const tab = await openScheduleTab(rig, STOCK);
  const variants = [
    ["Once", null, {}],
    ["Daily or hourly", "Every few hours or minutes", { hours: "2", minutes: "30" }],
    [null, "Every few days", { days: "9" }],
    ["Monthly", null, { "Day of the month": "28" }],
    [null, "On a weekday of the month", { "Week of the month": "6", Weekday: "4" }],
    [null, "Every few months", { months: "3" }],
    [null, "On the last day", {}],
  ];
  for (const [pattern, variant, fields] of variants) {
    if (pattern) await choose(rig, tab, "Run", pattern);
    if (variant) await choose(rig, tab, "When", variant);
    const labels = ["Run", "When", ...Object.keys(fields)];
    const shown = () => Promise.all(labels.map((label) => field(tab, label).inputValue()));
    for (const [label, value] of Object.entries(fields))
      await field(tab, label).evaluate((control, text) => (control.value = text), value);
    const typed = await shown();
    await save(rig, tab);
    assert.deepEqual(await shown(), typed);
    await rig.screenshot(`schedule-${variant ?? pattern}`);
  }
});

browserTest("dates are written and checked as the locale has them", { browser: { locale: "de-DE" } }, async (rig) => {
  const tab = await openScheduleTab(rig, STOCK);
  await choose(rig, tab, "Run", "Daily or hourly");
  await field(tab, "Start date").fill("29.2.2031");
  await button(tab, "Save").click();
  assert.equal(await complaint(field(tab, "Start date")), "Enter a date that exists, as dd.mm.yyyy.");

  await field(tab, "Start date").fill("13.02.2031");
  await field(tab, "End date").fill("12.2.2031");
  assert.equal(await complaint(field(tab, "End date")), "The end must not lie before the start.");

  await field(tab, "End date").fill("1.3.2031");
  await field(tab, "Start hour").fill("17");
  await save(rig, tab);
  assert.equal(await field(tab, "Start date").inputValue(), "13.2.2031");
  assert.equal(await field(tab, "Start hour").inputValue(), "17");
});

browserTest("a run once at a start that has passed says beside the start that it starts at once", async (rig) => {
  const tab = await openScheduleTab(rig, STOCK);
  await choose(rig, tab, "Run", "Once");
  const passed = tab.getByRole("status").getByText("This time has passed, so the run starts at once.");
  await field(tab, "Start date").fill("12/29/1999");
  await passed.waitFor();
  await rig.screenshot("schedule-once-passed");
  await field(tab, "Start date").fill("12/29/2999");
  await passed.waitFor({ state: "hidden" });

  await field(tab, "Start date").fill("12/29/1999");
  await choose(rig, tab, "When", "At once");
  assert.equal(await passed.count(), 0);
  await choose(rig, tab, "When", "At the start time");
  await passed.waitFor();
});

browserTest("a calendar is previewed year by year and scheduled", async (rig) => {
  const tab = await openScheduleTab(rig, STOCK);
  await choose(rig, tab, "Run", "By a calendar");
  assert.equal(await field(tab, "Start date").isVisible(), false);
  await rig.screenshot("schedule-no-calendar");
  await choose(rig, tab, "Calendar", "Quarter ends");
  const runDays = await tab.locator('td[data-colour="#7fff00"]').allTextContents();
  assert.deepEqual(runDays.sort(), ["30", "30", "31", "31"]);
  await rig.screenshot("schedule-calendar");

  const firstYear = async () => Number((await tab.locator("caption").first().textContent()).match(/\d+/));
  const thisYear = await firstYear();
  await press(rig, tab, "Next year");
  await press(rig, tab, "Next year");
  await press(rig, tab, "Previous year");
  assert.equal(await firstYear(), thisYear + 1);

  await button(tab, "Schedule").click();
  assert.equal(await (await history(rig)).count(), 1);
  assert.equal(await field(await rig.openTab(STOCK, "Schedule"), "Calendar").inputValue(), "1600");
});

browserTest("the quick schedule keeps both steps until it schedules, and Cancel drops them", async (rig) => {
  const start = async () => {
    await rig.open(`infoobject.dkp?action=-10005&cmd=quickschedframe&id=${STOCK}`);
    return [await rig.shown("quick-schedule-menu"), await rig.shown("recurrence")];
  };
  await rig.logOn();
  let [menu, step] = await start();
  await field(step, "Retries").fill("9");
  await button(step, "Next: server group").click();
  await (await rig.shown("server-group")).getByRole("link", { name: "Cancel" }).click();
  await rig.shown("properties");

  [menu, step] = await start();
  assert.equal(await field(step, "Retries").inputValue(), "0");
  await choose(rig, step, "Run", "Weekly");
  await menu.getByRole("button", { name: "Server group" }).click();
  assert.equal(await complaint(field(step, "Monday")), "Choose at least one day.");
  await field(step, "Sunday").check();
  await rig.screenshot("quick-schedule-recurrence");
  await menu.getByRole("button", { name: "Server group" }).click();
  await rig.shown("server-group");
  await menu.locator("[aria-current]", { hasText: "Server group" }).waitFor();
  await step.getByLabel("Use only").check();
  await field(step, "Server group").selectOption("Night batch");
  await rig.screenshot("quick-schedule-server-group");
  await button(step, "Back: recurrence").click();
  await rig.shown("recurrence");
  assert.ok(await field(step, "Sunday").isChecked());

  await button(step, "Schedule").click();
  assert.equal(await (await history(rig)).count(), 1);
  const tab = await rig.openTab(STOCK, "Server group");
  assert.equal(await field(tab, "Server group").inputValue(), "1800");
  await tab.getByLabel("first available").check();
  await save(rig, tab);
  await rig.screenshot("server-group");
  assert.ok(await field(tab, "Server group").isDisabled());
});

browserTest("scheduling from the tab takes nothing from an abandoned quick schedule", async (rig) => {
  await rig.logOn();
  await rig.open(`infoobject.dkp?action=-10005&cmd=quickschedframe&id=${STOCK}&item=get_proc`);
  const step = await rig.shown("server-group");
  await step.getByLabel("Use only").check();
  await field(step, "Server group").selectOption("Night batch");
  await button(step, "Back: recurrence").click();
  await rig.shown("recurrence");

  await button(await rig.openTab(STOCK, "Schedule"), "Schedule").click();
  assert.equal(await (await history(rig)).count(), 1);
  assert.ok(await (await rig.openTab(STOCK, "Server group")).getByLabel("first available").isChecked());
});

browserTest("a run is started, paused, resumed and rescheduled", async (rig) => {
  const tab = await openScheduleTab(rig, STOCK);
  await choose(rig, tab, "Run", "Monthly");
  await save(rig, tab);

  await rig.openTab(STOCK, "History");
  const row = async () => (await history(rig)).first();
  for (const [action, status] of [["Run now", "Pending"], ["Pause", "Paused"], ["Resume", "Pending"]]) {
    const control = (await rig.shown("history")).getByRole("button", { name: action });
    await rig.navigation(rig.page, () => control.click());
    assert.equal(await (await row()).locator(".badge").textContent(), status);
  }

  const before = await (await row()).locator(".name").textContent();
  await (await row()).getByRole("link", { name: "Reschedule" }).click();
  const step = await rig.shown("recurrence");
  assert.equal(await step.getByRole("heading", { level: 1 }).textContent(), `Reschedule ${before}`);
  assert.equal(await field(step, "Run").inputValue(), "n");
  assert.equal(await button(step, "Schedule").count(), 0);
  await choose(rig, step, "Run", "Daily or hourly");
  await rig.screenshot("reschedule");
  await button(step, "Next: server group").click();
  await button(await rig.shown("server-group"), "Reschedule").click();
  assert.equal(await (await history(rig)).count(), 1);
  assert.notEqual(await (await row()).locator(".name").textContent(), before);
  assert.match(await (await row()).textContent(), /recurring/i);

  assert.equal(await field(await rig.openTab(STOCK, "Schedule"), "Run").inputValue(), "m");
});

const incomplete = {
  groups: [{ id: 1100, name: "Everybody" }],
  publications: [
    { id: 1900, name: "Unread" },
    { id: 1901, name: "Unwritten", principals: [1100] },
  ],
};

browserTest("an incomplete publication says why it cannot be scheduled", { objects: incomplete }, async (rig) => {
  rig.expectStatus(400, "cmd=set_recurr");
  await rig.logOn();
  for (const [id, reason] of [[1900, "without recipients"], [1901, "without a document"]]) {
    const tab = await rig.openTab(id, "Schedule");
    await field(tab, "Retries").fill("4");
    await button(tab, "Schedule").click();
    await (await rig.shown("error")).getByText(reason).waitFor();
    await rig.screenshot("schedule-incomplete");

    await tab.getByRole("link", { name: "Go back" }).click();
    await save(rig, await rig.shown("recurrence"));
    assert.equal(await field(tab, "Retries").inputValue(), "4");
  }
});

browserTest("a user who may only view cannot change the schedule", { logons: ["Saara Lehtonen"] }, async (rig) => {
  rig.expectStatus(403, "cmd=set_recurr");
  const tab = await openScheduleTab(rig, SALES, "Saara Lehtonen");
  for (const control of [field(tab, "Run"), ...["Save", "Schedule", "Reset"].map((name) => button(tab, name))])
    assert.ok(await control.isDisabled());
  await rig.screenshot("schedule-view-only");

  await rig.open("infoobject.dkp?action=-10005&cmd=quickschedframe&id=2003&reschedmod=true");
  await button(await rig.shown("recurrence"), "Reschedule").click();
  await rig.shown("save-rejected");
});
