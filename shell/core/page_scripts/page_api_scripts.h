#pragma once

#include <span>
#include <string_view>

namespace shell {

// The shell's four page API scripts (core, dialog, file system, opener), in that order. Static
// texts of the executable; a program that switches the global page API on carries them in its
// AppContext, and the shell injects them into every page after its bridge.
std::span<const std::string_view> page_api_scripts();

}  // namespace shell
