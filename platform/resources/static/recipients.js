// A paged list of users and groups, the element with `data-recipients`. The choice is not stored while it is being
// made, so every way from one page to another posts the form with it.

const list = () => document.querySelector("[data-recipients]");

/** Loads `url` with the form's values and these further ones. It needs no valid form, since it saves nothing. */
export function postTo(url, further = {}) {
  const form = list().closest("form");
  // A form that the user may not edit leaves the two lists out.
  const { grouplist, userlist } = form.elements;
  const values = { ...Object.fromEntries(new FormData(form)), grouplist: grouplist.value, userlist: userlist.value };

  const carrier = Object.assign(document.createElement("form"), { method: "post", action: url, hidden: true });
  for (const [name, value] of Object.entries({ ...values, ...further })) {
    carrier.append(Object.assign(document.createElement("input"), { type: "hidden", name, value }));
  }
  document.body.appendChild(carrier).submit();
}

function turnPage(keys) {
  // The keys belong to the filter that the page was made with, not to what has been typed since.
  const { url = list().closest("form").action, filter = "" } = list().dataset;
  postTo(url, { ...keys, filter });
}

// What the pager's links call.
Object.assign(window, {
  onNext: () => {
    const { lastName, lastKind = "", lastId } = list().dataset;
    turnPage({ startWith: lastName, startKind: lastKind, startId: lastId });
  },
  onPrevious: () => {
    const { firstName, firstKind = "", firstId } = list().dataset;
    turnPage({ endWith: firstName, endKind: firstKind, endId: firstId });
  },
});

document.addEventListener("click", ({ target }) => {
  if (target.dataset.pickerUrl) postTo(target.dataset.pickerUrl);
});
