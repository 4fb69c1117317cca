// The server-group form: shows the stored choice, and asks for a group only where the choice needs one.
import { form } from "./schedule-form.js";

const { serverPref, group } = form.elements;

function followChoice() {
  group.disabled = serverPref.value === "first";
}

serverPref.value = form.dataset.choice;
group.value = form.dataset.group === "0" ? "" : form.dataset.group;
document.getElementById("no-groups").hidden = group.length > 1;
followChoice();
form.addEventListener("change", followChoice);
window.addEventListener("pageshow", followChoice);
