#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/core/acl/held_path.h"
#include "shell/core/result.h"

namespace shell {

// `path` made absolute against the working directory when it is relative, otherwise unchanged.
// Nothing for an empty path, a path with a NUL byte, or a working directory that is gone.
std::optional<std::string> make_absolute(std::string_view path);

// Walks an absolute path from the root one component at a time, holding each folder open and
// looking up the next component only inside the folder held, never following a link on the way:
// a link is read and its target walked in its place, so that a ".." after a link climbs from the
// link's target. What does not exist (yet) is normalised so that no "." or ".." remains: a new
// file beneath a link to elsewhere is judged where it would really be written. The answer holds
// the real location, the folder the last component lies in, and that component, as they were
// when they were walked (its `shown` is left empty). Fails for a link that cannot be read, a
// chain of more than 40 links, or a component whose state cannot be found.
Result<HeldPath> hold_real_location(std::string_view absolute_path);

// The real location alone, as `hold_real_location` finds it.
Result<std::string> resolve_real_location(std::string_view absolute_path);

}  // namespace shell
