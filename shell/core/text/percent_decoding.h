#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Decodes "%XX" escapes. Nothing when a "%" does not start two hex digits, or when the result is
// not valid UTF-8 or holds a NUL, which no path or command name may hold.
std::optional<std::string> percent_decode(std::string_view text);

// Decodes "%XX" escapes (a "%" not followed by two hex digits stays as it is), then reads the
// bytes as UTF-8, each maximal invalid sequence becoming U+FFFD. A NUL stays.
std::string percent_decode_lossy(std::string_view text);

// The bytes as UTF-8 text, each maximal invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace shell
