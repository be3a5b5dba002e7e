#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

// A composition that is open when the keyboard focus leaves `view` (a dialog of the program,
// another window, a minimise) ends once, with its text in the page once. Left to itself, the view
// ends it twice on its way out: the page's composition is confirmed with its text, and the input
// method, told of the focus loss, commits the same text again as new input.
void end_composition_once_when_focus_leaves(WebKitWebView* view);

}  // namespace shell::gtk
