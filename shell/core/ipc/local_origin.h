#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The shell's own local origin: every page file and every page call is a request on it.
inline constexpr std::string_view kLocalScheme = "shell";
inline constexpr std::string_view kLocalHost = "localhost";
inline constexpr std::string_view kLocalOrigin = "shell://localhost";

// The parts of an absolute URL the shell looks at. `path` keeps its percent-escapes and stops
// before the first "?" or "#".
struct UrlParts {
  std::string_view scheme;
  std::string_view host;
  std::string_view path;
};

// Splits "scheme://host/path?query#fragment"; nothing when the text has no "scheme://".
std::optional<UrlParts> split_url(std::string_view url);

// True when `url` is a page the shell serves itself (scheme and host compared without regard to
// ASCII case, as browsers normalise them).
bool is_local_url(std::string_view url);

// The address of a page file under the local origin: "shell://localhost/" and the path with
// every byte outside the unreserved characters and "/" percent-encoded.
std::string local_page_url(std::string_view path);

// Decodes %XX escapes. Nothing when an escape is malformed or the result is not valid UTF-8.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace shell
