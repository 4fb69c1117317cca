// The parts of a scheduling form that depend on a choice, and the check boxes that are posted as "true" or "false".
//
//     <fieldset data-shown-if="name=value">   is shown, checked and posted only while that box or button is chosen
//     <input type="checkbox" data-flag>       is posted also when it is not checked; data-flag="true" checks it
//
// A part that is hidden keeps what was typed into it.
import { form } from "./schedule-form.js";

export { form };

export function showChosenParts() {
  for (const part of form.querySelectorAll("[data-shown-if]")) {
    const [name, value] = part.dataset.shownIf.split("=");
    part.hidden = part.disabled = !form.querySelector(`[name="${name}"][value="${value}"]`).checked;
  }
}

for (const box of form.querySelectorAll('[data-flag="true"]')) box.defaultChecked = true;

form.addEventListener("formdata", ({ formData }) => {
  for (const box of form.querySelectorAll("[data-flag]")) formData.set(box.name, box.checked);
});
form.addEventListener("change", showChosenParts);
// The browser fills a form in again when the user comes back to it.
window.addEventListener("pageshow", showChosenParts);
showChosenParts();
