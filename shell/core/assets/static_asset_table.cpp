/*
 * Implements the asset table over a generated descriptor. Lookups go through the perfect-hash
 * maps, and file streams are decompressed only when loaded. Listing hands out the stored views
 * untouched, in the order the entries span holds them.
 */
#include "shell/core/assets/static_asset_table.h"

#include "shell/core/assets/brotli_stream.h"
#include "shell/core/assets/perfect_hash.h"

namespace shell {
namespace {

class StaticAssetTable final : public AssetTable {
 public:
  explicit StaticAssetTable(AssetTableDescriptor descriptor) : m_descriptor(descriptor) {}

  void prepare() override {}

  // An unknown key and a stream that fails to decode both come back as nothing, so a caller cannot
  // tell the two apart.
  std::optional<std::vector<std::uint8_t>> load(std::string_view key) const override {
    const auto* entry = find_entry(m_descriptor.files, key);
    if (entry == nullptr)
      return std::nullopt;
    return decompress_brotli(entry->value);
  }

  std::vector<AssetEntry> list() const override {
    std::vector<AssetEntry> entries;
    entries.reserve(m_descriptor.files.entries.size());
    for (const auto& entry : m_descriptor.files.entries) {
      entries.push_back(AssetEntry{entry.path, entry.value});
    }
    return entries;
  }

  // Shared hashes come first and page-specific ones follow; a page that is not in the map gets
  // only the shared ones.
  std::vector<CspHash> csp_hashes_for(std::string_view html_path) const override {
    std::vector<CspHash> hashes(m_descriptor.shared_csp_hashes.begin(),
                                m_descriptor.shared_csp_hashes.end());
    if (const auto* page = find_entry(m_descriptor.page_csp_hashes, html_path)) {
      hashes.insert(hashes.end(), page->value.begin(), page->value.end());
    }
    return hashes;
  }

 private:
  AssetTableDescriptor m_descriptor;
};

}  // namespace

std::unique_ptr<AssetTable> make_asset_table(AssetTableDescriptor descriptor) {
  return std::make_unique<StaticAssetTable>(descriptor);
}

}  // namespace shell
