// The wizard's bottom frame.
import { wizard } from "./wizard.js";

wizard.showProblem = (text) => (document.getElementById("problem").textContent = text);

document.getElementById("create").addEventListener("click", () => {
  if (wizard.form) wizard.form.requestSubmit();
  else wizard.showProblem("Go on with the message above.");
});
