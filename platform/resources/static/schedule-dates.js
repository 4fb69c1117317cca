// The start and the end of a schedule. The user writes them as the locale does; the server takes them as five numbers
// each, such as StartYear and StartHour.
import { form } from "./schedule-form.js";

const { dateHint, dayBeforeMonth, monthBeforeYear } = form.dataset;
const dayAndMonth = dayBeforeMonth === "true" ? ["Day", "Month"] : ["Month", "Day"];
const order = monthBeforeYear === "true" ? [...dayAndMonth, "Year"] : ["Year", ...dayAndMonth];

class Moment {
  constructor(element) {
    this.name = element.dataset.moment;
    this.shown = { Hour: Number(element.dataset.hour), Minute: Number(element.dataset.minute) };
    for (const part of ["date", "hour", "minute", "half"]) this[part] = document.getElementById(`${this.name}-${part}`);

    this.date.placeholder = dateHint;
    if (!this.hour) return;
    const { Hour, Minute } = this.shown;
    this.hour.value = this.half ? Hour % 12 || 12 : Hour;
    this.minute.value = String(Minute).padStart(2, "0");
    if (this.half) this.half.value = Hour < 12 ? 0 : 12;
  }

  /** The five numbers, or null when the text is no day of the calendar. */
  read() {
    const numbers = this.date.value.trim().match(/^(\d+)\s*[-./]\s*(\d+)\s*[-./]\s*(\d+)\.?$/);
    if (!numbers) return null;
    const parts = { ...this.time() };
    order.forEach((part, index) => (parts[part] = Number(numbers[index + 1])));
    const day = new Date(Date.UTC(parts.Year, parts.Month - 1, parts.Day));
    const exists = day.getUTCMonth() + 1 === parts.Month && day.getUTCDate() === parts.Day;
    return exists && parts.Year >= 1000 && parts.Year <= 9999 ? parts : null;
  }

  time() {
    if (!this.hour) return this.shown;
    const hour = Number(this.hour.value);
    return { Hour: this.half ? (hour % 12) + Number(this.half.value) : hour, Minute: Number(this.minute.value) };
  }
}

const moments = [...form.querySelectorAll("[data-moment]")].map((element) => new Moment(element));
document.getElementById("date-hint")?.append(dateHint);

/** The names and values of the fields that the server takes, for each date that exists. */
export function dateFields() {
  const fieldsOf = (moment) => Object.entries(moment.read() ?? {}).map(([part, value]) => [moment.name + part, value]);
  return moments.flatMap(fieldsOf);
}

/** Whether the start that is shown lies before this minute. The browser runs beside the console, on one clock. */
export function startHasPassed() {
  const start = moments.find((moment) => moment.name === "Start")?.read();
  return Boolean(start) && new Date(start.Year, start.Month - 1, start.Day, start.Hour, start.Minute + 1) <= new Date();
}

/** Marks a date that does not exist, and an end that lies before the start, as not valid. */
export function checkDates() {
  const [start, end] = moments.map((moment) => {
    const parts = moment.read();
    moment.date.setCustomValidity(parts ? "" : `Enter a date that exists, as ${dateHint}.`);
    return parts ? Date.UTC(parts.Year, parts.Month - 1, parts.Day, parts.Hour, parts.Minute) : NaN;
  });
  if (end < start) moments[1].date.setCustomValidity("The end must not lie before the start.");
}

form.addEventListener("formdata", ({ formData }) => {
  for (const [name, value] of dateFields()) formData.set(name, value);
});
