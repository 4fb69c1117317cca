// For a page that fills the window. Reached inside a frame, by a link or because the logon expired, it leaves the frame.
import "./navigation.js";

if (window !== window.top) window.top.location.replace(window.location.href);
