/*
 * Checks the generated fixture asset table. It must load every file under the fixture folder byte
 * for byte, reject near-miss keys, and list entries that point into the descriptor's own storage.
 * The content-security hashes are covered too, with shared ones ahead of a page's own.
 * `DamagedFixture` rebuilds the descriptor with one corrupted stream and expects `load` to give
 * nothing for that file only, and serving to fall back to index.html.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fixture_assets/fixture_asset_table.h"
#include "shell/core/assets/asset_request.h"
#include "shell/core/assets/static_asset_table.h"
#include "tests/unit/assets/file_bytes.h"
#include "tools/asset_table/perfect_hash_builder.h"

namespace {

namespace fs = std::filesystem;

// The expected hash of the fixture's main.js, which every page receives as a shared script hash.
constexpr std::string_view kFixtureScriptHash =
    "'sha256-dohKmGx89LDyATOnYehnaVx3LPUj5QzvWCCHMkpQ6dM='";

// Each key is "/" plus the file's path relative to the fixture folder with forward slashes, the
// same form the table uses.
std::set<std::string> fixture_keys() {
  std::set<std::string> keys;
  for (const auto& entry : fs::recursive_directory_iterator(ASSET_FIXTURE_DIR)) {
    if (entry.is_regular_file()) {
      keys.insert("/" + entry.path().lexically_relative(ASSET_FIXTURE_DIR).generic_string());
    }
  }
  return keys;
}

TEST(FixtureTable, LoadsEveryFileByteForByte) {
  const auto table = shell::make_asset_table(fixture::fixture_asset_table());
  const std::set<std::string> keys = fixture_keys();
  ASSERT_FALSE(keys.empty());
  for (const std::string& key : keys) {
    const auto bytes = table->load(key);
    ASSERT_TRUE(bytes.has_value()) << key;
    EXPECT_EQ(*bytes, asset_tests::read_file(ASSET_FIXTURE_DIR + key)) << key;
  }

  std::set<std::string> listed;
  for (const shell::AssetEntry& entry : table->list()) {
    listed.insert(std::string(entry.path));
    // A stored stream is never empty, even for empty.txt, since a compressed stream still has its
    // own bytes.
    EXPECT_FALSE(entry.stream.empty()) << entry.path;
  }
  EXPECT_EQ(listed, keys);
}

TEST(FixtureTable, NearMissesFindNothing) {
  const auto table = shell::make_asset_table(fixture::fixture_asset_table());
  // Keys must match exactly: there is no trimming, case folding or path cleanup. A key followed by
  // an embedded NUL must miss as well.
  const std::vector<std::string> misses = {"",
                                           "/",
                                           "index.html",
                                           "/index.htm",
                                           "/index.html/",
                                           "/Index.html",
                                           "//index.html",
                                           "/./index.html",
                                           "/assets",
                                           "/assets/",
                                           "/assets/first",
                                           std::string("/main.js\0", 9)};
  for (const std::string& key : misses) {
    EXPECT_EQ(table->load(key), std::nullopt) << key;
  }
}

TEST(FixtureTable, ListsEntriesInSlotOrderWithoutCopying) {
  const shell::AssetTableDescriptor descriptor = fixture::fixture_asset_table();
  const auto listed = shell::make_asset_table(descriptor)->list();
  ASSERT_EQ(listed.size(), descriptor.files.entries.size());
  for (std::size_t slot = 0; slot < listed.size(); ++slot) {
    // Matching data pointers prove that `list` hands out views into the descriptor, not copies.
    EXPECT_EQ(listed[slot].path.data(), descriptor.files.entries[slot].path.data());
    EXPECT_EQ(listed[slot].stream.data(), descriptor.files.entries[slot].value.data());
  }
}

TEST(FixtureTable, EveryPageGetsTheScriptHashOfMainJs) {
  const shell::AssetTableDescriptor descriptor = fixture::fixture_asset_table();
  // The fixture stores no per-page hashes, so every path, including the empty one, gets only the
  // shared list.
  EXPECT_TRUE(descriptor.page_csp_hashes.displacements.empty());
  EXPECT_TRUE(descriptor.page_csp_hashes.entries.empty());

  const auto table = shell::make_asset_table(descriptor);
  const std::vector<shell::CspHash> expected = {{shell::CspHashKind::Script, kFixtureScriptHash}};
  for (const char* page : {"/index.html", "/docs/index.html", "/missing.html", ""}) {
    EXPECT_EQ(table->csp_hashes_for(page), expected) << page;
  }
}

TEST(CspHashesFor, PutsSharedHashesBeforeThePagesOwn) {
  const shell::CspHash shared[] = {{shell::CspHashKind::Script, "'sha256-shared'"}};
  const shell::CspHash page_own[] = {{shell::CspHashKind::Style, "'sha256-style'"},
                                     {shell::CspHashKind::Script, "'sha256-inline'"}};
  const std::vector<std::string> pages = {"/index.html", "/other.html"};
  // `slot_order` gives, for each slot of the built layout, the index of the page that lands there.
  // Entries must be pushed in that order for lookups to find them.
  const auto layout = asset_table::build_perfect_hash(pages, 7).value();
  std::vector<shell::PerfectHashMap<std::span<const shell::CspHash>>::Entry> entries;
  for (std::size_t index : layout.slot_order) {
    // Only page 0, "/index.html", carries hashes of its own; "/other.html" gets an empty span.
    entries.push_back({pages[index], index == 0 ? std::span<const shell::CspHash>(page_own)
                                                : std::span<const shell::CspHash>()});
  }
  const auto table =
      shell::make_asset_table({.files = {},
                               .shared_csp_hashes = shared,
                               .page_csp_hashes = {layout.key, layout.displacements, entries}});

  EXPECT_EQ(table->csp_hashes_for("/index.html"),
            (std::vector<shell::CspHash>{shared[0], page_own[0], page_own[1]}));
  EXPECT_EQ(table->csp_hashes_for("/other.html"), std::vector<shell::CspHash>{shared[0]});
  EXPECT_EQ(table->csp_hashes_for("/missing.html"), std::vector<shell::CspHash>{shared[0]});
}

// A stored stream that does not decode makes `load` give nothing, and serving moves on.
struct DamagedStream {
  const char* name;
  std::vector<std::uint8_t> (*damage)(std::vector<std::uint8_t>);
  friend void PrintTo(const DamagedStream& c, std::ostream* out) { *out << c.name; }
};

class DamagedFixture : public testing::TestWithParam<DamagedStream> {};

TEST_P(DamagedFixture, LoadGivesNothing) {
  const shell::AssetTableDescriptor original = fixture::fixture_asset_table();
  std::vector<std::vector<std::uint8_t>> streams;
  std::vector<shell::PerfectHashMap<std::span<const std::uint8_t>>::Entry> entries;
  // Reserving first keeps `streams` from reallocating, which would leave the spans in `entries`
  // pointing at freed buffers.
  streams.reserve(original.files.entries.size());
  for (const auto& entry : original.files.entries) {
    std::vector<std::uint8_t> stream(entry.value.begin(), entry.value.end());
    streams.push_back(entry.path == "/main.js" ? GetParam().damage(stream) : stream);
    entries.push_back({entry.path, streams.back()});
  }
  // The copy keeps the original hash key and displacements, so lookups still reach the same slots
  // with the damaged streams in place.
  shell::AssetTableDescriptor damaged = original;
  damaged.files.entries = entries;
  const auto table = shell::make_asset_table(damaged);

  EXPECT_EQ(table->load("/main.js"), std::nullopt);
  // Only the damaged entry fails, so one bad stream does not spoil the rest of the table.
  EXPECT_TRUE(table->load("/styles.css").has_value());

  const shell::AssetResponse served = shell::serve_asset(*table, "shell://localhost/main.js");
  // Serving treats the failed load as a miss and falls back to index.html, typed by its HTML
  // content.
  EXPECT_EQ(served.body, asset_tests::read_file(std::string(ASSET_FIXTURE_DIR) + "/index.html"));
  EXPECT_EQ(served.content_type, "text/html");
}

INSTANTIATE_TEST_SUITE_P(Streams, DamagedFixture,
                         testing::Values(DamagedStream{"cut_by_one_byte",
                                                       [](std::vector<std::uint8_t> s) {
                                                         s.pop_back();
                                                         return s;
                                                       }},
                                         DamagedStream{"cut_in_half",
                                                       [](std::vector<std::uint8_t> s) {
                                                         s.resize(s.size() / 2);
                                                         return s;
                                                       }},
                                         DamagedStream{"emptied",
                                                       [](std::vector<std::uint8_t>) {
                                                         return std::vector<std::uint8_t>{};
                                                       }},
                                         DamagedStream{"stray_byte_after_the_end",
                                                       [](std::vector<std::uint8_t> s) {
                                                         s.push_back(0);
                                                         return s;
                                                       }},
                                         DamagedStream{"not_brotli",
                                                       [](std::vector<std::uint8_t>) {
                                                         return asset_tests::bytes_of(
                                                             "hello world");
                                                       }}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
