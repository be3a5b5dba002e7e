/*
 * Builds the application context on the start-up thread. Configuration, embedded assets, package
 * information, manifests and the resolved access setting are made in turn and moved into one
 * shell::AppContext; any failure along the way throws app::FatalError.
 */
#include "app/context/build_context.h"

#include "app/context/access_setting_values.h"
#include "app/context/app_configuration_values.h"
#include "app/context/default_window_icon.h"
#include "app/context/fatal_error.h"
#include "app/context/manifests.h"
#include "app/context/package_values.h"
#include "shell/core/page_scripts/page_api_scripts.h"

namespace app {

shell::ResolvedAccess resolve_or_fail(const shell::ManifestMap& manifests,
                                      const shell::AccessSetting& setting) {
  auto resolved = shell::resolve_access_setting(manifests, setting);
  // raise_fatal throws, so the value below is only reached when resolution succeeded.
  if (!resolved) {
    raise_fatal(resolved.error().message);
  }
  return std::move(resolved).value();
}

void build_context(std::optional<shell::AppContext>& slot, shell::AssetTableDescriptor descriptor) {
  auto configuration = make_app_configuration();
  auto assets = shell::make_asset_table(std::move(descriptor));
  // Reads product_name before the configuration is moved into the context below; reordering these
  // steps would read a moved-from string.
  auto package = make_package_descriptor(configuration.product_name, kVersionText);
  auto manifests = build_manifest_map();
  // Resolution reads the manifests, so it has to run before they are moved into the authority on
  // the next line.
  auto resolved = resolve_or_fail(manifests, program_access_setting());
  shell::AccessAuthority authority(std::move(manifests), std::move(resolved));

  // emplace replaces any context already held in the slot. The icon span points at the static
  // pixel array, so its data outlives the context.
  slot.emplace(shell::AppContext{
      .configuration = std::move(configuration),
      .package = std::move(package),
      .app_icon = std::nullopt,
      .default_window_icon =
          shell::IconImage{
              .pixels = std::span<const std::uint8_t>(kDefaultWindowIconPixels),
              .width = kDefaultWindowIconWidth,
              .height = kDefaultWindowIconHeight,
          },
      .access_authority = std::move(authority),
      .assets = std::move(assets),
      .page_api_scripts = shell::page_api_scripts(),
  });
}

std::optional<shell::AppContext>& context_thread_body(std::optional<shell::AppContext>& slot,
                                                      shell::AssetTableDescriptor descriptor) {
  build_context(slot, std::move(descriptor));
  // Hands back the same slot it was given, so the caller can read the built context through the
  // returned reference.
  return slot;
}

}  // namespace app
