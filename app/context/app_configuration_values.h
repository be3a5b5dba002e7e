#pragma once

#include <string_view>

#include "shell/core/context/app_configuration.h"

namespace app {

inline constexpr std::string_view kProductName = "Daziv Uzivad Orvane";
inline constexpr std::string_view kVersionText = "0.1.0";
inline constexpr std::string_view kIdentifier = "app.dazivuzivad.novel";

// The program's compiled-in configuration: identity, the one window "main", the front-end folder,
// the bundle icons; the global page API on; security and service configuration empty.
shell::AppConfiguration make_app_configuration();

}  // namespace app
