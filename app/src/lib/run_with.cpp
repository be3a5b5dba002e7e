/*
 * Starts the program in a fixed order and ends the process with code 101 on any start-up failure.
 * A shell builder is created, and the three services and the command handler are registered on it.
 * The front end's descriptor is moved into a context that is built on a separate start-up thread.
 * Only after that thread is joined does the builder get its settings and build the shell, whose
 * event loop gives the exit code.
 */
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string>

#include "app/src/lib/handle_command.h"
#include "app/src/lib/manuscript_limits.h"
#include "app/src/lib/run.h"
#include "app/src/lib/startup_thread.h"
#include "shell/core/app/builder.h"
#include "shell/core/diagnostics.h"
#include "shell/core/services/dialog/dialog_service.h"
#include "shell/core/services/fs/fs_service.h"
#include "shell/core/services/opener/opener_service.h"

namespace app {

namespace {

// Ends the process at once, without unwinding: nothing of start-up is worth finishing.
[[noreturn]] void end_start_up() {
  // _Exit runs no atexit handlers or static destructors, so nothing half-built is torn down.
  std::_Exit(101);
}

// A fatal error of start-up on the main thread: its report names the thread and where it was
// raised.
[[noreturn]] void fail_start_up(std::string_view message,
                                std::source_location where = std::source_location::current()) {
  shell::write_fatal_report(shell::kMainThreadName, where, message);
  end_start_up();
}

void register_or_fail(shell::Builder& builder, std::unique_ptr<shell::Service> service) {
  if (auto registered = builder.register_service(std::move(service)); !registered) {
    fail_start_up("valid plugin: " + registered.error().message);
  }
}

}  // namespace

int run_with(const RunDependencies& dependencies) {
  auto created = shell::Builder::create();
  if (!created) {
    fail_start_up("unable to draw the invoke key: " + created.error().message);
  }
  shell::Builder builder = std::move(created).value();
  register_or_fail(builder, std::make_unique<shell::FsService>(shell::FsService::Limits{
                                .largest_text_read = kLargestManuscriptBytes}));
  register_or_fail(builder, std::make_unique<shell::DialogService>());
  register_or_fail(builder, std::make_unique<shell::OpenerService>());
  builder.set_command_handler(handle_command);

  shell::AssetTableDescriptor descriptor = dependencies.asset_table();
  std::optional<shell::AppContext> context;
  auto started =
      run_on_startup_thread([&] { dependencies.build_context(context, std::move(descriptor)); });
  if (!started) {
    fail_start_up(started.error().message);
  }
  // A body that returns without filling the slot counts as a failure too, so *context below is
  // never read empty.
  if (started.value() == StartupEnd::Fatal || !context) {
    // The start-up thread has written its own report.
    std::fputs(kContextFailedLine, stderr);
    end_start_up();
  }

  builder.set_settings(dependencies.settings);
  // The context and the backend are moved into the shell; the builder is consumed here.
  auto shell = std::move(builder).build(std::move(*context), dependencies.make_backend());
  if (!shell) {
    fail_start_up("error while running the application: " + shell.error().message);
  }
  return shell.value()->run();
}

}  // namespace app
