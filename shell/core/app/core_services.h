#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "shell/core/services/service.h"

namespace shell {

// The shell's core services in the order they are registered: path, event, window, webview, app,
// resources, image, menu.
std::vector<std::unique_ptr<Service>> make_core_services();

// The names a program cannot register a service under: the core services' and the data
// channel's.
bool is_reserved_service_name(std::string_view name);

}  // namespace shell
