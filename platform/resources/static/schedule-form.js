// What the buttons under a scheduling form do, inside the quick schedule and outside it.
//
//     <form method="post" action="…" data-schedule-form="get_proc">  …  <div class="actions">buttons</div></form>
//
// The attribute names the command that shows the form. A page's own script can refuse a submit in a listener on the
// form, or through the validity of a field.

export const form = document.querySelector("[data-schedule-form]");

const here = new URLSearchParams(location.search);
const actions = [...form.querySelectorAll(".actions")].at(-1);

export const inQuickSchedule = here.has("qsched");

/** The URL of a command on the same object, in the same mode. */
export function commandUrl(command, parameters = {}) {
  const kept = [...here].filter(([name]) => ["action", "id", "qsched", "reschedmod", "objpkgid"].includes(name));
  return `${location.pathname}?${new URLSearchParams([...kept, ["cmd", command], ...Object.entries(parameters)])}`;
}

function create(tag, properties) {
  return Object.assign(document.createElement(tag), properties);
}

function offerSteps() {
  for (const button of form.querySelectorAll("[data-step]")) {
    button.hidden = false;
    button.dataset.nextUrl = commandUrl(button.dataset.step);
  }

  // The menu asks for another step with this event, so that what was typed is posted first.
  const menuChoice = form.appendChild(create("button", { type: "submit", hidden: true }));
  form.addEventListener("leave-step", (event) => {
    menuChoice.dataset.nextUrl = event.detail;
    form.requestSubmit(menuChoice);
  });

  // Saving is what replaces a rescheduled instance; scheduling would add a second one beside it.
  if (here.has("reschedmod")) {
    form.querySelector('[data-action="schedule"]')?.remove();
    form.querySelector('[data-action="save"]')?.replaceChildren("Reschedule");
  }
}

function confirmSave() {
  const note = actions.appendChild(create("span", { className: "saved", role: "status", textContent: "Saved." }));
  note.scrollIntoView({ block: "center" });
  form.addEventListener("input", () => note.remove());
}

// The form is posted with the parameters of the button that was pressed. They are taken back at once, since a page's
// script may post the form elsewhere, and the user may come back to it from an error page.
document.addEventListener("submit", (event) => {
  const button = event.submitter;
  if (event.target !== form || event.defaultPrevented || !button || button.hasAttribute("formaction")) return;

  const action = new URL(form.getAttribute("action"), location.href);
  if (inQuickSchedule) action.searchParams.set("qsched", "true");
  if (button.dataset.action === "schedule") action.searchParams.set("qschedrun", inQuickSchedule ? "true" : "direct");
  button.formAction = action;
  const nextPage = create("input", { type: "hidden", name: "qschedulenextpage", value: button.dataset.nextUrl ?? "" });
  form.append(nextPage);
  setTimeout(() => {
    button.removeAttribute("formaction");
    nextPage.remove();
  });
});

for (const button of form.querySelectorAll("button.d")) button.disabled = true;

// Of two ways to submit, the one that also starts a run stands out.
if (form.querySelector('[data-action="schedule"].primary') && !here.has("reschedmod")) {
  form.querySelector('[data-action="save"]')?.classList.remove("primary");
}

form.querySelector('[data-action="reset"]')?.addEventListener("click", () => {
  location.replace(commandUrl(form.dataset.scheduleForm));
});

if (inQuickSchedule) {
  offerSteps();
} else {
  // Even a hidden button would be the one that Enter presses.
  for (const button of form.querySelectorAll("[data-step]")) button.remove();
  // A submit's own command shows the form only after it has saved it.
  if (here.get("cmd").startsWith("set_")) confirmSave();
}
