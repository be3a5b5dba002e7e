// Serving page files from the embedded table: the address of every GET on the local origin comes
// from the page (or anything it links to). Input: the request address. Two small tables: one with
// a root "index.html", as the program has, and one without, where a miss is answered as such.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz_assets/with_index_table.h"
#include "fuzz_assets/without_index_table.h"
#include "shell/core/assets/asset_request.h"
#include "shell/core/assets/static_asset_table.h"

namespace {

struct ServedTable {
  std::unique_ptr<shell::AssetTable> table;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;  // key -> bytes
  std::set<std::vector<std::uint8_t>> bodies;
};

ServedTable served(shell::AssetTableDescriptor descriptor) {
  ServedTable served{shell::make_asset_table(descriptor), {}, {}};
  served.table->prepare();
  for (const auto& entry : served.table->list()) {
    auto bytes = served.table->load(entry.path);
    FUZZ_CHECK(bytes, "stored file does not load: " + std::string(entry.path));
    served.bodies.insert(*bytes);
    served.files.emplace(std::string(entry.path), std::move(*bytes));
  }
  return served;
}

const ServedTable& with_index() {
  static const ServedTable table = served(fuzz_assets::with_index_table());
  return table;
}

const ServedTable& without_index() {
  static const ServedTable table = served(fuzz_assets::without_index_table());
  return table;
}

void check_lookup_key(std::string_view candidate) {
  const std::string key = shell::asset_lookup_key(candidate);
  const auto broken = [&](std::string_view why) {
    return std::string(why) + ": " + fuzz::shown(candidate) + " -> " + fuzz::shown(key);
  };
  FUZZ_CHECK(key.starts_with('/'), broken("key not rooted"));
  FUZZ_CHECK(key.find('\\') == std::string::npos, broken("backslash left in key"));
  FUZZ_CHECK(key == "/" || (!key.ends_with('/') && key.find("//") == std::string::npos),
             broken("empty component in key"));
  FUZZ_CHECK(key.find("/./") == std::string::npos && !key.ends_with("/."),
             broken("\".\" component in key"));
  FUZZ_CHECK(shell::asset_lookup_key(key) == key, broken("key not stable"));
}

// A stored key loads its own file; any other text loads nothing.
void check_load(const ServedTable& served, std::string_view key) {
  const auto bytes = served.table->load(key);
  const auto stored = served.files.find(key);
  FUZZ_CHECK(bytes.has_value() == (stored != served.files.end()),
             "load of " + fuzz::shown(key) + (bytes ? " found" : " missed"));
  if (bytes) {
    FUZZ_CHECK(*bytes == stored->second, "load of " + fuzz::shown(key) + " gave other bytes");
  }
}

void check_answer(const ServedTable& served, std::string_view uri, const std::string& path) {
  const shell::AssetResponse answer = shell::serve_asset(*served.table, uri);
  if (answer.status == 200) {
    FUZZ_CHECK(served.bodies.count(answer.body) == 1,
               "served bytes that are no stored file for " + fuzz::shown(uri));
    FUZZ_CHECK(!answer.content_type.empty(), "no content type for " + fuzz::shown(uri));
    return;
  }
  FUZZ_CHECK(answer.status == shell::kAssetNotFoundStatus,
             "status " + std::to_string(answer.status) + " for " + fuzz::shown(uri));
  const std::string expected = "asset not found: " + path;
  FUZZ_CHECK(std::string(answer.body.begin(), answer.body.end()) == expected,
             "miss text for " + fuzz::shown(uri));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view uri = fuzz::as_text(data, size);

  const std::string path = shell::requested_asset_path(uri);
  FUZZ_CHECK(fuzz::is_valid_utf8(path), "asset path " + fuzz::shown(path) + " is not UTF-8");

  for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
    check_lookup_key(candidate);
  }
  check_lookup_key(uri);
  check_load(with_index(), uri);
  check_load(without_index(), shell::asset_lookup_key(path));

  // The root page stands in for any miss, so the first table always answers with a file.
  const shell::AssetResponse fallback = shell::serve_asset(*with_index().table, uri);
  FUZZ_CHECK(fallback.status == 200, "no fallback page for " + fuzz::shown(uri));
  check_answer(with_index(), uri, path);
  check_answer(without_index(), uri, path);
  return 0;
}
