#pragma once

#include "shell/core/ipc/command_call.h"

namespace app {

// The program's own commands, for every page call without a service prefix. True when the
// command is one of them ("greet"), answered or rejected before the return. False otherwise: the
// call is released unanswered and the shell reports the command as not found.
bool handle_command(shell::CommandCall&& call);

}  // namespace app
