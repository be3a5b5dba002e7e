#include "shell/core/text/url_parts.h"

namespace shell {

std::optional<UrlParts> split_url(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view rest = url.substr(scheme_end + 3);
  const auto path_start = rest.find('/');
  return UrlParts{
      .scheme = url.substr(0, scheme_end),
      .host = rest.substr(0, path_start),
      .path = path_start == std::string_view::npos ? std::string_view{} : rest.substr(path_start),
  };
}

}  // namespace shell
