// Links, sorts and pages the list of an object's categories.
const { categoryUrl, ownUrl } = document.querySelector("main").dataset;
const form = document.forms.position;

for (const link of document.querySelectorAll("a[data-category]")) link.href = categoryUrl + link.dataset.category;

const sort = document.querySelector("[data-sort]");
sort.addEventListener("click", () => {
  document.cookie = `sortingOrder=${sort.dataset.sort}; SameSite=Strict`;
  location.replace(ownUrl);
});

function setKeys(prefix, { name = "", id = "", sortField = "" }) {
  form.elements[`${prefix}Name`].value = name;
  form.elements[`${prefix}Id`].value = id;
  form.elements[`${prefix}SortField`].value = sortField;
}

// A page is named by its first row and leaves the index window as it is. A window is named by the row just outside it.
for (const button of document.querySelectorAll("[data-go]")) {
  button.addEventListener("click", () => {
    const { go } = button.dataset;
    setKeys("page", go === "page" ? button.dataset : {});
    if (go !== "page") {
      setKeys("index", button.dataset);
      form.elements.prevOrNext.value = go;
    }
    form.submit();
  });
}
