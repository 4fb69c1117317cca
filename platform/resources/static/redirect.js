// Follows the page's one link. The console's own frame set takes the whole window; any other page stays in its frame.
const target = new URL(document.getElementById("target").href);
const view = target.pathname.endsWith("/AdminFrameset.jsp") ? window.top : window;
view.location.replace(target);
