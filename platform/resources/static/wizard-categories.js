// The wizard's category frame. Every step posts the choices made so far back to the frame.
import { wizard } from "./wizard.js";

const NEXT_PAGE = 1;
const PREVIOUS_PAGE = 2;

const form = document.forms.picker;
const fields = form.elements;
const chosen = document.getElementById("chosen");
const found = [...document.getElementById("found").children];
const root = document.getElementById("root");

const nameOf = (row) => row?.querySelector(".name").textContent ?? "";
const chipOf = (row) => chosen.querySelector(`[data-id="${row.dataset.id}"]`);

function showChoices() {
  wizard.categories = [...chosen.children].map((chip) => chip.dataset.id);
  fields.oldselcats.value = wizard.categories.join("*");
  document.getElementById("none-chosen").hidden = wizard.categories.length > 0;
  for (const row of found) row.querySelector("input").checked = chipOf(row) !== null;
}

function addChip(row) {
  const chip = document.getElementById("chip").content.firstElementChild.cloneNode(true);
  chip.dataset.id = row.dataset.id;
  chip.querySelector(".name").textContent = nameOf(row);
  chip.querySelector("button").setAttribute("aria-label", `Remove ${nameOf(row)}`);
  chosen.append(chip);
}

function post(values) {
  for (const [name, value] of Object.entries(values)) fields[name].value = value;
  form.submit();
}

const browse = (id) => post({ curcat: id, searchtext: "", filset: false });

// A page belongs to the search that was made, not to what has been typed since.
const turn = (pagenav, row) =>
  post({ pagenav, startat: nameOf(row), startid: row?.dataset.id ?? "", searchtext: fields.searchtext.defaultValue });
window.getNextPage = () => turn(NEXT_PAGE, found.at(-1));
window.getPrevPage = () => turn(PREVIOUS_PAGE, found.at(0));

for (const row of found) {
  const box = row.querySelector("input");
  box.disabled = row.dataset.usable !== "1";
  box.addEventListener("change", () => {
    if (box.checked) addChip(row);
    else chipOf(row).remove();
    showChoices();
  });
}

chosen.addEventListener("click", (event) => {
  event.target.closest("button")?.parentElement.remove();
  showChoices();
});

for (const button of form.querySelectorAll("[data-browse]")) {
  button.disabled = button.dataset.browse < 0;
  button.addEventListener("click", () => browse(button.dataset.browse));
}

root.selectedIndex = document.querySelector("main").dataset.kind === "Category" ? 0 : 1;
root.addEventListener("change", () => browse(root.value));

form.addEventListener("submit", () => (fields.filset.value = true));
if (fields.filset.value === "true") fields.searchtext.focus();
showChoices();
