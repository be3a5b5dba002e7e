#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shell {

// Decodes one complete Brotli stream. Nothing when the stream is cut short, malformed or followed
// by stray bytes: a caller never sees partial content.
std::optional<std::vector<std::uint8_t>> decompress_brotli(std::span<const std::uint8_t> stream);

}  // namespace shell
