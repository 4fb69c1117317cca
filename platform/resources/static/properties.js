// The Properties tab: its search boxes, its scopes, and the heading that the window shows above it.
import "./text-fields.js";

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
      const response = await fetch(`${picker.dataset.sourceUrl}&find=${encodeURIComponent(search.value)}`);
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

/** The scopes are asked for apart from the tab, which would otherwise wait for the resolution of every recipient. */
function attachScopes(card) {
  const answer = card.querySelector(".scopes-answer");
  const working = answer.innerHTML;
  const failure = card.querySelector(".banner.error");
  const retry = failure.querySelector("button");

  /** Shows the scopes and answers "", or answers why they cannot be shown; undefined when the logon has ended. */
  async function fill() {
    let response;
    let html;
    try {
      response = await fetch(answer.dataset.sourceUrl);
      html = await response.text();
    } catch {
      return "The console did not answer.";
    }
    // A redirect leads to the logon page.
    if (response.redirected) return void window.top.location.assign(response.url);
    if (response.ok) {
      answer.innerHTML = html;
      return "";
    }
    const reason = new DOMParser().parseFromString(html, "text/html").querySelector(".reason")?.textContent.trim();
    return reason || `The console answered with status ${response.status}.`;
  }

  /** True when the scopes are shown. */
  async function load() {
    failure.hidden = true;
    answer.innerHTML = working;
    answer.setAttribute("aria-busy", "true");
    const reason = await fill();
    if (reason === undefined) return false;
    answer.setAttribute("aria-busy", "false");
    if (reason !== "") {
      answer.replaceChildren();
      failure.querySelector(".reason").textContent = reason;
      failure.hidden = false;
    }
    return reason === "";
  }

  // Focus moves only when the user asked, never on the tab's first load.
  retry.addEventListener("click", async () => (await load()) || retry.focus());
  load();
}

document.querySelectorAll("#scopes").forEach(attachScopes);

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
