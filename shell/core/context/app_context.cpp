/*
 * Defines value equality for AppContext. Plain members use their own equality, while the asset
 * table pointer and the optional script span need helpers, because neither compares contents on
 * its own.
 */
#include "shell/core/context/app_context.h"

#include <algorithm>

namespace shell {

namespace {

bool same_assets(const std::unique_ptr<AssetTable>& a, const std::unique_ptr<AssetTable>& b) {
  // Two null tables are equal and one null is not. Otherwise both listings must match pair by pair
  // in order, in length, and in every compressed byte.
  if (!a || !b) {
    return !a && !b;
  }
  const auto la = a->list();
  const auto lb = b->list();
  return std::equal(
      la.begin(), la.end(), lb.begin(), lb.end(), [](const AssetEntry& x, const AssetEntry& y) {
        return x.path == y.path &&
               std::equal(x.stream.begin(), x.stream.end(), y.stream.begin(), y.stream.end());
      });
}

bool same_scripts(const std::optional<std::span<const std::string_view>>& a,
                  const std::optional<std::span<const std::string_view>>& b) {
  if (!a || !b) {
    return !a && !b;
  }
  return std::equal(a->begin(), a->end(), b->begin(), b->end());
}

}  // namespace

bool operator==(const AppContext& a, const AppContext& b) {
  return a.configuration == b.configuration && a.package == b.package && a.app_icon == b.app_icon &&
         a.default_window_icon == b.default_window_icon &&
         a.access_authority == b.access_authority && same_assets(a.assets, b.assets) &&
         same_scripts(a.page_api_scripts, b.page_api_scripts);
}

}  // namespace shell
