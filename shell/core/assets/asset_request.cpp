/*
 * Maps a page request's address to an asset table entry. The address is cut down to a decoded
 * relative path, each candidate is normalized into a lookup key, and serve_asset tries the
 * candidates in order.
 */
#include "shell/core/assets/asset_request.h"

#include <array>
#include <utility>

#include "shell/core/assets/content_type.h"
#include "shell/core/text/percent_decoding.h"
#include "shell/core/text/url_parts.h"

namespace shell {

// For example, "/docs/page/?x=1#top" becomes "docs/page", and an address that decodes to nothing
// becomes "index.html".
std::string requested_asset_path(std::string_view request_uri) {
  // Without an origin, the whole address is the path.
  const std::string_view address = request_uri.substr(0, request_uri.find_first_of("?#"));
  const auto parts = split_url(address);
  std::string_view path = parts ? parts->path : address;
  if (path.ends_with('/'))
    path.remove_suffix(1);

  std::string decoded = percent_decode_lossy(path);
  if (decoded.empty())
    return "index.html";
  if (decoded.starts_with('/'))
    decoded.erase(0, 1);
  return decoded;
}

std::string asset_lookup_key(std::string_view candidate) {
  std::string key;
  key.reserve(candidate.size() + 1);
  while (true) {
    // Either slash separates components, and empty and "." components are dropped. So "a\./b//c"
    // gives "/a/b/c", and an input made only of separators gives "/".
    const std::size_t separator = candidate.find_first_of("/\\");
    const std::string_view component = candidate.substr(0, separator);
    if (!component.empty() && component != ".") {
      key += '/';
      key += component;
    }
    if (separator == std::string_view::npos)
      break;
    candidate.remove_prefix(separator + 1);
  }
  if (key.empty())
    key.push_back('/');
  return key;
}

AssetResponse serve_asset(const AssetTable& table, std::string_view request_uri) {
  const std::string path = requested_asset_path(request_uri);
  // For "docs" the keys tried are "/docs", "/docs.html", "/docs/index.html" and "/index.html", so
  // an unknown path falls back to the index page. The content type is judged from the requested
  // path and the bytes, not from the matched candidate.
  const std::array<std::string, 4> candidates = {path, path + ".html", path + "/index.html",
                                                 "index.html"};
  for (const std::string& candidate : candidates) {
    if (auto bytes = table.load(asset_lookup_key(candidate))) {
      const std::string_view type = content_type_for(path, *bytes);
      return AssetResponse{
          .status = 200, .content_type = std::string(type), .body = std::move(*bytes)};
    }
  }
  const std::string message = "asset not found: " + path;
  return AssetResponse{.status = kAssetNotFoundStatus,
                       .content_type = "text/plain; charset=utf-8",
                       .body = std::vector<std::uint8_t>(message.begin(), message.end())};
}

}  // namespace shell
