// The dialog service's start-up script: the page's alert and confirm become native boxes.
(function () {
  "use strict";
  const internals = window.__SHELL_INTERNALS__;
  if (!internals) {
    return;
  }
  const text = (message) => (message === undefined ? "" : String(message));

  // Sent and not awaited: the page goes on while the box is shown.
  window.alert = function (message) {
    internals.invoke("plugin:dialog|message", { message: text(message) }).catch((error) => {
      console.error(error);
    });
  };

  // A native box cannot answer synchronously, so the page is told "not confirmed" at once rather
  // than being handed a promise that any test of the answer would read as yes.
  window.confirm = function (message) {
    internals.invoke("plugin:dialog|confirm", { message: text(message) }).catch((error) => {
      console.error(error);
    });
    return false;
  };
})();
