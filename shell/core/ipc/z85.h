#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "shell/core/result.h"

namespace shell {

// The Z85 text of `bytes`: every 4 bytes, read big-endian, become 5 characters. The length must
// be a multiple of 4.
Result<std::string> z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace shell
