#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace shell::gtk {

// Hands out the web view a new automation session drives (transfer none: the window keeps it).
using AutomationViewProvider = std::function<WebKitWebView*()>;

// Lets a WebDriver session drive the program's window. WebKit opens its automation channel only
// when its own inspector variable is set in the process environment, which the driver does when
// it starts the program; without it, allowing automation opens nothing.
void allow_automation(WebKitWebContext* context, AutomationViewProvider provide_view);

}  // namespace shell::gtk
