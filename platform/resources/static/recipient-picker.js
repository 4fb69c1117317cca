// The page that adds users and groups to a list and removes them. The form's hidden fields hold the whole choice, of
// which the two lists show a part.
import { postTo } from "./recipients.js";
import "./transfer.js";

const form = document.querySelector("form");
const lists = form.querySelector("[data-recipients]");
const views = [...form.querySelectorAll("[data-view]")];
const view = views[lists.dataset.viewNumber].dataset.view;
const removing = view === "rem_users";
const { grouplist, userlist } = form.elements;

const idsIn = (field) => field.value.split(",").filter(Boolean);

const written = new Intl.NumberFormat("en");

function showCount() {
  const count = (field, noun) => {
    const number = idsIn(field).length;
    return `${written.format(number)} ${noun}${number === 1 ? "" : "s"}`;
  };
  form.querySelector("#chosen-count").textContent = `${count(grouplist, "group")} and ${count(userlist, "user")} chosen`;
}

form.append(Object.assign(document.createElement("input"), { type: "hidden", name: "uorgselect", value: view }));
form.querySelector(".name-filter").hidden = view === "groups";
for (const button of form.querySelectorAll("button.d")) button.disabled = true;
if (removing) {
  form.querySelector('[data-move-to="chosen"]').textContent = "Remove";
  form.querySelector('[data-move-to="available"]').textContent = "Keep";
}

for (const button of views) {
  button.ariaPressed = button.dataset.view === view;
  button.addEventListener("click", () => postTo(form.action, { uorgselect: button.dataset.view, filter: "" }));
}

form.addEventListener("transfer", ({ detail: { to, values } }) => {
  const field = view === "groups" ? grouplist : userlist;
  const moved = new Set(values);
  const others = idsIn(field).filter((id) => !moved.has(id));
  const adding = (to === "chosen") !== removing;
  field.value = (adding ? [...others, ...values] : others).join(",");
  showCount();
});

// This page is reached only from the choice that has a list, so that is the choice to come back to.
form.querySelector("[data-return]").addEventListener("click", ({ target }) => {
  postTo(target.dataset.return, { filter: "", server_default: "false", sched_for_others: "true" });
});

showCount();
