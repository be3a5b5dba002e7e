#pragma once

#include <cstdint>
#include <optional>

#include "shell/core/acl/held_path.h"
#include "shell/core/ipc/command_call.h"
#include "shell/core/result.h"
#include "shell/core/values/bytes.h"

namespace shell {

// The whole file that `path` holds as bytes, refused when it holds more than `largest` bytes
// (before any of it is read, or as soon as a file that grows while it is read passes the bound).
// Failures name the file as `path.shown`: "failed to open file at path: {} with error: {}" or
// "failed to read file as text at path: {} with error: {}".
Result<Bytes> read_whole_file(const HeldPath& path,
                              std::optional<std::uint64_t> largest = std::nullopt);

}  // namespace shell
