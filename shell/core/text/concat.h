#pragma once

#include <string>
#include <string_view>

namespace shell {

// Joins texts into one: the page-facing messages are built from fixed parts and values.
template <class... Parts>
std::string concat(const Parts&... parts) {
  std::string text;
  text.reserve((std::string_view(parts).size() + ... + 0));
  (text.append(std::string_view(parts)), ...);
  return text;
}

}  // namespace shell
