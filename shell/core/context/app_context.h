#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "shell/core/acl/access_authority.h"
#include "shell/core/assets/asset_table.h"
#include "shell/core/context/app_configuration.h"
#include "shell/core/context/icon_image.h"
#include "shell/core/context/package_descriptor.h"

namespace shell {

// The one record the shell is built from. Built once per run by the program, then owned by the
// shell for the rest of the process.
struct AppContext {
  AppConfiguration configuration;
  PackageDescriptor package;
  std::optional<std::vector<std::uint8_t>> app_icon;
  std::optional<IconImage> default_window_icon;
  AccessAuthority access_authority;
  std::unique_ptr<AssetTable> assets;
  // Core, dialog, file-system and opener page API scripts, in that order (static texts).
  std::optional<std::span<const std::string_view>> page_api_scripts;

  // Equal by value; the asset tables are compared by what they list (paths and compressed
  // streams), the page scripts by their texts.
  friend bool operator==(const AppContext& a, const AppContext& b);
};

}  // namespace shell
