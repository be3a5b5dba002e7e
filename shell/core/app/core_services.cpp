/*
 * Lists the shell's own services and the names kept from programs. make_core_services makes fresh
 * instances on each call, and is_reserved_service_name is what Builder::register_service checks
 * against.
 */
#include "shell/core/app/core_services.h"

#include <algorithm>
#include <array>

#include "shell/core/services/commandless_service.h"
#include "shell/core/services/event/event_service.h"
#include "shell/core/services/window/window_service.h"

namespace shell {

namespace {
// Must hold every name that make_core_services registers plus the data channel's. A name missing
// here would let a program service replace that core service.
constexpr std::array<std::string_view, 9> kReservedNames = {
    "path", "event", "window", "webview", "app", "resources", "image", "menu", "__shell_channel__"};
}

std::vector<std::unique_ptr<Service>> make_core_services() {
  std::vector<std::unique_ptr<Service>> services;
  services.push_back(std::make_unique<CommandlessService>("path"));
  services.push_back(std::make_unique<EventService>());
  services.push_back(std::make_unique<WindowService>());
  services.push_back(std::make_unique<CommandlessService>("webview"));
  services.push_back(std::make_unique<CommandlessService>("app"));
  services.push_back(std::make_unique<CommandlessService>("resources"));
  services.push_back(std::make_unique<CommandlessService>("image"));
  services.push_back(std::make_unique<CommandlessService>("menu"));
  return services;
}

bool is_reserved_service_name(std::string_view name) {
  // The comparison is exact and case-sensitive.
  return std::ranges::find(kReservedNames, name) != kReservedNames.end();
}

}  // namespace shell
