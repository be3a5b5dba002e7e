// The shell's global page API object, window.__SHELL__: core, event and window members. The
// dialog, file-system and opener scripts add their members to it.
(function () {
  "use strict";
  const internals = window.__SHELL_INTERNALS__;
  if (!internals || window.__SHELL__) {
    return;
  }
  const invoke = internals.invoke;
  const CLOSE_REQUESTED = "shell://close-requested";

  // A target is "any listener", or the listeners of one label (a window's or a web view's).
  function normaliseTarget(target) {
    if (target === undefined || target === null) {
      return { kind: "Any" };
    }
    if (typeof target === "string") {
      return { kind: "AnyLabel", label: target };
    }
    return target;
  }

  async function listen(event, handler, options = {}) {
    const handlerId = internals.transformCallback(handler);
    let eventId;
    try {
      eventId = await invoke("plugin:event|listen", {
        event,
        target: normaliseTarget(options.target),
        handler: handlerId,
      });
    } catch (error) {
      internals.unregisterCallback(handlerId);
      throw error;
    }
    return async () => {
      internals.unregisterCallback(handlerId);
      await invoke("plugin:event|unlisten", { event, eventId });
    };
  }

  async function emit(event, payload) {
    await invoke("plugin:event|emit", { event, payload });
  }

  async function emitTo(target, event, payload) {
    await invoke("plugin:event|emit_to", { target: normaliseTarget(target), event, payload });
  }

  class CloseRequestedEvent {
    constructor(event) {
      this.event = event.event;
      this.id = event.id;
      this.prevented = false;
    }
    preventDefault() {
      this.prevented = true;
    }
    isPreventDefault() {
      return this.prevented;
    }
  }

  class ShellWindow {
    constructor(label) {
      this.label = label;
    }
    listen(event, handler) {
      return listen(event, handler, { target: { kind: "Window", label: this.label } });
    }
    // The handler runs for each close request; the window is destroyed after it has finished
    // unless it called preventDefault(). Nothing is caught here: a failing handler leaves the
    // window open.
    onCloseRequested(handler) {
      return this.listen(CLOSE_REQUESTED, async (event) => {
        const request = new CloseRequestedEvent(event);
        await handler(request);
        if (!request.isPreventDefault()) {
          await this.destroy();
        }
      });
    }
    destroy() {
      return invoke("plugin:window|destroy", { label: this.label });
    }
    title() {
      return invoke("plugin:window|title", { label: this.label });
    }
    innerSize() {
      return invoke("plugin:window|inner_size", { label: this.label });
    }
    outerPosition() {
      return invoke("plugin:window|outer_position", { label: this.label });
    }
    scaleFactor() {
      return invoke("plugin:window|scale_factor", { label: this.label });
    }
  }

  function getCurrentWindow() {
    return new ShellWindow(internals.metadata.currentWindow.label);
  }

  const api = {};
  const member = (name, value) =>
    Object.defineProperty(api, name, { value: Object.freeze(value), enumerable: true });
  member("core", { invoke, transformCallback: internals.transformCallback });
  member("event", { listen, emit, emitTo });
  member("window", { getCurrentWindow, Window: ShellWindow, CloseRequestedEvent });

  Object.defineProperty(window, "__SHELL__", {
    value: api,
    enumerable: true,
    writable: false,
    configurable: false,
  });
})();
