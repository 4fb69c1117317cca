// Two lists with buttons that move the selected entries between them. A double click or Enter moves them too.
//
//     <div class="transfer" data-transfer>
//       <select multiple data-list="available">  <button type="button" data-move-to="chosen">
//       <select multiple data-list="chosen">     <button type="button" data-move-to="available">
//       <input type="hidden" name="…" data-separator="*">
//     </div>
//
// The hidden field, where there is one, holds the chosen values. After a move the element fires a "transfer" event
// whose detail is the list that the entries went `to` and their `values`.

/** Writes the chosen values into the hidden field. */
function store(transfer) {
  const field = transfer.querySelector("input[data-separator]");
  if (field) field.value = [...list(transfer, "chosen").options].map(({ value }) => value).join(field.dataset.separator);
}

function list(transfer, name) {
  return transfer.querySelector(`[data-list="${name}"]`);
}

function opposite(name) {
  return name === "chosen" ? "available" : "chosen";
}

function move(transfer, options, to) {
  const target = list(transfer, to);
  if (target.matches(":disabled") || options.length === 0) return;
  target.selectedIndex = -1;
  for (const option of options) {
    const follower = [...target.options].find(({ text }) => text.localeCompare(option.text) > 0);
    target.add(option, follower);
  }
  store(transfer);
  const detail = { to, values: options.map(({ value }) => value) };
  transfer.dispatchEvent(new CustomEvent("transfer", { bubbles: true, detail }));
  transfer.dispatchEvent(new Event("input", { bubbles: true }));
}

/** Makes the entries with these values the chosen ones. */
export function choose(transfer, values) {
  const wanted = ({ value }) => values.includes(value);
  move(transfer, [...list(transfer, "chosen").options].filter((option) => !wanted(option)), "available");
  move(transfer, [...list(transfer, "available").options].filter(wanted), "chosen");
}

for (const transfer of document.querySelectorAll("[data-transfer]")) {
  for (const to of ["chosen", "available"]) {
    const source = list(transfer, opposite(to));
    const moveSelected = () => move(transfer, [...source.selectedOptions], to);
    transfer.querySelector(`[data-move-to="${to}"]`).addEventListener("click", moveSelected);
    source.addEventListener("dblclick", moveSelected);
    source.addEventListener("keydown", (event) => {
      if (event.key !== "Enter") return;
      event.preventDefault();
      moveSelected();
    });
  }
  store(transfer);
}
