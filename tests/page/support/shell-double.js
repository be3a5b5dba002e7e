// A test double of the shell's page API, installed in the page before the page's own script runs
// (playwright's addInitScript). Every call is recorded in order; each answer comes from a queue the
// test fills per member, and a call with no queued answer stays pending until the test releases it.
//
// An answer is one of:
//   { value: X }                        resolve with X
//   { error: "text" }                   reject with that text (the shell's failures are plain texts)
//   { exception: { name, message } }    reject with an Error object of that name and message
//
// This function is serialised into the page, so it must not refer to anything outside itself.
export function installShellDouble(options = {}) {
  const calls = [];
  const queues = new Map();
  const pending = new Map();
  const closeHandlers = [];

  const settle = ({ resolve, reject }, answer) => {
    if ("error" in answer) {
      reject(answer.error);
    } else if ("exception" in answer) {
      const error = new Error(answer.exception.message);
      error.name = answer.exception.name;
      reject(error);
    } else {
      resolve(answer.value);
    }
  };

  const queueOf = (map, member) => {
    if (!map.has(member)) {
      map.set(member, []);
    }
    return map.get(member);
  };

  const call = (member, args) => {
    calls.push({ member, args: structuredClone(args) });
    return new Promise((resolve, reject) => {
      const answer = queueOf(queues, member).shift();
      if (answer) {
        settle({ resolve, reject }, answer);
      } else {
        queueOf(pending, member).push({ resolve, reject });
      }
    });
  };

  for (const [member, answers] of Object.entries(options.answers ?? {})) {
    queueOf(queues, member).push(...answers);
  }

  const appWindow = {
    label: "main",
    onCloseRequested(handler) {
      calls.push({ member: "onCloseRequested", args: [] });
      closeHandlers.push(handler);
      return Promise.resolve(() => {});
    },
    destroy() {
      return call("destroy", []);
    },
  };

  const shell = {
    dialog: {
      open: (openOptions) => call("open", [openOptions]),
      save: (saveOptions) => call("save", [saveOptions]),
      ask: (message, askOptions) => call("ask", [message, askOptions]),
    },
    fs: {
      readTextFile: (filePath) => call("readTextFile", [filePath]),
      writeTextFile: (filePath, text) => call("writeTextFile", [filePath, text]),
      readDir: (folderPath) => call("readDir", [folderPath]),
    },
  };
  if (options.withWindow !== false) {
    shell.window = { getCurrentWindow: () => appWindow };
  }
  if (options.withShell !== false) {
    window.__SHELL__ = shell;
  }

  // The shell replaces alert with a message box that is sent and never waited for.
  window.alert = (message) => {
    calls.push({ member: "alert", args: [String(message)] });
  };

  window.__shellDouble = {
    calls,
    answer(member, answers) {
      queueOf(queues, member).push(...answers);
    },
    pendingCount(member) {
      return queueOf(pending, member).length;
    },
    release(member, answer) {
      const waiting = queueOf(pending, member).shift();
      if (!waiting) {
        throw new Error(`no pending call of ${member}`);
      }
      settle(waiting, answer);
    },
    // Runs a close request the way the shell does: the handlers first, then destroy unless one of
    // them held the close.
    async requestClose() {
      let prevented = false;
      const event = {
        preventDefault() {
          prevented = true;
        },
      };
      for (const handler of closeHandlers) {
        await handler(event);
      }
      if (!prevented) {
        await appWindow.destroy();
      }
      return { prevented, handlers: closeHandlers.length };
    },
  };
}
