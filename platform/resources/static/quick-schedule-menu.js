// The quick schedule's steps as buttons. The step itself is shown in the frame that follows the menu's.
const nav = document.querySelector(".steps");
const frame = window.frameElement?.nextElementSibling;
const currentForm = () => frame?.contentDocument.querySelector("[data-schedule-form]");

function open(url) {
  const form = currentForm();
  if (form) form.dispatchEvent(new CustomEvent("leave-step", { detail: url }));
  else (frame?.contentWindow ?? window).location.assign(url);
}

function markCurrentStep() {
  const command = currentForm()?.dataset.scheduleForm;
  if (!command) return;
  for (const button of nav.querySelectorAll("button")) {
    button.ariaCurrent = new URL(button.value, location.href).searchParams.get("cmd") === command ? "step" : null;
  }
}

for (const { text, value, selected } of nav.querySelectorAll("option")) {
  const button = Object.assign(document.createElement("button"), { type: "button", textContent: text, value });
  button.ariaCurrent = selected ? "step" : null;
  button.addEventListener("click", () => open(value));
  nav.append(button);
}
frame?.addEventListener("load", markCurrentStep);
