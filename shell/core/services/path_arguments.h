#pragma once

#include <string>
#include <string_view>

#include "shell/core/acl/held_path.h"
#include "shell/core/ipc/call_arguments.h"
#include "shell/core/result.h"
#include "shell/core/services/service_commands.h"

// Path arguments in the call's file-system reach, judged while a command's arguments are read so
// that its handler only ever receives paths the reach admits. The reach is asked last: a call
// whose arguments do not read is answered with the argument error, not with a refusal.

namespace shell {

// `path` held by the call's reach (see FileSystemReach::hold), for a command that reads, writes or
// lists through it.
Result<HeldPath> hold_path_argument(const CommandRequest& request, std::string_view path);
// Only the real location the call's reach judged, for a command that hands the path on as text.
Result<std::string> check_path_argument(const CommandRequest& request, std::string_view path);

// The string member `key` of `arguments`, held by the call's reach. With a base folder named in
// the optional `options` object ({"baseDir": "home" | "document" | "desktop" | "download"}), a
// relative path is joined to that folder before the reach judges it, and an absolute one is used
// as it is; without one, a relative path is made absolute against the working directory. Options
// that do not read, or name a folder this machine does not know, are the argument error of
// `options`.
Result<HeldPath> read_held_path(const CallArguments& arguments, const CommandRequest& request,
                                std::string_view key);

}  // namespace shell
