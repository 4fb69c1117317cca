// A box that scrolls because what it holds does not fit, such as a wide table on a phone, can be reached with Tab and
// scrolled with the arrow keys while it scrolls. It is then a region named after the card or page that it is in.
const SCROLLING = ".table-scroll, .card.flush, .entries, .picks";

function nameOf(box) {
  const heading =
    box.closest(".card, section, fieldset")?.querySelector(":scope > :is(h1, h2, legend)") ?? document.querySelector("h1");
  const title = (heading?.textContent ?? document.title).trim();
  return `${title} ${box.querySelector("table") ? "table" : "list"}`;
}

function follow(box) {
  const scrolls = box.scrollWidth > box.clientWidth + 1 || box.scrollHeight > box.clientHeight + 1;
  if (scrolls === box.hasAttribute("tabindex")) return;
  if (scrolls) {
    box.tabIndex = 0;
    // A form that is named is a landmark of its own.
    if (box.localName !== "form") box.setAttribute("role", "region");
    box.setAttribute("aria-label", nameOf(box));
  } else {
    for (const name of ["tabindex", "role", "aria-label"]) box.removeAttribute(name);
  }
}

const followAll = () => document.querySelectorAll(SCROLLING).forEach(follow);

addEventListener("load", followAll);
addEventListener("resize", followAll);
// Tables and lists that scripts fill, or that change in size with what they hold.
new MutationObserver(followAll).observe(document, { subtree: true, childList: true });
