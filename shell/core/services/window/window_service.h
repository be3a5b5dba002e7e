#pragma once

#include <optional>
#include <string>

#include "shell/core/services/service.h"

namespace shell {

// The core window service: destroy, and the queries the core page API offers (title, inner size,
// outer position, scale factor). Each names its window by `label`, the calling window by default.
class WindowService final : public Service {
 public:
  WindowService();

 private:
  struct Target;

  // The window's label, or nothing after the call has been rejected.
  std::optional<std::string> window_of(CommandRequest& request, const Target& target) const;

  void destroy(CommandRequest& request, const Target& target);
  void title(CommandRequest& request, const Target& target);
  void inner_size(CommandRequest& request, const Target& target);
  void outer_position(CommandRequest& request, const Target& target);
  void scale_factor(CommandRequest& request, const Target& target);
};

}  // namespace shell
