// Reached inside a frame, because the logon expired, the logon takes the whole window and leads back to what the
// window showed.
if (window !== window.top) {
  const shown = window.top.location;
  window.top.location.replace(`/logon?next=${encodeURIComponent(shown.pathname + shown.search)}`);
}
