// Calls into the page's shell API from a test, through the real bridge. The call's outcome
// comes back as {value} or {error} (the rejection's text), never as a thrown WebDriver error.
export async function callInPage(session, expression, ...args) {
  return session.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const args = Array.prototype.slice.call(arguments, 0, -1);
     Promise.resolve()
       .then(() => (${expression})(...args))
       .then((value) => done({ value: value instanceof Uint8Array ? Array.from(value) : value }),
             (error) => done({ error: typeof error === "string" ? error : String(error) }));`,
    ...args,
  );
}
