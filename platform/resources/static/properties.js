// The Properties tab: its search boxes, its scopes, and the heading that the window shows above it.

const TYPING_PAUSE_MS = 150;

// The page is English, and writes numbers as English does.
const counted = new Intl.NumberFormat("en");

/**
 * A search box that offers the objects whose names hold what was typed, as a combo box: the arrow keys go through
 * the candidates while the focus stays in the box, Enter adds or removes the candidate that is marked, Escape closes
 * the list, and Tab leaves. How many candidates are shown is told to a screen reader.
 */
function attachPicker(picker) {
  const search = picker.querySelector('[role="combobox"]');
  const popup = picker.querySelector(".candidates");
  const list = popup.querySelector('[role="listbox"]');
  const note = popup.querySelector("p");
  const status = picker.querySelector('[role="status"]');
  let timer;
  let latest = 0;

  const options = () => [...list.querySelectorAll('[role="option"]')];
  const marked = () => list.querySelector('[aria-selected="true"]');

  function mark(option) {
    marked()?.setAttribute("aria-selected", "false");
    if (!option) return search.removeAttribute("aria-activedescendant");
    option.setAttribute("aria-selected", "true");
    search.setAttribute("aria-activedescendant", option.id);
    option.scrollIntoView({ block: "nearest" });
  }

  function open(isOpen) {
    popup.hidden = !isOpen;
    search.setAttribute("aria-expanded", String(isOpen));
    if (!isOpen) mark(null);
  }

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
    const found = document.createElement("template");
    found.innerHTML = html ?? '<li class="hint">The search failed. Try again.</li>';
    // What the console says about the candidates, such as that there are more, stands below them.
    const notes = [...found.content.querySelectorAll("li.hint")].map((item) => (item.remove(), item.textContent));
    list.replaceChildren(found.content);
    options().forEach((option, index) => (option.id = `${list.id}-${index}`));
    note.textContent = notes.join(" ");
    const count = options().length;
    const shown = count === 1 ? "1 candidate shown." : `${counted.format(count)} candidates shown.`;
    status.textContent = count ? `${shown} ${note.textContent}`.trim() : note.textContent;
    open(true);
    popup.scrollIntoView({ block: "nearest" });
  }

  function close() {
    clearTimeout(timer);
    ++latest;
    open(false);
  }

  /** Sends the form with the candidate's change, and with all else that the form holds. */
  function choose(option) {
    const change = Object.assign(document.createElement("input"), {
      type: "hidden",
      name: option.dataset.name,
      value: option.dataset.value,
    });
    search.form.append(change);
    search.form.requestSubmit();
    // The form's data was taken, or the form was found wanting and says why: either way the change has gone.
    change.remove();
  }

  function step(by) {
    const all = options();
    if (popup.hidden) return show();
    const at = all.indexOf(marked());
    mark(all[at === -1 ? (by > 0 ? 0 : all.length - 1) : (at + by + all.length) % all.length]);
  }

  search.addEventListener("click", () => popup.hidden && show());
  search.addEventListener("input", () => {
    close();
    timer = setTimeout(show, TYPING_PAUSE_MS);
  });
  search.addEventListener("blur", close);
  // The focus stays in the box while a candidate is clicked.
  popup.addEventListener("mousedown", (event) => event.preventDefault());
  list.addEventListener("click", (event) => {
    const option = event.target.closest('[role="option"]');
    if (option) choose(option);
  });
  search.addEventListener("keydown", (event) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      step(event.key === "ArrowDown" ? 1 : -1);
    } else if (event.key === "Enter") {
      // Enter in the box never sends the form as it is.
      const option = marked();
      if (option) choose(option);
    } else if (event.key === "Escape" && !popup.hidden) {
      close();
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
