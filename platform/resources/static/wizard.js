// What the four frames of the new-object wizard share. It is kept in their frame set, so that it outlives a frame's
// page while the user browses, searches or pages there.
export const wizard = (window.parent.newObjectWizard ??= {
  /** The open folder, as { id, mayAdd }; null while the folder frame shows none. */
  folder: null,
  /** The IDs of the chosen categories. */
  categories: [],
  /** The form that creates the object; null while its frame shows something else. */
  form: null,
  /** Tells the user why the object cannot be created yet. An empty text takes that back. */
  showProblem() {},
});

/** Sets a shared value for as long as the calling frame shows its page. */
export function offerWhileShown(name, value) {
  wizard[name] = value;
  wizard.showProblem("");
  addEventListener("pageshow", () => (wizard[name] = value));
  addEventListener("pagehide", () => (wizard[name] = null));
}
