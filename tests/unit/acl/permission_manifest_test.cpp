/*
 * Checks expand_identifier against a two-manifest fixture. A "manifest:name" identifier is
 * resolved to a rule, a named group or the manifest's default group. Groups expand depth-first in
 * stored member order, and every route to a rule is kept, duplicates included. A second suite
 * lists identifiers whose expansion must fail with a non-empty message instead of crashing.
 */
#include "shell/core/acl/permission_manifest.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace shell {
namespace {

// Sets only the identifier; every other rule field keeps its default.
PermissionRule rule(std::string id) {
  PermissionRule r;
  r.identifier = std::move(id);
  return r;
}

PermissionGroup group(std::string id, std::vector<std::string> members) {
  // Leaves the group's second field empty; only the id and the ordered member list matter here.
  return PermissionGroup{std::move(id), "", std::move(members)};
}

// Two manifests: "core" whose default reaches into "core:win", and "core:win" with a nested group
// and a group that contains itself through another.
ManifestMap fixture() {
  // One manifest's key contains a colon, so "core:win:allow-b" names rule allow-b in manifest
  // "core:win".
  ManifestMap map;
  PermissionManifest win;
  for (const char* id : {"allow-a", "allow-b", "allow-c"}) {
    win.rules.emplace(id, rule(id));
  }
  win.groups.emplace("inner", group("inner", {"allow-b", "allow-c"}));
  // allow-a is listed twice and inner is nested between the two, so expansion gives a, b, c, a.
  win.groups.emplace("outer", group("outer", {"allow-a", "inner", "allow-a"}));
  // loop-1 and loop-2 name each other, and the failure suite expects expanding loop-1 to be
  // reported.
  win.groups.emplace("loop-1", group("loop-1", {"allow-a", "loop-2"}));
  win.groups.emplace("loop-2", group("loop-2", {"loop-1"}));
  // One missing member makes the whole group fail instead of yielding only allow-a.
  win.groups.emplace("broken", group("broken", {"allow-a", "allow-missing"}));
  // The default group's member order, c before a, is the order expansion must report.
  win.default_group = group("default", {"allow-c", "allow-a"});
  map.emplace("core:win", std::move(win));

  PermissionManifest core;
  // Members are full identifiers into the other manifest. Expansion gives c, a from core:win's
  // default, then a, b, c, a from outer, six rules in all.
  core.default_group = group("default", {"core:win:default", "core:win:outer"});
  map.emplace("core", std::move(core));
  return map;
}

// Joins each reached rule's manifest key and identifier, for example "core:win:allow-a", so one
// vector comparison checks both the manifest and the rule.
std::vector<std::string> reached_names(const std::vector<ReachedRule>& reached) {
  std::vector<std::string> names;
  for (const auto& [key, r] : reached) {
    names.push_back(std::string(key) + ":" + r->identifier);
  }
  return names;
}

struct ExpansionCase {
  const char* name;
  const char* identifier;
  std::vector<std::string> reached;
  friend void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.name; }
};

class Expansion : public testing::TestWithParam<ExpansionCase> {};

TEST_P(Expansion, ReachesRulesInStoredOrderCountingEveryRoute) {
  const auto map = fixture();
  auto reached = expand_identifier(map, GetParam().identifier);
  ASSERT_TRUE(reached) << reached.error().message;
  // Vector equality checks order and multiplicity, not just which rules were reached.
  EXPECT_EQ(reached_names(reached.value()), GetParam().reached);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, Expansion,
    testing::Values(
        ExpansionCase{"SingleRule", "core:win:allow-b", {"core:win:allow-b"}},
        ExpansionCase{"DefaultGroup", "core:win:default", {"core:win:allow-c", "core:win:allow-a"}},
        ExpansionCase{
            "NestedGroupKeepsDuplicates",
            "core:win:outer",
            {"core:win:allow-a", "core:win:allow-b", "core:win:allow-c", "core:win:allow-a"}},
        ExpansionCase{"FullIdentifiersIntoOtherManifest",
                      "core:default",
                      {"core:win:allow-c", "core:win:allow-a", "core:win:allow-a",
                       "core:win:allow-b", "core:win:allow-c", "core:win:allow-a"}}),
    [](const auto& info) { return std::string(info.param.name); });

class ExpansionFailure : public testing::TestWithParam<const char*> {};

TEST_P(ExpansionFailure, IsReportedNotCrashed) {
  const auto map = fixture();
  auto reached = expand_identifier(map, GetParam());
  ASSERT_FALSE(reached);
  // A failure must carry some explanation, not just an empty error.
  EXPECT_FALSE(reached.error().message.empty());
}

// "core:win:" has an empty name after the manifest, and "allow-a" has no manifest part at all.
INSTANTIATE_TEST_SUITE_P(Fixture, ExpansionFailure,
                         testing::Values("core:win:allow-missing", "nowhere:allow-a", "allow-a",
                                         "core:win:broken", "core:win:loop-1", "core:win",
                                         "core:win:"));

}  // namespace
}  // namespace shell
