#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/assets/asset_table.h"

namespace shell {

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::uint8_t> body;  // the file, or the failure text
};

inline constexpr int kAssetNotFoundStatus = 500;

// The asset path a request asks for: the address cut at its first "?" or "#", the path after the
// origin without one trailing "/", percent-decoded, then "index.html" when empty and otherwise
// without one leading "/".
std::string requested_asset_path(std::string_view request_uri);

// The table key for a candidate path: "/" and the path's components joined by "/". A backslash
// separates too; empty and "." components drop out, ".." components stay.
std::string asset_lookup_key(std::string_view candidate);

// Serves one page file from the table: the requested path, then with ".html", then as a folder
// with "index.html", then "index.html" itself. When none is stored the answer is status 500 with
// "asset not found: {path}" as its text. No content security policy header is added.
AssetResponse serve_asset(const AssetTable& table, std::string_view request_uri);

}  // namespace shell
