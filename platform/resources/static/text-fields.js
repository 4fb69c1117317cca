// What the console would refuse in a text field is said beside the field before its form is sent, with the form as
// it is. Every page loads this.
//
// A text of blanks alone is no text to the console, but the browser's check of a required field lets it through. A
// field that must hold a text names in data-blank what to say instead.
//
// A field of e-mail addresses, marked with data-addresses, holds addresses of a name and a domain, separated by
// semicolons; blanks around them, and an empty place between two semicolons, are dropped when the form is saved.
//
// Each text field carries the longest text that the console takes in it. The browser keeps typing within it, but not
// a text that the page came with or that a script put there; the console counts characters, and a line end as one,
// as a text area does.
const FIELDS = "[data-blank], [data-addresses], input[maxlength], textarea[maxlength]";
const ADDRESS = /^[^\s@;]+@[^\s@;]+$/;
// The pages are English, and write numbers as English does, whatever the browser's language.
const count = new Intl.NumberFormat("en");

function complaint(field) {
  if (field.dataset.blank && !field.value.trim()) return field.dataset.blank;
  if (field.dataset.addresses !== undefined) {
    const wrong = field.value
      .split(";")
      .map((address) => address.trim())
      .find((address) => address && !ADDRESS.test(address));
    if (wrong !== undefined) return `Write each address as name@domain: "${wrong}" is not one.`;
  }
  const length = [...field.value].length;
  if (field.maxLength >= 0 && length > field.maxLength)
    return `Shorten this to at most ${count.format(field.maxLength)} characters. It has ${count.format(length)}.`;
  return "";
}

// Other scripts check fields of their own, such as dates: a field's complaint is cleared here only if it was said here.
const said = new WeakMap();
function check(field) {
  const now = complaint(field);
  if (now || said.get(field)) field.setCustomValidity(now);
  said.set(field, now);
}
const checkAll = () => document.querySelectorAll(FIELDS).forEach(check);

document.addEventListener("input", ({ target }) => target.matches?.(FIELDS) && check(target));
// A page that the browser shows again from its history keeps what was typed.
addEventListener("pageshow", checkAll);
document.addEventListener(
  "submit",
  (event) => {
    checkAll();
    if (event.target.checkValidity()) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    event.target.reportValidity();
  },
  true,
);
checkAll();
