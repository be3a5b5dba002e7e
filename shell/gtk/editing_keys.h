#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

// Binds the keys that the platform's text fields have and WebKit leaves to the program that
// embeds it: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo. A browser's reload keys (F5, Ctrl+R,
// Ctrl+Shift+R) do nothing. The page sees every key first; a key it handles itself (its
// keydown's default prevented) is left alone.
void bind_editing_keys(WebKitWebView* view);

}  // namespace shell::gtk
