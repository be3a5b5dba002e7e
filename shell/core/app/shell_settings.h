#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "shell/core/acl/base_folders.h"
#include "shell/core/ipc/command_call.h"
#include "shell/core/result.h"

namespace shell {

class Shell;

// The program's handler of its own commands (keys without a service prefix). True when it knew
// the command and settled the call; false when it did not (the shell then answers "not found").
using ProgramCommandHandler = std::function<bool(CommandCall&&)>;

// Runs once when the application is set up, after the windows exist.
using SetupHook = std::function<Result<void>(Shell&)>;

// Settings a program rarely changes; the defaults are what a real run uses.
struct ShellSettings {
  // The folders the file-system scope's variables stand for; the user's own when absent.
  std::optional<BaseFolders> base_folders;
  // Worker threads for commands that touch the disk; one per logical processor when 0.
  std::size_t worker_threads = 0;
};

}  // namespace shell
