/*
 * Answers window commands about the window named by `label`, or the calling window when none is
 * given. Each handler first resolves its target through window_of, which rejects the call when the
 * backend has no geometry for that window. Handlers then read the title or geometry from the
 * backend and resolve with JSON. destroy answers before it posts the destruction to the main loop.
 */
#include "shell/core/services/window/window_service.h"

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/services/service_host.h"

namespace shell {

// Every window command's one argument: the window it is about, the calling window when absent.
struct WindowService::Target {
  std::optional<std::string> label;

  static Result<Target> read(const CallArguments& arguments) {
    auto label = arguments.optional_string("label");
    if (!label) {
      return label.error();
    }
    return Target{std::move(label).value()};
  }
};

WindowService::WindowService() : Service("window") {
  define_commands({
      typed_command<Target>("destroy", RunOn::MainThread,
                            [this](CommandRequest& r, const Target& t) { destroy(r, t); }),
      typed_command<Target>("title", RunOn::MainThread,
                            [this](CommandRequest& r, const Target& t) { title(r, t); }),
      typed_command<Target>("inner_size", RunOn::MainThread,
                            [this](CommandRequest& r, const Target& t) { inner_size(r, t); }),
      typed_command<Target>("outer_position", RunOn::MainThread,
                            [this](CommandRequest& r, const Target& t) { outer_position(r, t); }),
      typed_command<Target>("scale_factor", RunOn::MainThread,
                            [this](CommandRequest& r, const Target& t) { scale_factor(r, t); }),
  });
}

std::optional<std::string> WindowService::window_of(CommandRequest& request,
                                                    const Target& target) const {
  // An absent label falls back to the calling window, so a page can ask about itself without
  // knowing its own label.
  std::string window = target.label.value_or(request.window_label);
  // Having geometry is the test of existence: a window the backend gives no geometry for counts as
  // not found.
  if (!host().backend().window_geometry(window)) {
    request.resolver.reject("window not found: " + window);
    return std::nullopt;
  }
  return window;
}

void WindowService::destroy(CommandRequest& request, const Target& target) {
  const auto window = window_of(request, target);
  if (!window) {
    return;
  }
  // Answer first, then destroy from the main loop: the answer must not race the page's end.
  request.resolver.resolve(Json());
  Backend& backend = host().backend();
  // The label is copied into the task because the local `window` is gone by the time the main loop
  // runs it.
  backend.post([&backend, label = *window] { backend.destroy_window(label); });
}

void WindowService::title(CommandRequest& request, const Target& target) {
  if (const auto window = window_of(request, target)) {
    // A window with no title answers with an empty string.
    request.resolver.resolve(Json(host().backend().window_title(*window).value_or("")));
  }
}

void WindowService::inner_size(CommandRequest& request, const Target& target) {
  if (const auto window = window_of(request, target)) {
    // Geometry is fetched a second time; window_of confirmed the window just before, on the main
    // thread.
    const auto geometry = host().backend().window_geometry(*window);
    // Answers with an object such as {"width": 800, "height": 600}.
    request.resolver.resolve(
        Json{{"width", geometry->inner_width}, {"height", geometry->inner_height}});
  }
}

void WindowService::outer_position(CommandRequest& request, const Target& target) {
  if (const auto window = window_of(request, target)) {
    const auto geometry = host().backend().window_geometry(*window);
    request.resolver.resolve(Json{{"x", geometry->outer_x}, {"y", geometry->outer_y}});
  }
}

void WindowService::scale_factor(CommandRequest& request, const Target& target) {
  if (const auto window = window_of(request, target)) {
    request.resolver.resolve(Json(host().backend().window_geometry(*window)->scale_factor));
  }
}

}  // namespace shell
