// The wizard's folder frame. The folder that is open is the one chosen.
import { offerWhileShown } from "./wizard.js";

const { folderUrl, mayAdd } = document.querySelector("main").dataset;
for (const link of document.querySelectorAll("a[data-folder]")) link.href = folderUrl + link.dataset.folder;

const open = document.querySelector(".trail li:last-child a");
open.setAttribute("aria-current", "location");
document.getElementById("refused").hidden = mayAdd === "true";

const search = document.forms[0];
search.addEventListener("submit", (event) => {
  event.preventDefault();
  location.assign(`${open.href}&filter=${encodeURIComponent(search.elements.filter.value)}`);
});

offerWhileShown("folder", { id: open.dataset.folder, mayAdd: mayAdd === "true" });
