#include "shell/gtk/file_size_limit.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

#include "shell/core/text/concat.h"

namespace shell::gtk {
namespace {

// The address (the command, percent-encoded), the headers (the path of a file, percent-encoded,
// at most some 12 KiB) and the framing of the message that carries them.
constexpr std::uint64_t kRequestAllowance = 64 * 1024;
constexpr std::uint64_t kBytesPerPixel = 4;

}  // namespace

std::optional<std::uint64_t> file_size_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::optional<std::size_t> largest_request_body(std::optional<std::uint64_t> limit) {
  if (!limit) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(*limit - std::min(*limit, kRequestAllowance));
}

std::optional<std::string> undrawable_window(std::optional<std::uint64_t> limit, double width,
                                             double height, int scale) {
  const auto pixels = [scale](double length) {
    return static_cast<std::uint64_t>(std::ceil(std::max(length, 1.0) * std::max(scale, 1)));
  };
  const std::uint64_t picture = pixels(width) * pixels(height) * kBytesPerPixel;
  if (!limit || picture <= *limit) {
    return std::nullopt;
  }
  return concat("the window cannot be shown: the file-size limit (ulimit -f) of ",
                std::to_string(*limit), " bytes is smaller than the ", std::to_string(picture),
                " bytes of its picture; start the program with a larger limit");
}

}  // namespace shell::gtk
