// The recurrence form. The server writes only the fields of one pattern, so choosing another loads the form again.
// What was typed travels in that URL: the server shows the pattern, the retries and the dates, this script the rest.
import { checkDates, dateFields, startHasPassed } from "./schedule-dates.js";
import { form, inQuickSchedule } from "./schedule-form.js";
import { choose } from "./transfer.js";

const byId = (id) => document.getElementById(id);
const { type, interval, retryCount, retryInterval } = form.elements;
const [variant, withEvents, calendar] = ["variant", "with-events", "calendar"].map(byId);
const keptFields = form.querySelectorAll("[data-keep], [data-separator]");
const here = new URLSearchParams(location.search);

// A variant has an odd interval code, and the even one after it is the same with events.
const shownCode = Number(interval.value) || 0;
const showsEvents = shownCode > 0 && shownCode % 2 === 0;

function intervalCode(variantCode = variant?.value ?? 1) {
  return Number(variantCode) + Number(withEvents.checked);
}

function select(control, value, fallback) {
  if (!control?.options) return;
  control.value = value;
  if (control.selectedIndex < 0) control.value = fallback ?? control.options[0].value;
}

function showStored() {
  select(type, form.dataset.type, "o");
  select(variant, shownCode - Number(showsEvents));
  select(byId("week"), form.dataset.week);
  select(byId("weekday"), form.dataset.weekday);
  if (byId("day-of-month")) byId("day-of-month").value = form.dataset.dayOfMonth;
  withEvents.checked = showsEvents;
  byId("events-switch").hidden = !variant;
  byId("buttons-hint").hidden = inQuickSchedule;
}

function showTyped() {
  for (const field of keptFields) {
    const value = here.get(`typed-${field.id}`);
    if (value === null) continue;
    if (field.dataset.separator) choose(field.closest("[data-transfer]"), value.split(field.dataset.separator));
    else if (field.type === "checkbox") field.checked = value === "true";
    else field.value = value;
  }
  byId(here.get("focus"))?.focus();
}

function reload(control, changes = {}) {
  const url = new URL(form.dataset.url, location.href);
  const parameters = [
    ...[...here].filter(([name]) => !url.searchParams.has(name)),
    ...[...keptFields].map((field) => [`typed-${field.id}`, field.type === "checkbox" ? field.checked : field.value]),
    ...dateFields(),
    ...[type, retryCount, retryInterval, calendar].filter(Boolean).map(({ name, value }) => [name, value]),
    ...Object.entries({ interval: intervalCode(), focus: control.id, ...changes }),
  ];
  for (const [name, value] of parameters) url.searchParams.set(name, value);
  location.replace(url);
}

// A run once at a start that has passed is due at once, which the user is told before scheduling it.
const ONCE_AT_THE_START = 3;

function showPassedStart() {
  const atStart = type.value === "o" && Number(variant?.value) === ONCE_AT_THE_START;
  if (byId("start-passed")) byId("start-passed").hidden = !(atStart && startHasPassed());
}

function check() {
  checkDates();
  showPassedStart();
  type.setCustomValidity(byId("no-calendars") ? "There is no calendar to follow. Choose another pattern." : "");
  byId("monday")?.setCustomValidity(byId("weekdays").querySelector(":checked") ? "" : "Choose at least one day.");
  const noInterval = Number(byId("hours")?.value) === 0 && Number(byId("minutes").value) === 0;
  byId("minutes")?.setCustomValidity(noInterval ? "The interval must be at least one minute." : "");
}

showStored();
showTyped();
showPassedStart();

type.addEventListener("change", () => reload(type, { interval: intervalCode(type.value === "o" ? 3 : 1) }));
for (const control of [variant, withEvents, calendar]) control?.addEventListener("change", () => reload(control));
for (const button of form.querySelectorAll("button[data-first-month]")) {
  button.addEventListener("click", () => reload(button, { DisplayDate: button.dataset.firstMonth }));
}

form.addEventListener("input", check);
form.addEventListener("submit", (event) => {
  interval.value = intervalCode();
  check();
  if (!form.reportValidity()) event.preventDefault();
});
