#pragma once

#include <string>
#include <string_view>

#include "shell/core/ipc/command_call.h"
#include "shell/core/result.h"

namespace shell {

// The whole file at `location` as bytes. Failures name the file as `shown`:
// "failed to open file at path: {} with error: {}" or
// "failed to read file as text at path: {} with error: {}".
Result<Bytes> read_whole_file(const std::string& location, std::string_view shown);

}  // namespace shell
