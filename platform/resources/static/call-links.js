// A link whose address calls a function of the page or of its top window, such as "javascript:history.back()". The
// console's pages run no script but its own files, so the browser would not follow such a link: the call is made
// here when the link is clicked. Only a function named in the address is called, with a number at most.
const CALL = /^javascript:(?:(window\.top|history)\.)?(\w+)\((-?\d+)?\);?$/;

document.addEventListener("click", (event) => {
  const link = event.target instanceof Element ? event.target.closest('a[href^="javascript:"]') : null;
  if (!link) return;
  event.preventDefault();
  const [, owner, name, number] = CALL.exec(link.getAttribute("href")) ?? [];
  const target = owner === "window.top" ? window.top : owner === "history" ? window.history : window;
  const called = name ? target[name] : undefined;
  if (typeof called === "function") called.apply(target, number === undefined ? [] : [Number(number)]);
});
