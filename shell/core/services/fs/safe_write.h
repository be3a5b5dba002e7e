#pragma once

#include <cstdint>
#include <span>

#include "shell/core/acl/held_path.h"
#include "shell/core/result.h"

namespace shell {

// Replaces the whole content of the file that `path` holds with `bytes`, or creates it, and
// changes nothing else about it. Two ways, as the file allows:
// - Replaced in one step: the bytes go to a new file in the same folder (see ReplacementFile),
//   which takes over the old file's owner, group, extended attributes and permission bits, is
//   flushed to disk and renamed over it. Only for a file with one name whose attributes could
//   all be carried over, in a folder that takes a new file; a save cut short here leaves the old
//   file whole.
// - Otherwise overwritten in place (see overwrite_in_place): a writable file in a read-only
//   folder, a file with several names, a file owned by someone else.
// A new file is made the first way, with the permission bits a plain create gives it (0666 less
// the umask). A special file (a pipe, a device) is just written to. Links have been followed
// already, so a link stays a link and its target gets the bytes. On failure the old content and
// length stay and no new file is left behind. Failures name the file as `path.shown`:
// "failed to open file at path: {} with error: {}" or
// "failed to write bytes to file at path: {} with error: {}".
Result<void> write_file_replacing(const HeldPath& path, std::span<const std::uint8_t> bytes);

}  // namespace shell
