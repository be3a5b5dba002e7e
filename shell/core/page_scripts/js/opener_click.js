// The opener service's start-up script: links meant for a new window open in the system's
// handler instead.
(function () {
  "use strict";
  const internals = window.__SHELL_INTERNALS__;
  if (!internals) {
    return;
  }
  const openable = ["http:", "https:", "mailto:", "tel:"];

  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
      return;
    }
    const anchor = event
      .composedPath()
      .find((element) => element instanceof Node && element.nodeName.toUpperCase() === "A");
    if (!anchor || !anchor.href) {
      return;
    }
    if (!(anchor.target === "_blank" || event.ctrlKey || event.shiftKey)) {
      return;
    }
    let url;
    try {
      url = new URL(anchor.href);
    } catch {
      return;
    }
    if (openable.includes(url.protocol)) {
      event.preventDefault();
      internals.invoke("plugin:opener|open_url", { url: url.toString() }).catch((error) => {
        console.error(error);
      });
    }
  });
})();
