#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shell/core/result.h"

namespace asset_table {

// One complete Brotli stream of `bytes`, at the encoder's highest quality.
shell::Result<std::vector<std::uint8_t>> compress_brotli(std::span<const std::uint8_t> bytes);

}  // namespace asset_table
