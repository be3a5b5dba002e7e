#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace shell::gtk {

enum class Drops { Taken, Refused };

// Keeps `view` on the page the window loads, so that the writer's text cannot be lost to a
// navigation: the main frame loads only what load_start_page() asks for. Reloads, history steps,
// links, forms, scripts, dropped links and files, and new windows are refused. Frames inside the
// page may load pages of the start page's own origin and nothing else. With `Drops::Refused` the
// view takes no drag and drop at all; otherwise a drop goes to the page (text dropped onto a
// text field is inserted) but never navigates. Lives as long as the view.
void keep_on_start_page(WebKitWebView* view, std::string start_url, Drops drops);

// Loads the start page in a view set up by keep_on_start_page(), as the window's own load.
void load_start_page(WebKitWebView* view);

}  // namespace shell::gtk
