#pragma once

#include <optional>

#include "shell/core/acl/access_setting.h"
#include "shell/core/assets/static_asset_table.h"
#include "shell/core/context/app_context.h"

namespace app {

// Builds the application context into `slot`: the configuration, the package information, the
// default window icon, the embedded front end (`descriptor` is moved into the table), the access
// authority over the manifests and the program's resolved access setting, and the shell's page
// API scripts. Every failure is fatal (app::FatalError).
void build_context(std::optional<shell::AppContext>& slot, shell::AssetTableDescriptor descriptor);

// The start-up thread's body: builds the context into `slot` and hands the slot back.
std::optional<shell::AppContext>& context_thread_body(std::optional<shell::AppContext>& slot,
                                                      shell::AssetTableDescriptor descriptor);

// `setting` resolved through `manifests`; a failure (a pattern that does not compile, a
// permission that names nothing) is fatal.
shell::ResolvedAccess resolve_or_fail(const shell::ManifestMap& manifests,
                                      const shell::AccessSetting& setting);

}  // namespace app
