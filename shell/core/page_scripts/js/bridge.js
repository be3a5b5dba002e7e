// The page's bridge to the shell: carries every call to the shell's local call route and back.
// Injected first, at document start, into every page of a window. The shell fills in the names in
// capitals before it injects the script.
(function () {
  "use strict";
  if (window.__SHELL_INTERNALS__) {
    return;
  }

  const invokeKey = SHELL_INVOKE_KEY;
  const osName = SHELL_OS_NAME;
  const channelFetchCommand = SHELL_CHANNEL_FETCH_COMMAND;
  const windowLabel = SHELL_WINDOW_LABEL;
  const webviewLabel = SHELL_WEBVIEW_LABEL;
  // The largest body the shell can be handed (null: no bound). A larger one would never arrive.
  const largestCallBody = SHELL_LARGEST_CALL_BODY;
  const callRoute = "shell://localhost/__ipc__/";

  const callbacks = new Map();

  function randomId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  // Registers a function the shell may call back later (event handlers); returns its id.
  function transformCallback(callback, once = false) {
    let id = randomId();
    while (callbacks.has(id)) {
      id = randomId();
    }
    callbacks.set(id, (data) => {
      if (once) {
        callbacks.delete(id);
      }
      return callback ? callback(data) : undefined;
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  // Returns what the callback returns (a handler's promise, say) to whoever runs it.
  function runCallback(id, data) {
    const callback = callbacks.get(id);
    return callback ? callback(data) : undefined;
  }

  // Raw bytes travel as they are; everything else as JSON.
  function encodeArguments(args) {
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
      return { body: args, contentType: "application/octet-stream" };
    }
    return { body: JSON.stringify(args === undefined ? {} : args), contentType: "application/json" };
  }

  function byteLength(body) {
    return typeof body === "string" ? new TextEncoder().encode(body).byteLength : body.byteLength;
  }

  // The rejection of a call that never reached the shell; like the shell's own refusals, it names
  // the whole command.
  function notDelivered(cmd, why) {
    return `Command ${cmd} was not delivered: ${why}`;
  }

  // Sends one call. Resolves with the answer (JSON, or a Uint8Array for raw bytes); rejects with
  // the shell's error text, or with notDelivered() when the call cannot reach the shell.
  async function invoke(cmd, args = {}, options = {}) {
    const { body, contentType } = encodeArguments(args);
    if (largestCallBody !== null && byteLength(body) > largestCallBody) {
      throw notDelivered(
        cmd,
        `its ${byteLength(body)} bytes are more than the ${largestCallBody} that the file-size ` +
          "limit (ulimit -f) lets the page hand over",
      );
    }
    const headers = new Headers(options && options.headers ? options.headers : {});
    headers.set("Content-Type", contentType);
    headers.set("x-shell-invoke-key", invokeKey);
    headers.set("x-shell-callback", String(randomId()));
    headers.set("x-shell-error", String(randomId()));
    let response;
    try {
      response = await fetch(callRoute + encodeURIComponent(cmd), {
        method: "POST",
        body,
        headers,
      });
    } catch (error) {
      throw notDelivered(cmd, String(error));
    }
    const kind = response.headers.get("x-shell-body");
    let answer;
    try {
      if (!response.ok) {
        answer = await response.text();
      } else if (kind === "bytes") {
        answer = new Uint8Array(await response.arrayBuffer());
      } else {
        answer = await response.json();
      }
    } catch (error) {
      throw notDelivered(cmd, `its answer could not be read: ${error}`);
    }
    if (!response.ok) {
      throw answer;
    }
    return answer;
  }

  // Data a service left in the shell's data channel, fetched by its id.
  function fetchChannelData(id) {
    return invoke(channelFetchCommand, { id });
  }

  Object.defineProperty(window, "__SHELL_INTERNALS__", {
    value: Object.freeze({
      invoke,
      transformCallback,
      unregisterCallback,
      runCallback,
      fetchChannelData,
      osName,
      metadata: Object.freeze({
        currentWindow: Object.freeze({ label: windowLabel }),
        currentWebview: Object.freeze({ label: webviewLabel, windowLabel }),
      }),
    }),
    enumerable: false,
    writable: false,
    configurable: false,
  });
})();
