#include "shell/core/ipc/local_origin.h"

#include <glib.h>

#include "shell/core/text/ascii.h"

namespace shell {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<UrlParts> split_url(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) {
    return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = url.substr(0, scheme_end);
  std::string_view rest = url.substr(scheme_end + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const auto path_start = rest.find('/');
  parts.host = rest.substr(0, path_start);
  parts.path = path_start == std::string_view::npos ? std::string_view{} : rest.substr(path_start);
  return parts;
}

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
      url += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
  }
  return url;
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) {
      return std::nullopt;
    }
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    decoded.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  // Also refuses an embedded NUL, which no path or command name may hold.
  if (!g_utf8_validate_len(decoded.data(), decoded.size(), nullptr)) {
    return std::nullopt;
  }
  return decoded;
}

}  // namespace shell
