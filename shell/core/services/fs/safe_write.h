#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shell/core/result.h"

namespace shell {

// Replaces the whole content of the file at `location` (created when missing) with `bytes`,
// without ever leaving a part-written file in its place: the bytes go to a new file in the same
// folder, are flushed to disk and renamed over the target, which keeps its permission bits; then
// the folder is flushed. On any failure the new file is removed and the old content is untouched.
// `location` is the real location (links already followed), so a link stays a link.
// Failures name the file as `shown`: "failed to open file at path: {} with error: {}" or
// "failed to write bytes to file at path: {} with error: {}".
Result<void> write_file_replacing(const std::string& location, std::string_view shown,
                                  std::span<const std::uint8_t> bytes);

}  // namespace shell
