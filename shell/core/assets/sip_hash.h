#pragma once

#include <cstdint>
#include <span>

namespace shell {

// SipHash with `compression_rounds` rounds per message block and `finalization_rounds` rounds at
// the end, over the 128-bit key (k0, k1). SipHash-1-3 keys the asset maps; SipHash-2-4 is the
// variant with published test vectors.
std::uint64_t sip_hash(int compression_rounds, int finalization_rounds, std::uint64_t k0,
                       std::uint64_t k1, std::span<const std::uint8_t> message);

inline std::uint64_t sip_hash_1_3(std::uint64_t k0, std::uint64_t k1,
                                  std::span<const std::uint8_t> message) {
  return sip_hash(1, 3, k0, k1, message);
}

}  // namespace shell
