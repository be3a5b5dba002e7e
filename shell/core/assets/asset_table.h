#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace shell {

enum class CspHashKind { Script, Style };

struct CspHash {
  CspHashKind kind;
  std::string_view text;  // a hash source such as 'sha256-...', quotes included
  friend bool operator==(const CspHash&, const CspHash&) = default;
};

// One stored front-end file: its lookup key and its compressed stream. Borrows from static data.
struct AssetEntry {
  std::string_view path;
  std::span<const std::uint8_t> stream;
};

// The embedded front end as the shell reaches it. The shell calls these operations; a program
// only provides the table.
class AssetTable {
 public:
  virtual ~AssetTable() = default;

  // Called once when the application is set up.
  virtual void prepare() = 0;
  // The decompressed bytes of the file stored under `key`, or nothing when the key is unknown or
  // its stream does not decode.
  virtual std::optional<std::vector<std::uint8_t>> load(std::string_view key) const = 0;
  // Every stored (path, stream) pair in slot order; the streams stay compressed.
  virtual std::vector<AssetEntry> list() const = 0;
  // Content-security-policy hashes that apply to the HTML page at `html_path`.
  virtual std::vector<CspHash> csp_hashes_for(std::string_view html_path) const = 0;
};

}  // namespace shell
