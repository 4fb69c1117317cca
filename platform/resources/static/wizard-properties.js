// Sends the wizard's one form, with what was chosen in the other frames.
import { offerWhileShown, wizard } from "./wizard.js";

const form = document.forms.object;
const { categories } = form.elements;
let sent = false;

addEventListener("pageshow", () => (sent = false));

form.addEventListener("submit", (event) => {
  const { folder } = wizard;
  wizard.showProblem(folder?.mayAdd ? "" : "Open a folder that you may add to.");
  if (sent || !folder?.mayAdd) {
    event.preventDefault();
    return;
  }
  const target = new URL(form.action);
  target.searchParams.set("id", folder.id);
  form.action = target;
  categories.value = wizard.categories.join("*");
  sent = true;
});

offerWhileShown("form", form);
