// A row of tabs that is wider than its window scrolls sideways. It shows the current tab, and a `.tab-row` around it
// names in data-more the ends beyond which more tabs are, which the style sheet marks.
for (const row of document.querySelectorAll(".console-tabs, .console-sub-tabs, .tab-strip nav")) {
  const current = row.querySelector("[aria-current], .tab-cell.s");
  if (current) {
    const [shown, tab] = [row.getBoundingClientRect(), current.getBoundingClientRect()];
    row.scrollLeft += tab.left - shown.left - (shown.width - tab.width) / 2;
  }
  const frame = row.parentElement.closest(".tab-row");
  if (!frame) continue;
  const mark = () => {
    const more = [];
    if (row.scrollLeft > 1) more.push("before");
    if (row.scrollLeft + row.clientWidth < row.scrollWidth - 1) more.push("after");
    frame.dataset.more = more.join(" ");
  };
  mark();
  row.addEventListener("scroll", mark, { passive: true });
  new ResizeObserver(mark).observe(row);
}
