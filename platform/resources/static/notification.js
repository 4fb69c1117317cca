// The notification form. A kind of notification that is switched on needs an outcome, or saving would switch it off.
import { form } from "./settings-form.js";

function requireAnOutcome() {
  for (const outcomes of form.querySelectorAll("[data-needs-one]")) {
    const boxes = [...outcomes.querySelectorAll("[data-flag]")];
    boxes[0].setCustomValidity(boxes.some(({ checked }) => checked) ? "" : "Choose at least one of the two outcomes.");
  }
}

form.addEventListener("change", requireAnOutcome);
window.addEventListener("pageshow", requireAnOutcome);
