/*
 * Builds a minimal perfect hash by hash and displace. For each key from a seeded splitmix64
 * sequence, every path is hashed, and the paths are grouped into buckets of about five. Buckets
 * are then placed fullest first: for each one, the code searches for a displacement pair that
 * sends all its paths to free slots. build_perfect_hash rejects duplicate paths and keeps drawing
 * keys until try_key succeeds or the attempts run out.
 */
#include "tools/asset_table/perfect_hash_builder.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>

namespace asset_table {
namespace {

// Paths per displacement pair, on average.
constexpr std::size_t kBucketLoad = 5;
// Number of keys tried before giving up; each attempt draws a new key and rebuilds every bucket.
constexpr int kKeyAttempts = 1000;
// Marks an unfilled slot in slot_order; it is the largest size_t, which no path index reaches.
constexpr std::size_t kFreeSlot = static_cast<std::size_t>(-1);

std::uint64_t next_key(std::uint64_t& state) {
  // splitmix64
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Places every path with one key, fullest bucket first, or nothing when some bucket finds no
// displacement that puts all its paths in free slots.
std::optional<PerfectHashLayout> try_key(std::uint64_t key, std::span<const std::string> paths) {
  const std::size_t slot_count = paths.size();
  // Rounds up: 12 paths give 3 buckets, and 5 paths give 1.
  const std::size_t bucket_count = (slot_count + kBucketLoad - 1) / kBucketLoad;

  std::vector<shell::PathHash> hashes;
  hashes.reserve(slot_count);
  for (const std::string& path : paths)
    hashes.push_back(shell::hash_path(key, path));

  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < slot_count; ++i) {
    buckets[shell::bucket_of(hashes[i], bucket_count)].push_back(i);
  }
  std::vector<std::size_t> bucket_order(bucket_count);
  std::iota(bucket_order.begin(), bucket_order.end(), 0);
  // The stable sort keeps equal-sized buckets in index order, so the placement order, and with it
  // the layout, is fixed for a given key.
  std::ranges::stable_sort(bucket_order, std::greater{},
                           [&](std::size_t b) { return buckets[b].size(); });

  PerfectHashLayout layout{key, std::vector<shell::Displacement>(bucket_count, {0, 0}),
                           std::vector<std::size_t>(slot_count, kFreeSlot)};
  // Slots claimed by the displacement under trial carry the trial's number.
  std::vector<std::uint64_t> trial_of_slot(slot_count, 0);
  std::uint64_t trial = 0;
  std::vector<std::size_t> trial_slots;

  for (std::size_t bucket : bucket_order) {
    const auto& members = buckets[bucket];
    // Buckets are sorted by size, so the first empty one means every later one is empty too.
    if (members.empty())
      break;
    bool placed = false;
    // d1 is the outer loop and d2 the inner, each from 0 to slot_count - 1, and the first pair in
    // that order that fits is taken.
    for (std::uint32_t d1 = 0; d1 < slot_count && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < slot_count && !placed; ++d2) {
        ++trial;
        trial_slots.clear();
        for (std::size_t member : members) {
          const std::size_t slot = shell::displaced_slot(hashes[member], {d1, d2}, slot_count);
          // A slot is refused if an earlier bucket holds it or another member of this bucket took
          // it in the same trial; raising trial for each pair makes old marks stale without
          // clearing the vector.
          if (layout.slot_order[slot] != kFreeSlot || trial_of_slot[slot] == trial)
            break;
          trial_of_slot[slot] = trial;
          trial_slots.push_back(slot);
        }
        // An early break left trial_slots short, so this pair failed and nothing was written to
        // the layout.
        if (trial_slots.size() != members.size())
          continue;
        for (std::size_t i = 0; i < members.size(); ++i)
          layout.slot_order[trial_slots[i]] = members[i];
        layout.displacements[bucket] = {d1, d2};
        placed = true;
      }
    }
    if (!placed)
      return std::nullopt;
  }
  return layout;
}

}  // namespace

shell::Result<PerfectHashLayout> build_perfect_hash(std::span<const std::string> paths,
                                                    std::uint64_t seed) {
  std::vector<std::string> sorted(paths.begin(), paths.end());
  std::ranges::sort(sorted);
  // After sorting, duplicate paths sit next to each other.
  if (const auto twin = std::ranges::adjacent_find(sorted); twin != sorted.end()) {
    return shell::Error{shell::ErrorKind::InvalidArgs, "the path " + *twin + " is given twice"};
  }

  std::uint64_t state = seed;
  // An empty map still draws one key from the sequence, so its key depends only on the seed.
  if (paths.empty())
    return PerfectHashLayout{next_key(state), {}, {}};

  for (int attempt = 0; attempt < kKeyAttempts; ++attempt) {
    // The caller's order is passed, not the sorted copy, so slot_order indexes the caller's paths.
    if (auto layout = try_key(next_key(state), paths))
      return std::move(*layout);
  }
  return shell::Error{shell::ErrorKind::Refused,
                      "no perfect hash found for " + std::to_string(paths.size()) + " paths"};
}

}  // namespace asset_table
