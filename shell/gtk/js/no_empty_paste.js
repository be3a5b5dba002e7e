// A paste that would insert nothing is stopped before it becomes an edit. WebKit would run it as
// one all the same: the text field fires its input event with nothing inserted, records an undo
// step, and a selection is replaced by nothing. The text a paste puts into a text field is the
// data of its beforeinput event, whichever selection it comes from; the paste event's data is the
// clipboard's even for the primary selection pasted with the middle button.
(function () {
  "use strict";
  addEventListener(
    "beforeinput",
    (event) => {
      if (event.inputType === "insertFromPaste" && event.data === "") {
        event.preventDefault();
      }
    },
    true,
  );
})();
