// For a page that is shown in a frame as often as on its own: its top bar is there only when it fills the window.
if (window === window.top) for (const bar of document.querySelectorAll("body > .top-bar[hidden]")) bar.hidden = false;
