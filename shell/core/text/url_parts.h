#pragma once

#include <optional>
#include <string_view>

namespace shell {

// The parts of an absolute URL the shell looks at, as written: `host` is everything between "://"
// and the path (user info and port included), and `path` keeps its percent-escapes.
struct UrlParts {
  std::string_view scheme;
  std::string_view host;
  std::string_view path;
};

// Splits "scheme://host/path" in the text before its first "?" or "#"; nothing when that text has
// no "://". The scheme may be empty. Nothing is decoded or normalised: callers compare the parts
// as they were sent.
std::optional<UrlParts> split_url(std::string_view url);

}  // namespace shell
