#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shell/core/assets/perfect_hash.h"
#include "shell/core/result.h"

namespace asset_table {

struct PerfectHashLayout {
  std::uint64_t key = 0;
  std::vector<shell::Displacement> displacements;  // one pair per bucket; none for an empty map
  std::vector<std::size_t> slot_order;             // slot -> index of the path in the input
};

// Chooses a hash key and displacement pairs so that each of `paths` (all different) has a slot of
// its own. Keys are drawn from a fixed sequence started at `seed`, so the same paths always give
// the same table.
shell::Result<PerfectHashLayout> build_perfect_hash(std::span<const std::string> paths,
                                                    std::uint64_t seed);

}  // namespace asset_table
