#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

// Makes a paste that would insert nothing (an empty clipboard, or one without text) leave a text
// field as it was: no input event, no undo step, a selection kept. Added to `scripts` for the top
// frame of the pages that `allow_list` names (null-terminated URI patterns).
void ignore_pastes_of_nothing(WebKitUserContentManager* scripts, const char* const* allow_list);

}  // namespace shell::gtk
