// The destination form. The section of another kind is fetched when that kind is chosen, and the one that it replaces
// is kept, so that nothing is lost by looking at the others.
import "./recipients.js";
import { form, showChosenParts } from "./settings-form.js";

const EXTENSION = ".%EXT%";
const ID = "%PX_ID%";

const kind = form.elements.dest;
const sections = new Map([[form.dataset.kind, form.querySelector("#section")]]);

/** A check box stands for the extension at the end of a file name. */
function takeExtensionOff(section) {
  const name = section.querySelector('[name="specname"]');
  if (name?.defaultValue.endsWith(EXTENSION)) name.defaultValue = name.defaultValue.slice(0, -EXTENSION.length);
  return section;
}

/** Nothing when the answer is not this form, such as an error page. */
async function fetchSection(url) {
  const html = await fetch(url).then((response) => response.text(), String);
  const section = new DOMParser().parseFromString(html, "text/html").querySelector("#section");
  return section && takeExtensionOff(document.adoptNode(section));
}

async function showKind() {
  const wanted = kind.value;
  if (!sections.has(wanted)) {
    kind.setCustomValidity("The settings are still loading.");
    const url = `${form.dataset.url}&dest=${wanted}`;
    const section = await fetchSection(url);
    if (!section) return location.assign(url);
    if (!sections.has(wanted)) sections.set(wanted, section);
    if (kind.value !== wanted) return;
  }
  const shown = form.querySelector("#section");
  if (shown !== sections.get(wanted)) shown.replaceWith(sections.get(wanted));
  // Saving a kind that has no section here would drop its settings.
  kind.setCustomValidity(wanted === "unknown" ? "This kind of destination cannot be changed here." : "");
  form.querySelector("#cleanup-choice").hidden = wanted === "lvq";
  showChosenParts();
}

form.addEventListener("formdata", ({ formData }) => {
  let name = formData.get("specname");
  if (name === null) return;
  if (formData.has("addid") && !name.includes(ID)) name += ID;
  if (formData.has("addextension") && !name.endsWith(EXTENSION)) name += EXTENSION;
  formData.set("specname", name);
});

if (form.dataset.kind !== "unknown") kind.querySelector('[value="unknown"]').remove();
kind.value = form.dataset.kind;
kind.addEventListener("change", showKind);
takeExtensionOff(sections.get(kind.value));
showKind();
