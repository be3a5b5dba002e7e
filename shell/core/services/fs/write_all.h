#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "shell/core/result.h"

namespace shell {

// "failed to open file at path: {shown} with error: {the system's reason for `code`}".
Error open_failure(std::string_view shown, int code);
// "failed to write bytes to file at path: {shown} with error: {reason}".
Error write_failure(std::string_view shown, std::string_view reason);
Error write_failure(std::string_view shown, int code);

// Writes all of `bytes` to `fd`, from its offset or, when `at` is given, from that position
// onwards; or says why not: the system's error, or "failed to write whole buffer" when the
// system accepts no more bytes without naming an error.
Result<void> write_all(int fd, std::span<const std::uint8_t> bytes, std::string_view shown,
                       std::optional<off_t> at = std::nullopt);

}  // namespace shell
