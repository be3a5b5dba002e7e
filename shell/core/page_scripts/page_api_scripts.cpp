/*
 * Returns a span over a function-local static array of the four embedded API texts, which is built
 * once and stays valid for the program's whole run.
 */
#include "shell/core/page_scripts/page_api_scripts.h"

#include <array>

#include "shell/core/page_scripts/embedded_scripts.h"

namespace shell {

std::span<const std::string_view> page_api_scripts() {
  static const std::array<std::string_view, 4> scripts = {
      embedded_scripts::kCoreApi, embedded_scripts::kDialogApi, embedded_scripts::kFsApi,
      embedded_scripts::kOpenerApi};
  return scripts;
}

}  // namespace shell
