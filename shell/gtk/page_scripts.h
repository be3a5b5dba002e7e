#pragma once

#include <string_view>

// The GTK backend's own page scripts as static texts of the executable (generated from the .js
// files in js/ beside this header).
namespace shell::gtk::page_scripts {

extern const std::string_view kFreshEditHistory;
extern const std::string_view kNoEmptyPaste;

}  // namespace shell::gtk::page_scripts
