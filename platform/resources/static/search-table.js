// Shows the last search's choices in the search form.
for (const select of document.querySelectorAll("[role=search] select[data-chosen]")) {
  select.value = select.dataset.chosen;
}
