#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/core/result.h"

namespace shell {

// `path` made absolute against the working directory when it is relative, otherwise unchanged.
// Nothing for an empty path, a path with a NUL byte, or a working directory that is gone.
std::optional<std::string> make_absolute(std::string_view path);

// The location an absolute path stands for, as the judge of the file-system scope sees it: every
// link is replaced by its target and every existing component by its real location, and the
// part that does not exist yet is normalised so that no "." or ".." remains. Walks component by
// component, so that a ".." after a link climbs from the link's target, and a new file beneath a
// link to elsewhere is judged where it would really be written. Fails for a link that cannot be
// read, a chain of links too long to follow, or a component whose state cannot be found.
Result<std::string> resolve_real_location(std::string_view absolute_path);

}  // namespace shell
