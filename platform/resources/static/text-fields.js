// A text of blanks alone is no text to the console, but the browser's check of a required field lets it through. A
// field that must hold a text names in data-blank what to say instead, and says it before its form is sent.
for (const field of document.querySelectorAll("[data-blank]")) {
  const check = () => field.setCustomValidity(field.value.trim() ? "" : field.dataset.blank);
  field.addEventListener("input", check);
  // A page that the browser shows again from its history keeps what was typed.
  addEventListener("pageshow", check);
  check();
}
