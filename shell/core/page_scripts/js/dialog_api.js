// The dialog member of the global page API object.
(function () {
  "use strict";
  const api = window.__SHELL__;
  const internals = window.__SHELL_INTERNALS__;
  if (!api || !internals) {
    return;
  }
  const invoke = internals.invoke;

  function messageArguments(message, options, buttons) {
    const settings = typeof options === "string" ? { title: options } : options || {};
    return { message: String(message), title: settings.title, kind: settings.kind, buttons };
  }

  async function open(options = {}) {
    return invoke("plugin:dialog|open", { options });
  }

  async function save(options = {}) {
    return invoke("plugin:dialog|save", { options });
  }

  // Resolves with the button that closed the box: "Ok", "Yes", "No" or "Cancel".
  async function message(text, options) {
    return invoke("plugin:dialog|message", messageArguments(text, options, undefined));
  }

  async function ask(text, options) {
    const answer = await invoke("plugin:dialog|message", messageArguments(text, options, "YesNo"));
    return answer === "Yes";
  }

  async function confirm(text, options) {
    const answer = await invoke(
      "plugin:dialog|message",
      messageArguments(text, options, "OkCancel"),
    );
    return answer === "Ok";
  }

  Object.defineProperty(api, "dialog", {
    value: Object.freeze({ ask, confirm, message, open, save }),
    enumerable: true,
  });
})();
