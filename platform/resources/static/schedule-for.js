// The form that says for whom an object runs.
import "./recipients.js";
import { form, showChosenParts } from "./settings-form.js";

form.querySelector(`[name="sched_for_others"][value="${form.dataset.forOthers}"]`).defaultChecked = true;
showChosenParts();
