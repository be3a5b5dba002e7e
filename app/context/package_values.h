#pragma once

#include <string_view>

#include "shell/core/context/package_descriptor.h"

namespace app {

inline constexpr std::string_view kAuthors = "you";
inline constexpr std::string_view kDescription = "Text editor";
inline constexpr std::string_view kPackageName = "daziv-uzivad";

// The package information, with `version_text` parsed as a semantic version; a text that does not
// parse is a fatal error (app::FatalError).
shell::PackageDescriptor make_package_descriptor(std::string_view product_name,
                                                 std::string_view version_text);

}  // namespace app
