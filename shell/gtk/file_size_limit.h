#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace shell::gtk {

// WebKit hands a request's body, and the web view's picture when it draws in software, from one of
// its processes to another in a memory file made whole at once. The process's file-size limit
// (ulimit -f), which WebKit's processes inherit, bounds such files too: a larger one is never
// made, and WebKit then drops the request or the picture without a word.

// The process's file-size limit in bytes; none when unlimited.
std::optional<std::uint64_t> file_size_limit();

// The largest request body that fits under `limit`, leaving room for the request's address,
// headers and framing; none when there is no limit.
std::optional<std::size_t> largest_request_body(std::optional<std::uint64_t> limit);

// Why a window of `width` x `height` pixels at `scale` cannot be drawn under `limit`, or nothing
// when it can.
std::optional<std::string> undrawable_window(std::optional<std::uint64_t> limit, double width,
                                             double height, int scale);

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The largest window whose picture at `scale` fits under `limit`: of the proportions of the
// window's own `width` x `height`, and within `max_width` and `max_height` where the window has
// them. Without a limit, just those; without either, none.
std::optional<WindowSize> largest_window(std::optional<std::uint64_t> limit, double width,
                                         double height, std::optional<int> max_width,
                                         std::optional<int> max_height, int scale);

}  // namespace shell::gtk
