#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/core/platform/backend.h"

namespace shell::gtk {

// The labels the core knows a web view by.
struct ViewLabels {
  std::string window_label;
  std::string webview_label;
};
using ViewLabelLookup = std::function<std::optional<ViewLabels>(WebKitWebView*)>;

// Serves `scheme` on `context` through `host`: every request (page files and page calls alike)
// becomes a SchemeRequest with its body read whole, without blocking the main loop. The scheme is
// a secure context and answers cross-origin requests. `host` and `lookup` must outlive the
// context's use of the scheme (the life of the process).
void register_local_scheme(WebKitWebContext* context, const std::string& scheme, WindowHost& host,
                           ViewLabelLookup lookup);

}  // namespace shell::gtk
