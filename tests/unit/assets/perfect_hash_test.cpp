/*
 * Builds perfect-hash layouts for synthetic path sets with the fixed kSeed, places the entries in
 * the builder's slot order, and checks lookups through shell::find_entry. A lookup of path i must
 * return value i, which shows the path landed on its own entry, and each near miss of a stored
 * path must return null. Other cases cover the empty set, the refusal of a duplicate path, and
 * identical layouts for identical input.
 */
#include "shell/core/assets/perfect_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/asset_table/perfect_hash_builder.h"

namespace {

constexpr std::uint64_t kSeed = 42;

std::vector<std::string> synthetic_paths(std::size_t count) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < count; ++i) {
    // Paths spread over seven folders; for example, i = 9 gives "/folder2/file9.txt". Every path
    // starts with "/f", which the capitalised near miss relies on.
    paths.push_back("/folder" + std::to_string(i % 7) + "/file" + std::to_string(i) + ".txt");
  }
  return paths;
}

// A map over `paths` laid out as the builder decided; each entry's value is its input index.
struct BuiltMap {
  std::vector<shell::PerfectHashMap<std::size_t>::Entry> entries;
  asset_table::PerfectHashLayout layout;

  shell::PerfectHashMap<std::size_t> map() const {
    return {layout.key, layout.displacements, entries};
  }
};

BuiltMap build(const std::vector<std::string>& paths) {
  auto layout = asset_table::build_perfect_hash(paths, kSeed);
  EXPECT_TRUE(layout.ok()) << layout.error().message;
  BuiltMap built{{}, std::move(layout).value()};
  // slot_order lists input indices slot by slot, so the entries end up in table order with their
  // input index as the value.
  for (std::size_t index : built.layout.slot_order)
    built.entries.push_back({paths[index], index});
  return built;
}

class PerfectHashSizes : public testing::TestWithParam<std::size_t> {};

TEST_P(PerfectHashSizes, FindsEveryPathInItsOwnSlotAndNoNearMiss) {
  const std::vector<std::string> paths = synthetic_paths(GetParam());
  const BuiltMap built = build(paths);
  ASSERT_EQ(built.entries.size(), paths.size());
  // The table has one displacement per five paths, rounded up: 1 path gives 1, 6 give 2, 1000 give
  // 200, and 0 give none.
  EXPECT_EQ(built.layout.displacements.size(), (paths.size() + 4) / 5);

  const auto map = built.map();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto* entry = shell::find_entry(map, paths[i]);
    ASSERT_NE(entry, nullptr) << paths[i];
    EXPECT_EQ(entry->value, i);

    std::string capitalised = paths[i];
    capitalised[1] = 'F';
    // The misses append or drop one trailing character, drop the leading slash, turn the lowercase
    // f after it into F, or append a slash.
    for (const std::string& miss : {paths[i] + "x", paths[i].substr(0, paths[i].size() - 1),
                                    paths[i].substr(1), capitalised, paths[i] + "/"}) {
      EXPECT_EQ(shell::find_entry(map, miss), nullptr) << miss;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, PerfectHashSizes, testing::Values(1, 2, 5, 6, 64, 1000));

TEST(PerfectHash, EmptyMapHasNoDisplacementsAndFindsNothing) {
  const BuiltMap built = build({});
  EXPECT_TRUE(built.layout.displacements.empty());
  for (const char* path : {"", "/", "/index.html"}) {
    EXPECT_EQ(shell::find_entry(built.map(), path), nullptr);
  }
}

TEST(PerfectHash, RefusesAPathGivenTwice) {
  const std::vector<std::string> paths = {"/a", "/b", "/a"};
  const auto layout = asset_table::build_perfect_hash(paths, kSeed);
  ASSERT_FALSE(layout.ok());
  EXPECT_EQ(layout.error().message, "the path /a is given twice");
}

TEST(PerfectHash, SamePathsGiveTheSameTable) {
  const std::vector<std::string> paths = synthetic_paths(20);
  const BuiltMap first = build(paths);
  const BuiltMap second = build(paths);
  EXPECT_EQ(first.layout.key, second.layout.key);
  EXPECT_EQ(first.layout.displacements, second.layout.displacements);
  EXPECT_EQ(first.layout.slot_order, second.layout.slot_order);
}

}  // namespace
