#include "shell/core/services/window/window_service.h"

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/services/service_host.h"

namespace shell {

WindowService::WindowService() : Service("window") {
  define_commands({
      {"destroy", RunOn::MainThread, [this](CommandRequest& r) { destroy(r); }},
      {"title", RunOn::MainThread, [this](CommandRequest& r) { title(r); }},
      {"inner_size", RunOn::MainThread, [this](CommandRequest& r) { inner_size(r); }},
      {"outer_position", RunOn::MainThread, [this](CommandRequest& r) { outer_position(r); }},
      {"scale_factor", RunOn::MainThread, [this](CommandRequest& r) { scale_factor(r); }},
  });
}

std::optional<std::string> WindowService::window_of(CommandRequest& request) const {
  auto label = CallArguments(request.body, request.command).optional_string("label");
  if (!label) {
    request.resolver.reject(label.error().message);
    return std::nullopt;
  }
  std::string window = label.value().value_or(request.window_label);
  if (!host().backend().window_geometry(window)) {
    request.resolver.reject("window not found: " + window);
    return std::nullopt;
  }
  return window;
}

void WindowService::destroy(CommandRequest& request) {
  const auto window = window_of(request);
  if (!window) {
    return;
  }
  // Answer first, then destroy from the main loop: the answer must not race the page's end.
  request.resolver.resolve(Json());
  Backend& backend = host().backend();
  backend.post([&backend, label = *window] { backend.destroy_window(label); });
}

void WindowService::title(CommandRequest& request) {
  if (const auto window = window_of(request)) {
    request.resolver.resolve(Json(host().backend().window_title(*window).value_or("")));
  }
}

void WindowService::inner_size(CommandRequest& request) {
  if (const auto window = window_of(request)) {
    const auto geometry = host().backend().window_geometry(*window);
    request.resolver.resolve(
        Json{{"width", geometry->inner_width}, {"height", geometry->inner_height}});
  }
}

void WindowService::outer_position(CommandRequest& request) {
  if (const auto window = window_of(request)) {
    const auto geometry = host().backend().window_geometry(*window);
    request.resolver.resolve(Json{{"x", geometry->outer_x}, {"y", geometry->outer_y}});
  }
}

void WindowService::scale_factor(CommandRequest& request) {
  if (const auto window = window_of(request)) {
    request.resolver.resolve(Json(host().backend().window_geometry(*window)->scale_factor));
  }
}

}  // namespace shell
