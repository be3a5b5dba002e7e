#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/asset_table/perfect_hash_builder.h"

namespace asset_table {

struct StoredFile {
  std::string key;
  std::vector<std::uint8_t> stream;  // Brotli
};

// Everything the generated table holds.
struct TableContents {
  std::vector<StoredFile> files;  // in input order; `files_layout.slot_order` indexes it
  PerfectHashLayout files_layout;
  std::vector<std::string> shared_script_hashes;
  std::uint64_t page_hashes_key = 0;  // the page map is empty: a key and nothing else
};

// Where the generated function lives: "app::embedded_asset_table" and the include path of its
// header, as the source names it.
struct GeneratedNames {
  std::string qualified_function;
  std::string header_include;
};

std::string generate_header(const GeneratedNames& names);
std::string generate_source(const GeneratedNames& names, const TableContents& contents);

}  // namespace asset_table
