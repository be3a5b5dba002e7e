/*
 * Hashes a path with SipHash-1-3 under the key (0, key) and splits the 64 bits into a 22-bit
 * bucket hash from the top and two 21-bit slot hashes below it.
 */
#include "shell/core/assets/perfect_hash.h"

#include <span>

#include "shell/core/assets/sip_hash.h"

namespace shell {

PathHash hash_path(std::uint64_t key, std::string_view path) {
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
  const std::uint64_t hash = sip_hash_1_3(0, key, bytes);
  constexpr std::uint64_t kLow21Bits = (std::uint64_t{1} << 21) - 1;
  return PathHash{
      .bucket_hash = static_cast<std::uint32_t>(hash >> 42),
      .f1 = static_cast<std::uint32_t>((hash >> 21) & kLow21Bits),
      .f2 = static_cast<std::uint32_t>(hash & kLow21Bits),
  };
}

}  // namespace shell
