#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

// Trims the view's context menus to their editing items (cut, copy, paste, delete, select all,
// input methods, spelling): the web view's own navigation items (back, forward, stop, reload,
// open or download a link, inspect) would throw the page and the writer's text away. The menu of
// a text field gets Undo and Redo at its top, each enabled only when there is something to undo
// or redo; Paste is usable only while the clipboard holds text. Wherever GTK's catalogue has an
// item's text (Undo, Redo, Cut, Copy, Paste, Delete, Select All, Insert Emoji), the item bears
// GTK's label, mnemonic and all, so that the menu reads in the desktop's language like the
// desktop's own text fields. A menu left with nothing is not shown.
void offer_editing_menu_only(WebKitWebView* view);

}  // namespace shell::gtk
