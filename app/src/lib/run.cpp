/*
 * Runs run_with over the real pieces: context_thread_body builds the context, the embedded table
 * supplies the front end, the platform backend is used and the settings are default.
 */
#include "app/src/lib/run.h"

#include "app/context/build_context.h"
#include "daziv_assets/embedded_asset_table.h"

namespace app {

int run() {
  return run_with(RunDependencies{
      .build_context =
          [](std::optional<shell::AppContext>& slot, shell::AssetTableDescriptor descriptor) {
            context_thread_body(slot, std::move(descriptor));
          },
      .asset_table = embedded_asset_table,
      .make_backend = shell::make_platform_backend,
      .settings = {},
  });
}

}  // namespace app
