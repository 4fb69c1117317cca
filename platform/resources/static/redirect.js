// Follows the page's one link. The console's own frame set takes the whole window; any other page stays in its frame.
const target = new URL(document.getElementById("target").href);
const query = target.searchParams;

// A frame is below a row of tabs already, so of a tab frame set it takes the content alone.
if (window !== window.top && query.get("cmd") === "tabf") {
  query.set("cmd", query.get("tab"));
  query.delete("tab");
}

const view = target.pathname.endsWith("/AdminFrameset.jsp") ? window.top : window;
view.location.replace(target);
