// The Properties tab: its search boxes, and the heading that the window shows above it.
const TYPING_PAUSE_MS = 150;

function attachPicker(picker) {
  const search = picker.querySelector("input");
  const list = picker.querySelector(".candidates");
  let timer;
  let latest = 0;

  async function show() {
    const turn = ++latest;
    let html;
    try {
      const response = await fetch(`${picker.dataset.source}&find=${encodeURIComponent(search.value)}`);
      // A redirect leads to the logon page.
      if (response.redirected) return window.top.location.assign(response.url);
      html = response.ok ? await response.text() : null;
    } catch {
      html = null;
    }
    if (turn !== latest) return;
    list.innerHTML = html ?? '<li class="hint">The search failed. Try again.</li>';
    list.hidden = false;
    list.scrollIntoView({ block: "nearest" });
  }

  function close() {
    clearTimeout(timer);
    ++latest;
    list.hidden = true;
  }

  function moveFocus(step) {
    const stops = [search, ...list.querySelectorAll("button")];
    stops[stops.indexOf(document.activeElement) + step]?.focus();
  }

  search.addEventListener("focus", () => list.hidden && show());
  search.addEventListener("input", () => {
    close();
    timer = setTimeout(show, TYPING_PAUSE_MS);
  });
  // Not every browser focuses a button that is clicked, and the list would close before the click is complete.
  list.addEventListener("mousedown", (event) => event.preventDefault());
  picker.addEventListener("focusout", (event) => picker.contains(event.relatedTarget) || close());
  picker.addEventListener("keydown", (event) => {
    if (event.key === "Escape") {
      search.focus();
      close();
    } else if (event.key === "ArrowDown" || (event.key === "Enter" && event.target === search)) {
      moveFocus(1);
    } else if (event.key === "ArrowUp") {
      moveFocus(-1);
    } else {
      return;
    }
    event.preventDefault();
  });
}

document.querySelectorAll(".picker").forEach(attachPicker);

const variable = document.getElementById("variable");
const addTarget = document.getElementById("add-target");
const watchVariable = () => (addTarget.disabled = variable.value.trim() === "");
watchVariable();
variable.addEventListener("input", watchVariable);
variable.addEventListener("keydown", (event) => {
  if (event.key !== "Enter") return;
  event.preventDefault();
  addTarget.click();
});

const heading = window.top.document.getElementById("object-title");
const title = document.getElementById("title").defaultValue;
if (heading && title.trim() !== "" && heading.textContent !== title) {
  heading.textContent = title;
  window.top.document.title = `${title} · Quarlin Vantor`;
}
