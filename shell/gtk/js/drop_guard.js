// Runs before the page's own scripts, in every frame. A drag over anything but a text field is
// taken by the page (so WebKit's own handling, a navigation to the address the data carries, is
// off) and answered "none"; a drop there, should a source drop anyway, is cancelled. Over a text
// field nothing is touched: WebKit inserts the text and the field fires its input event.
(function () {
  "use strict";
  const textTypes = new Set(["", "text", "search", "url", "tel", "email", "password", "number"]);
  function takesText(target) {
    const element = target instanceof Element ? target : target && target.parentElement;
    if (!element) {
      return false;
    }
    if (element.isContentEditable) {
      return true;
    }
    const field = element.closest("textarea, input");
    if (!field || field.disabled || field.readOnly) {
      return false;
    }
    return field instanceof HTMLTextAreaElement || textTypes.has(field.type);
  }
  function refuse(event) {
    if (takesText(event.target)) {
      return;
    }
    event.preventDefault();
    if (event.dataTransfer && event.type !== "drop") {
      event.dataTransfer.dropEffect = "none";
    }
  }
  for (const type of ["dragenter", "dragover", "drop"]) {
    window.addEventListener(type, refuse, true);
  }
})();
