#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

// Makes a text area's text that the page sets by script the start of a new edit history: after
// it, nothing can be undone or redone until the writer edits again. WebKit itself keeps the old
// steps and would replay them onto the new text. Added to `scripts` for the top frame of the
// pages that `allow_list` names (null-terminated URI patterns).
void start_edit_history_at_script_set_text(WebKitUserContentManager* scripts,
                                           const char* const* allow_list);

}  // namespace shell::gtk
