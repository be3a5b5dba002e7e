#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace shell::gtk {

// Adds `source` to `scripts`, to run at the start of each document of `frames` before the page's
// own scripts; `allow_list` (null-terminated URI patterns, or null for every page) limits the
// pages it runs in.
void add_start_up_script(WebKitUserContentManager* scripts, std::string_view source,
                         WebKitUserContentInjectedFrames frames,
                         const char* const* allow_list = nullptr);

}  // namespace shell::gtk
