// A text area whose text a script sets starts a fresh edit history. WebKit keeps the steps typed
// into the text that was there and would replay them onto the new one, and it drops the page's
// steps only when a frame's document closes. So every script-set value is followed by an empty
// frame that is put into the page and taken out again at once: its closing drops every undo and
// redo step, and the writer's next edit starts the new history.
(function () {
  "use strict";
  const value = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value");
  if (!value || !value.set) {
    return;
  }

  function dropEditHistory() {
    const host = document.body ?? document.documentElement;
    if (!host) {
      return;
    }
    const frame = document.createElement("iframe");
    frame.hidden = true;
    host.append(frame);
    frame.remove();
  }

  Object.defineProperty(HTMLTextAreaElement.prototype, "value", {
    configurable: value.configurable,
    enumerable: value.enumerable,
    get: value.get,
    set(text) {
      value.set.call(this, text);
      dropEditHistory();
    },
  });
})();
