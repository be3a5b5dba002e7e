/*
 * Checks the permission manifests built by build_manifest_map: which keys exist and in what order,
 * how many rules, groups, default members and command names each holds, the shapes every rule and
 * group must have, and what shell::expand_identifier reaches from given identifiers. The map is
 * built once and shared through manifests(). expand flattens an expansion into rule names,
 * commands and scope values, and the remaining tests compare those lists, in order, with the
 * program's expected permissions.
 */
#include "app/context/manifests.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

const shell::ManifestMap& manifests() {
  // The function-local static is built once on first use and shared by every test, which only read
  // it.
  static const auto map = build_manifest_map();
  return map;
}

TEST(ManifestMap, HoldsThirteenManifestsInByteWiseKeyOrder) {
  std::vector<std::string> keys;
  for (const auto& [key, manifest] : manifests()) {
    keys.push_back(key);
  }
  // Byte-wise order puts a key before any longer key it prefixes, so "core" precedes "core:app",
  // and every key starting with "core" precedes "dialog".
  EXPECT_EQ(keys,
            (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu",
                                      "core:path", "core:resources", "core:tray", "core:webview",
                                      "core:window", "dialog", "fs", "opener"}));
}

struct ShapeCase {
  const char* key;
  std::size_t rules;
  std::size_t groups;
  std::size_t default_members;
  std::size_t command_names;  // distinct names among the rules' allowed and denied commands
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.key; }
};

class ManifestShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(ManifestShape, HasItsNumbersOfRulesGroupsAndCommands) {
  const auto& c = GetParam();
  // at throws for a key that is not in the map, and gtest reports that as a test failure.
  const auto& manifest = manifests().at(c.key);
  EXPECT_EQ(manifest.rules.size(), c.rules);
  EXPECT_EQ(manifest.groups.size(), c.groups);
  ASSERT_TRUE(manifest.default_group);
  EXPECT_EQ(manifest.default_group->members.size(), c.default_members);
  std::set<std::string> names;
  for (const auto& [id, rule] : manifest.rules) {
    names.insert(rule.allowed_commands.begin(), rule.allowed_commands.end());
    names.insert(rule.denied_commands.begin(), rule.denied_commands.end());
  }
  EXPECT_EQ(names.size(), c.command_names);
}

// Many manifests hold exactly two rules per distinct command name, for example core:window with
// 156 rules over 78 names and core:menu with 44 over 22. Others do not: dialog has 10 rules over 3
// names and fs has 140 over 29.
INSTANTIATE_TEST_SUITE_P(
    Program, ManifestShape,
    testing::Values(ShapeCase{"core", 0, 0, 9, 0}, ShapeCase{"core:app", 30, 0, 8, 15},
                    ShapeCase{"core:event", 8, 0, 4, 4}, ShapeCase{"core:image", 10, 0, 5, 5},
                    ShapeCase{"core:menu", 44, 0, 22, 22}, ShapeCase{"core:path", 16, 0, 8, 8},
                    ShapeCase{"core:resources", 2, 0, 1, 1}, ShapeCase{"core:tray", 24, 0, 12, 12},
                    ShapeCase{"core:webview", 36, 0, 4, 18},
                    ShapeCase{"core:window", 156, 0, 28, 78}, ShapeCase{"dialog", 10, 0, 3, 3},
                    ShapeCase{"fs", 140, 151, 3, 29}, ShapeCase{"opener", 7, 0, 3, 3}),
    [](const auto& info) {
      // Parameter names may hold only letters, digits and underscores, so the colons in keys
      // become underscores; for example, core:app becomes core_app.
      std::string name = info.param.key;
      std::replace(name.begin(), name.end(), ':', '_');
      return name;
    });

TEST(ManifestMap, TotalsAndRecordShapes) {
  std::size_t rules = 0;
  std::size_t groups = 0;
  std::size_t scoped_rules = 0;
  std::size_t scope_entries = 0;
  for (const auto& [key, manifest] : manifests()) {
    ASSERT_TRUE(manifest.default_group) << key;
    EXPECT_EQ(manifest.default_group->identifier, "default") << key;
    EXPECT_EQ(manifest.default_group->description, "") << key;
    EXPECT_FALSE(manifest.global_scope_schema) << key;
    // The +1 counts each manifest's default group, which is held apart from groups, so 151 named
    // groups plus 13 defaults give the 164 checked below.
    groups += manifest.groups.size() + 1;
    for (const auto& [id, rule] : manifest.rules) {
      ++rules;
      EXPECT_EQ(rule.identifier, id);
      EXPECT_FALSE(rule.description || rule.deny_scopes || rule.platforms || rule.version) << id;
      // A rule may not share its identifier with the default group or with a named group of the
      // same manifest, so within a manifest an identifier names a single record.
      EXPECT_FALSE(id == "default" || manifest.groups.contains(id)) << key << ":" << id;
      if (rule.allow_scopes) {
        ++scoped_rules;
        EXPECT_FALSE(rule.allow_scopes->empty()) << id;
        scope_entries += rule.allow_scopes->size();
        // Every scope value is an object with a single string member, url in the opener manifest
        // and path in all others; expand relies on that single member.
        const char* member = key == "opener" ? "url" : "path";
        for (const auto& value : *rule.allow_scopes) {
          EXPECT_TRUE(value.size() == 1 && value.contains(member) && value[member].is_string())
              << key << ":" << id << " " << value.dump();
        }
      }
    }
    for (const auto& [id, group] : manifest.groups) {
      EXPECT_EQ(group.identifier, id);
      EXPECT_EQ(group.description, "");
    }
  }
  // 483 is the sum of the per-manifest rule counts: 30 + 8 + 10 + 44 + 16 + 2 + 24 + 36 + 156 + 10
  // + 140 + 7, with core holding none.
  EXPECT_EQ(rules, 483u);
  EXPECT_EQ(groups, 151u + 13u);
  EXPECT_EQ(scoped_rules, 76u);
  EXPECT_EQ(scope_entries, 149u);
}

// What expanding a full identifier yields, flattened: the rules as "key:identifier", then the
// allowed commands, denied commands and scope values of all of them, in order.
struct Reached {
  std::vector<std::string> rules;
  std::vector<std::string> allowed;
  std::vector<std::string> denied;
  std::vector<std::string> scopes;
};

// Flattens an expansion in the order expand_identifier returns it. On failure the error is
// recorded and an empty result comes back, so the caller's comparisons fail rather than crash.
Reached expand(std::string_view identifier) {
  auto reached = shell::expand_identifier(manifests(), identifier);
  EXPECT_TRUE(reached) << reached.error().message;
  Reached flat;
  if (!reached) {
    return flat;
  }
  for (const auto& [key, rule] : reached.value()) {
    // Each reached pair is a manifest key and a rule pointer, giving names such as
    // core:window:allow-close.
    flat.rules.push_back(std::string(key) + ":" + rule->identifier);
    flat.allowed.insert(flat.allowed.end(), rule->allowed_commands.begin(),
                        rule->allowed_commands.end());
    flat.denied.insert(flat.denied.end(), rule->denied_commands.begin(),
                       rule->denied_commands.end());
    for (const auto& value : rule->allow_scopes.value_or(std::vector<nlohmann::json>{})) {
      // Takes the value of the object's first member, which TotalsAndRecordShapes shows is its
      // only member and a string.
      flat.scopes.push_back(value.begin().value().get<std::string>());
    }
  }
  return flat;
}

using Strings = std::vector<std::string>;

// No denied list is kept, because the test expects none for every case.
struct ExpansionCase {
  const char* name;
  const char* identifier;
  Strings rules;
  Strings allowed;
  Strings scopes;
  friend void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramExpansion : public testing::TestWithParam<ExpansionCase> {};

TEST_P(ProgramExpansion, ReachesTheRulesTheirCommandsAndScopes) {
  const auto& c = GetParam();
  const auto reached = expand(c.identifier);
  EXPECT_EQ(reached.rules, c.rules);
  EXPECT_EQ(reached.allowed, c.allowed);
  EXPECT_TRUE(reached.denied.empty());
  EXPECT_EQ(reached.scopes, c.scopes);
}

// These are the read-all rule's allowed commands in rule order; HomeReadRecursive expects exactly
// this list.
const Strings kReadAll = {"read_dir",
                          "read_file",
                          "read",
                          "open",
                          "read_text_file",
                          "read_text_file_lines",
                          "read_text_file_lines_next",
                          "seek",
                          "stat",
                          "lstat",
                          "fstat",
                          "exists",
                          "watch",
                          "unwatch"};

// A group identifier reaches its member rules in member order; for example,
// fs:allow-home-read-recursive gives fs:read-all, then fs:scope-home-recursive, with commands from
// the first and scopes from the second. A rule identifier such as dialog:allow-confirm reaches
// only itself. The deny-webview-data rules reached by fs:default contribute neither commands nor
// scopes.
INSTANTIATE_TEST_SUITE_P(
    Program, ProgramExpansion,
    testing::Values(
        ExpansionCase{
            "FsDefault",
            "fs:default",
            {"fs:create-app-specific-dirs", "fs:read-app-specific-dirs-recursive",
             "fs:deny-webview-data-linux", "fs:deny-webview-data-windows"},
            {"mkdir", "scope-app-index", "read_dir", "read_file", "read_text_file",
             "read_text_file_lines", "read_text_file_lines_next", "exists", "scope-app-recursive"},
            {}},
        ExpansionCase{"HomeReadRecursive",
                      "fs:allow-home-read-recursive",
                      {"fs:read-all", "fs:scope-home-recursive"},
                      kReadAll,
                      {"$HOME", "$HOME/**"}},
        ExpansionCase{"DocumentMetaIndex",
                      "fs:allow-document-meta",
                      {"fs:read-meta", "fs:scope-document-index"},
                      {"read_dir", "stat", "lstat", "fstat", "exists", "size"},
                      {"$DOCUMENT"}},
        ExpansionCase{
            "DialogConfirm", "dialog:allow-confirm", {"dialog:allow-confirm"}, {"message"}, {}},
        ExpansionCase{"DialogAsk", "dialog:allow-ask", {"dialog:allow-ask"}, {"message"}, {}},
        ExpansionCase{"DialogDefault",
                      "dialog:default",
                      {"dialog:allow-message", "dialog:allow-save", "dialog:allow-open"},
                      {"message", "save", "open"},
                      {}},
        ExpansionCase{"WriteFile",
                      "fs:allow-write-file",
                      {"fs:allow-write-file"},
                      {"write_file", "open", "write"},
                      {}},
        ExpansionCase{"ReadTextFileLines",
                      "fs:allow-read-text-file-lines",
                      {"fs:allow-read-text-file-lines"},
                      {"read_text_file_lines", "read_text_file_lines_next"},
                      {}},
        ExpansionCase{"DefaultUrls",
                      "opener:allow-default-urls",
                      {"opener:allow-default-urls"},
                      {},
                      {"mailto:*", "tel:*", "http://*", "https://*"}},
        ExpansionCase{"OpenerDefault",
                      "opener:default",
                      {"opener:allow-open-url", "opener:allow-reveal-item-in-dir",
                       "opener:allow-default-urls"},
                      {"open_url", "reveal_item_in_dir"},
                      {"mailto:*", "tel:*", "http://*", "https://*"}},
        ExpansionCase{"EmptyScope", "fs:scope", {"fs:scope"}, {}, {}},
        ExpansionCase{
            "EmptyDenyLinux", "fs:deny-webview-data-linux", {"fs:deny-webview-data-linux"}, {}, {}},
        ExpansionCase{"EmptyDenyWindows",
                      "fs:deny-webview-data-windows",
                      {"fs:deny-webview-data-windows"},
                      {},
                      {}},
        ExpansionCase{"ScopeHome", "fs:scope-home", {"fs:scope-home"}, {}, {"$HOME", "$HOME/*"}},
        ExpansionCase{"ScopeAppIndex",
                      "fs:scope-app-index",
                      {"fs:scope-app-index"},
                      {},
                      {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
        ExpansionCase{"ScopeAppRecursive",
                      "fs:scope-app-recursive",
                      {"fs:scope-app-recursive"},
                      {},
                      {"$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA",
                       "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**"}},
        ExpansionCase{"TempWriteRecursive",
                      "fs:allow-temp-write-recursive",
                      {"fs:write-all", "fs:scope-temp-recursive"},
                      {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate",
                       "write", "write_file", "write_text_file"},
                      {"$TEMP", "$TEMP/**"}},
        ExpansionCase{"CloseAndDestroy",
                      "core:window:allow-close",
                      {"core:window:allow-close"},
                      {"close"},
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramExpansion, WindowDefaultReachesItsTwentyEightQueriesInOrder) {
  const Strings queries = {"get_all_windows",    "scale_factor",
                           "inner_position",     "outer_position",
                           "inner_size",         "outer_size",
                           "is_fullscreen",      "is_minimized",
                           "is_maximized",       "is_focused",
                           "is_decorated",       "is_resizable",
                           "is_maximizable",     "is_minimizable",
                           "is_closable",        "is_visible",
                           "is_enabled",         "title",
                           "current_monitor",    "primary_monitor",
                           "monitor_from_point", "available_monitors",
                           "cursor_position",    "theme",
                           "is_always_on_top",   "activity_name",
                           "scene_identifier",   "internal_toggle_maximize"};
  // Each command maps to its rule name by replacing underscores with hyphens after
  // core:window:allow-; for example, is_fullscreen gives core:window:allow-is-fullscreen.
  const auto reached = expand("core:window:default");
  Strings rules;
  for (const auto& query : queries) {
    std::string rule = "core:window:allow-";
    for (const char c : query) {
      rule.push_back(c == '_' ? '-' : c);
    }
    rules.push_back(rule);
  }
  // The expected order is not alphabetical, so the reached rules must follow the default group's
  // member order.
  EXPECT_EQ(reached.rules, rules);
  EXPECT_EQ(reached.allowed, queries);
}

TEST(ProgramExpansion, CoreDefaultReachesTheNineServiceDefaultsPathFirstTrayLast) {
  const auto reached = expand("core:default");
  // 92 is the sum of the nine service defaults' member counts: path 8, event 4, image 5, menu 22,
  // resources 1, tray 12, window 28, webview 4 and app 8. Path fills indices 0 to 7, and tray,
  // which comes last, fills 80 to 91.
  ASSERT_EQ(reached.rules.size(), 92u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_TRUE(reached.rules[i].starts_with("core:path:allow-")) << reached.rules[i];
  }
  for (std::size_t i = 80; i < 92; ++i) {
    EXPECT_TRUE(reached.rules[i].starts_with("core:tray:allow-")) << reached.rules[i];
  }
  // Index 8 is the first rule after path's eight, so event comes second and its first default rule
  // is allow-listen.
  EXPECT_EQ(reached.rules[8], "core:event:allow-listen");
  EXPECT_TRUE(reached.scopes.empty());
}

TEST(ProgramExpansion, EveryFolderHasItsSixGroups) {
  const auto& fs = manifests().at("fs");
  for (const char* folder :
       {"app",     "appcache", "appconfig", "appdata", "applocaldata", "applog",   "audio",
        "cache",   "config",   "data",      "desktop", "document",     "download", "exe",
        "font",    "home",     "localdata", "log",     "picture",      "public",   "resource",
        "runtime", "temp",     "template",  "video"}) {
    const std::string name = folder;
    for (const char* suffix :
         {"-meta", "-meta-recursive", "-read", "-read-recursive", "-write", "-write-recursive"}) {
      // 25 folders × 6 suffixes give 150 groups of two members each; together with deny-default
      // they account for all 151 groups that fs holds.
      ASSERT_TRUE(fs.groups.contains("allow-" + name + suffix)) << name << suffix;
      EXPECT_EQ(fs.groups.at("allow-" + name + suffix).members.size(), 2u);
    }
  }
  // deny-default holds the two deny-webview-data rules, which the EmptyDeny cases show reach no
  // commands or scopes.
  EXPECT_EQ(fs.groups.at("deny-default").members,
            (Strings{"deny-webview-data-linux", "deny-webview-data-windows"}));
}

}  // namespace
}  // namespace app
