#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/core/result.h"

namespace asset_table {

struct FrontEndFile {
  std::string key;                  // "/" + the path below the root, "/" between folders
  std::vector<std::uint8_t> bytes;  // the file exactly as stored
};

// Every regular file below `root`, sorted by key. Fails when the root is not a folder, holds no
// file, or a name is not UTF-8.
shell::Result<std::vector<FrontEndFile>> read_front_end(const std::filesystem::path& root);

}  // namespace asset_table
