#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "shell/core/assets/static_asset_table.h"

// The arithmetic of the static perfect-hash maps, shared by the build-time generator and the
// run-time lookup so the two cannot disagree. A path's SipHash-1-3 value is split into a bucket
// hash, which picks one displacement pair, and two slot hashes, which the pair turns into a slot.

namespace shell {

using Displacement = std::pair<std::uint32_t, std::uint32_t>;

struct PathHash {
  std::uint32_t bucket_hash;
  std::uint32_t f1;
  std::uint32_t f2;
  friend bool operator==(const PathHash&, const PathHash&) = default;
};

PathHash hash_path(std::uint64_t key, std::string_view path);

inline std::size_t bucket_of(const PathHash& hash, std::size_t bucket_count) {
  return hash.bucket_hash % bucket_count;
}

inline std::size_t displaced_slot(const PathHash& hash, const Displacement& displacement,
                                  std::size_t slot_count) {
  // f1 and f2 are below 2^21 and each displacement below 2^32, so the sum stays below 2^54.
  const std::uint64_t mixed =
      std::uint64_t{hash.f1} + std::uint64_t{displacement.first} * hash.f2 + displacement.second;
  return static_cast<std::size_t>(mixed % slot_count);
}

// One hash, one displacement, one comparison of length and bytes; no other slot is tried.
template <class Value>
const typename PerfectHashMap<Value>::Entry* find_entry(const PerfectHashMap<Value>& map,
                                                        std::string_view path) {
  if (map.displacements.empty() || map.entries.empty())
    return nullptr;
  const PathHash hash = hash_path(map.key, path);
  const Displacement& displacement = map.displacements[bucket_of(hash, map.displacements.size())];
  const auto& entry = map.entries[displaced_slot(hash, displacement, map.entries.size())];
  return entry.path == path ? &entry : nullptr;
}

}  // namespace shell
