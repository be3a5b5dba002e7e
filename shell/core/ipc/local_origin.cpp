/*
 * Recognises addresses on the shell's own origin by scheme and host, ignoring ASCII case, and
 * builds percent-encoded page addresses under it.
 */
#include "shell/core/ipc/local_origin.h"

#include "shell/core/text/ascii.h"
#include "shell/core/text/url_parts.h"

namespace shell {

bool is_local_url(std::string_view url) {
  const auto parts = split_url(url);
  return parts && equals_ignoring_ascii_case(parts->scheme, kLocalScheme) &&
         equals_ignoring_ascii_case(parts->host, kLocalHost);
}

std::string local_page_url(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = std::string(kLocalOrigin) + "/";
  for (const char c : path.substr(path.starts_with('/') ? 1 : 0)) {
    if (is_ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      url.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      // Encoding works per byte through unsigned char: a space becomes "%20", and a UTF-8 byte
      // 0xC3 becomes "%C3".
      url += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
  }
  return url;
}

}  // namespace shell
