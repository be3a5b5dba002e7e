#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "shell/core/assets/asset_table.h"

namespace shell {

// A static perfect-hash map (hash and displace, SipHash-1-3 keyed with `key`). Borrows static
// data; a map without displacement pairs holds nothing.
template <class Value>
struct PerfectHashMap {
  struct Entry {
    std::string_view path;
    Value value;
  };
  std::uint64_t key = 0;
  std::span<const std::pair<std::uint32_t, std::uint32_t>> displacements;
  std::span<const Entry> entries;
};

// What the build generates from the front-end folder and the program hands to the shell.
struct AssetTableDescriptor {
  PerfectHashMap<std::span<const std::uint8_t>> files;  // path -> Brotli stream
  std::span<const CspHash> shared_csp_hashes;
  PerfectHashMap<std::span<const CspHash>> page_csp_hashes;
};

// The shell's table over a descriptor; `descriptor` is moved into the returned heap block.
std::unique_ptr<AssetTable> make_asset_table(AssetTableDescriptor descriptor);

}  // namespace shell
