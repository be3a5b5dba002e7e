/*
 * Reads the process's file-size limit and derives from it how large a request body and a window
 * picture may grow. Each derived function takes the limit as an optional, so no limit gives no
 * bound. The window functions count pixels at the screen scale, times a fixed number of bytes per
 * pixel.
 */
#include "shell/gtk/file_size_limit.h"

#include <glib.h>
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
  // A failed query counts as no limit, just like an unlimited one.
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::optional<std::size_t> largest_request_body(std::optional<std::uint64_t> limit) {
  if (!limit) {
    return std::nullopt;
  }
  // std::min keeps the subtraction from wrapping: a limit of 1 MiB (1,048,576) leaves 983,040
  // bytes, and a limit below the allowance leaves 0.
  return static_cast<std::size_t>(*limit - std::min(*limit, kRequestAllowance));
}

std::optional<std::string> undrawable_window(std::optional<std::uint64_t> limit, double width,
                                             double height, int scale) {
  const auto pixels = [scale](double length) {
    // Each side is at least 1 and the scale at least 1, rounded up: a width of 800.5 at scale 2
    // counts as 1601 pixels.
    return static_cast<std::uint64_t>(std::ceil(std::max(length, 1.0) * std::max(scale, 1)));
  };
  const std::uint64_t picture = pixels(width) * pixels(height) * kBytesPerPixel;
  // For example, 1000 x 800 at scale 1 makes 3,200,000 bytes, which fits a limit of 4,000,000.
  if (!limit || picture <= *limit) {
    return std::nullopt;
  }
  return concat("the window cannot be shown: the file-size limit (ulimit -f) of ",
                std::to_string(*limit), " bytes is smaller than the ", std::to_string(picture),
                " bytes of its picture; start the program with a larger limit");
}

std::optional<WindowSize> largest_window(std::optional<std::uint64_t> limit, double width,
                                         double height, std::optional<int> max_width,
                                         std::optional<int> max_height, int scale) {
  if (!limit && !max_width && !max_height) {
    return std::nullopt;
  }
  // A side without a maximum is bounded by G_MAXSHORT instead.
  WindowSize largest{max_width.value_or(G_MAXSHORT), max_height.value_or(G_MAXSHORT)};
  if (limit) {
    const auto device_pixels = static_cast<std::uint64_t>(std::max(scale, 1));
    // The limit in bytes becomes an area in window pixels, divided by the scale squared because
    // each window pixel is scale x scale device pixels.
    const std::uint64_t area = *limit / (kBytesPerPixel * device_pixels * device_pixels);
    const double own_width = std::max(width, 1.0);
    const double own_height = std::max(height, 1.0);
    // Both sides are scaled by the same factor, which keeps the proportions: a limit of 4,000,000
    // at scale 1 gives an area of 1,000,000, so a 1000 x 500 window grows by sqrt(2) to 1414 wide,
    // and the height is 1,000,000 / 1414 = 707.
    const double growth = std::sqrt(static_cast<double>(area) / (own_width * own_height));
    const auto widest = static_cast<std::uint64_t>(std::floor(own_width * growth));
    // At least 1 wide, which keeps the division below from dividing by zero.
    largest.width = static_cast<int>(
        std::clamp<std::uint64_t>(widest, 1, static_cast<std::uint64_t>(largest.width)));
    // Rounded down, so that width times height never passes the area.
    largest.height = static_cast<int>(
        std::min<std::uint64_t>(area / static_cast<std::uint64_t>(largest.width), largest.height));
  }
  return largest;
}

}  // namespace shell::gtk
