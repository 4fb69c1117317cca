// Reached inside a frame, because the logon expired, the logon takes the whole window and leads back to what the
// window showed. In a frame the page can only show a refusal when a form was sent after the session had ended, and the
// whole window says so too.
// A form that the console kept for its user names where it is handed back; that is where the logon leads then.
if (window !== window.top) {
  const shown = window.top.location;
  const ended = !document.querySelector(".banner.error").hidden;
  const kept = document.querySelector('input[name="next"]').value;
  const next = `next=${encodeURIComponent(kept || shown.pathname + shown.search)}`;
  window.top.location.replace(`/logon?${next}${ended ? "&ended" : ""}`);
}
