#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "shell/core/app/shell_settings.h"
#include "shell/core/assets/static_asset_table.h"
#include "shell/core/context/app_context.h"
#include "shell/core/platform/backend.h"

namespace app {

// What `run` takes from the rest of the program; tests hand in their own.
struct RunDependencies {
  // Builds the application context into the slot (on the start-up thread).
  std::function<void(std::optional<shell::AppContext>&, shell::AssetTableDescriptor)> build_context;
  // The embedded front end's descriptor.
  std::function<shell::AssetTableDescriptor()> asset_table;
  std::function<std::unique_ptr<shell::Backend>()> make_backend;
  shell::ShellSettings settings;
};

// The program's start-up, in order: the shell builder; the "fs", "dialog" and "opener"
// services; the program's command handler; the front end's descriptor; the application context
// built on the start-up thread, joined at once; the shell built and run. Returns the event loop's
// exit code. Every start-up failure is fatal: its message goes to standard error and the process
// exits with 101 at once.
int run_with(const RunDependencies& dependencies);

// run_with() over the program's own pieces and the platform backend.
int run();

// The line written after the start-up thread's fatal report.
inline constexpr const char* kContextFailedLine =
    "the generated application context failed while it was being created\n";

}  // namespace app
