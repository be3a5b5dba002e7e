#pragma once

#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.h"

namespace shell::gtk {

enum class ViewControl { User, Automation };

// A new web view on `context` running the scripts of `scripts`, with what WebKit takes only while
// it builds a view: the default content security policy, and whether an automation session drives
// it. A view for an automation session must be created as one: WebKit refuses to hand a session a
// view the user is driving. Every other setting and signal of a window's view is given in
// BrowserWindow::protect_view().
GObjectPtr<WebKitWebView> make_web_view(WebKitWebContext* context,
                                        WebKitUserContentManager* scripts, ViewControl control);

}  // namespace shell::gtk
