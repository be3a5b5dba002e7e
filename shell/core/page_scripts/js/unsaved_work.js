// The event service's start-up script: tells the shell whether the editor's manuscript has
// unsaved work, as the page's saved-state badge shows it (the class "unsaved" on #save-status),
// so that a logout of the desktop's session waits while there is some.
(function () {
  "use strict";
  const internals = window.__SHELL_INTERNALS__;
  if (!internals) {
    return;
  }
  // What the shell was last told; a new page starts with nothing unsaved.
  let told = false;
  let shown = false;
  let telling = false;

  // One report at a time, so that the shell hears the changes in the order they happened.
  async function tell() {
    if (telling) {
      return;
    }
    telling = true;
    try {
      while (shown !== told) {
        const unsaved = shown;
        await internals.invoke("plugin:event|emit", {
          event: "shell://unsaved-work",
          payload: unsaved,
        });
        told = unsaved;
      }
    } catch (error) {
      // The next change of the badge tries again.
      console.error(error);
    } finally {
      telling = false;
    }
  }

  function watch() {
    const badge = document.getElementById("save-status");
    if (!badge) {
      return;
    }
    const read = () => {
      shown = badge.classList.contains("unsaved");
      tell();
    };
    new MutationObserver(read).observe(badge, { attributes: true, attributeFilter: ["class"] });
    read();
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", watch, { once: true });
  } else {
    watch();
  }
})();
