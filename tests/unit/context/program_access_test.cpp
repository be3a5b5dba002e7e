/*
 * Checks what the program's access setting resolves to once it is applied to the manifest map:
 * which command keys are granted and how often, what each grant holds, that nothing is denied, and
 * which global scopes each service gets. All four tests read one shared value from resolved(), so
 * the setting is resolved once per process and every test sees the same result. A change to the
 * setting or to a manifest shows up here as a mismatch in the key table or in the scope lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/context/access_setting_values.h"
#include "app/context/manifests.h"
#include "shell/core/acl/access_setting.h"

namespace app {
namespace {

// Resolves on the first call and caches the result in a function-local static, so the work runs
// once however many tests call it. A failed resolution is reported through EXPECT_TRUE in
// whichever test calls first. An empty ResolvedAccess is then returned, so later checks fail on
// its contents instead of calling value() on a failed result.
const shell::ResolvedAccess& resolved() {
  static const auto access = [] {
    auto result = shell::resolve_access_setting(build_manifest_map(), program_access_setting());
    EXPECT_TRUE(result) << result.error().message;
    return result ? std::move(result).value() : shell::ResolvedAccess{};
  }();
  return access;
}

// Every key of the program's command table with its number of grants, in key order.
const std::vector<std::pair<std::string, std::size_t>> kGrantsByKey = {
    {"plugin:app|bundle_type", 1},
    {"plugin:app|identifier", 1},
    {"plugin:app|name", 1},
    {"plugin:app|register_listener", 1},
    {"plugin:app|remove_listener", 1},
    {"plugin:app|shell_version", 1},
    {"plugin:app|supports_multiple_windows", 1},
    {"plugin:app|version", 1},
    {"plugin:dialog|message", 1},
    {"plugin:dialog|open", 1},
    {"plugin:dialog|save", 1},
    {"plugin:event|emit", 1},
    {"plugin:event|emit_to", 1},
    {"plugin:event|listen", 1},
    {"plugin:event|unlisten", 1},
    {"plugin:fs|exists", 5},
    {"plugin:fs|fstat", 4},
    {"plugin:fs|lstat", 4},
    {"plugin:fs|mkdir", 1},
    {"plugin:fs|open", 4},
    {"plugin:fs|read", 4},
    {"plugin:fs|read_dir", 6},
    {"plugin:fs|read_file", 5},
    {"plugin:fs|read_text_file", 6},
    {"plugin:fs|read_text_file_lines", 5},
    {"plugin:fs|read_text_file_lines_next", 5},
    {"plugin:fs|scope-app-index", 1},
    {"plugin:fs|scope-app-recursive", 1},
    {"plugin:fs|seek", 4},
    {"plugin:fs|stat", 4},
    {"plugin:fs|unwatch", 4},
    {"plugin:fs|watch", 4},
    {"plugin:fs|write_text_file", 1},
    {"plugin:image|from_bytes", 1},
    {"plugin:image|from_path", 1},
    {"plugin:image|new", 1},
    {"plugin:image|rgba", 1},
    {"plugin:image|size", 1},
    {"plugin:menu|append", 1},
    {"plugin:menu|create_default", 1},
    {"plugin:menu|get", 1},
    {"plugin:menu|insert", 1},
    {"plugin:menu|is_checked", 1},
    {"plugin:menu|is_enabled", 1},
    {"plugin:menu|items", 1},
    {"plugin:menu|new", 1},
    {"plugin:menu|popup", 1},
    {"plugin:menu|prepend", 1},
    {"plugin:menu|remove", 1},
    {"plugin:menu|remove_at", 1},
    {"plugin:menu|set_accelerator", 1},
    {"plugin:menu|set_as_app_menu", 1},
    {"plugin:menu|set_as_help_menu_for_nsapp", 1},
    {"plugin:menu|set_as_window_menu", 1},
    {"plugin:menu|set_as_windows_menu_for_nsapp", 1},
    {"plugin:menu|set_checked", 1},
    {"plugin:menu|set_enabled", 1},
    {"plugin:menu|set_icon", 1},
    {"plugin:menu|set_text", 1},
    {"plugin:menu|text", 1},
    {"plugin:opener|open_url", 1},
    {"plugin:opener|reveal_item_in_dir", 1},
    {"plugin:path|basename", 1},
    {"plugin:path|dirname", 1},
    {"plugin:path|extname", 1},
    {"plugin:path|is_absolute", 1},
    {"plugin:path|join", 1},
    {"plugin:path|normalize", 1},
    {"plugin:path|resolve", 1},
    {"plugin:path|resolve_directory", 1},
    {"plugin:resources|close", 1},
    {"plugin:tray|get_by_id", 1},
    {"plugin:tray|new", 1},
    {"plugin:tray|remove_by_id", 1},
    {"plugin:tray|set_icon", 1},
    {"plugin:tray|set_icon_as_template", 1},
    {"plugin:tray|set_icon_with_as_template", 1},
    {"plugin:tray|set_menu", 1},
    {"plugin:tray|set_show_menu_on_left_click", 1},
    {"plugin:tray|set_temp_dir_path", 1},
    {"plugin:tray|set_title", 1},
    {"plugin:tray|set_tooltip", 1},
    {"plugin:tray|set_visible", 1},
    {"plugin:webview|get_all_webviews", 1},
    {"plugin:webview|internal_toggle_devtools", 1},
    {"plugin:webview|webview_position", 1},
    {"plugin:webview|webview_size", 1},
    {"plugin:window|activity_name", 2},
    {"plugin:window|available_monitors", 2},
    {"plugin:window|close", 1},
    {"plugin:window|current_monitor", 2},
    {"plugin:window|cursor_position", 2},
    {"plugin:window|destroy", 1},
    {"plugin:window|get_all_windows", 2},
    {"plugin:window|inner_position", 2},
    {"plugin:window|inner_size", 2},
    {"plugin:window|internal_toggle_maximize", 2},
    {"plugin:window|is_always_on_top", 2},
    {"plugin:window|is_closable", 2},
    {"plugin:window|is_decorated", 2},
    {"plugin:window|is_enabled", 2},
    {"plugin:window|is_focused", 2},
    {"plugin:window|is_fullscreen", 2},
    {"plugin:window|is_maximizable", 2},
    {"plugin:window|is_maximized", 2},
    {"plugin:window|is_minimizable", 2},
    {"plugin:window|is_minimized", 2},
    {"plugin:window|is_resizable", 2},
    {"plugin:window|is_visible", 2},
    {"plugin:window|monitor_from_point", 2},
    {"plugin:window|outer_position", 2},
    {"plugin:window|outer_size", 2},
    {"plugin:window|primary_monitor", 2},
    {"plugin:window|scale_factor", 2},
    {"plugin:window|scene_identifier", 2},
    {"plugin:window|theme", 2},
    {"plugin:window|title", 2},
};

// Copies each key with the size of its grant list, in the order allowed iterates. Comparing
// against kGrantsByKey therefore checks the key set, ascending key order and every count at once.
// The total is a separate tally: 8 app + 3 dialog + 4 event + 68 fs + 5 image + 22 menu + 2 opener
// + 8 path + 1 resources + 12 tray + 4 webview + 58 window gives 195.
TEST(ProgramAccess, GrantsEveryKeyAsOftenAsTheSettingReachesIt) {
  std::vector<std::pair<std::string, std::size_t>> actual;
  std::size_t grants = 0;
  for (const auto& [key, list] : resolved().allowed) {
    actual.emplace_back(key, list.size());
    grants += list.size();
  }
  EXPECT_EQ(actual, kGrantsByKey);
  EXPECT_EQ(grants, 195u);
}

// Every grant in every list must equal one value: a list holding one glob compiled from "main", an
// empty third member and a local context. Since all grants are equal, a key counted 6 times above
// holds six identical grants, so repeated grants are kept rather than merged. The key is streamed
// on failure to show which list broke.
TEST(ProgramAccess, EveryGrantIsForTheMainWindowsLocalPage) {
  const shell::CommandGrant expected{
      std::nullopt, {shell::GlobPattern::compile("main").value()}, {}, shell::LocalContext{}};
  for (const auto& [key, list] : resolved().allowed) {
    for (const auto& grant : list) {
      EXPECT_EQ(grant, expected) << key;
    }
  }
}

// Empty denied and command_scopes mean no command is blocked outright and none carries its own
// scope. A false app_commands_checked means the program's own commands skip the grant table, which
// the calls test relies on for "greet".
TEST(ProgramAccess, DeniesNothingAndLeavesOwnCommandsUnchecked) {
  EXPECT_TRUE(resolved().denied.empty());
  EXPECT_TRUE(resolved().command_scopes.empty());
  EXPECT_FALSE(resolved().app_commands_checked);
}

TEST(ProgramAccess, GlobalScopesHoldTheUserFoldersAndWebUrlsInOrder) {
  using Json = nlohmann::json;
  std::vector<std::pair<std::string, shell::ScopeSet>> actual(resolved().global_scopes.begin(),
                                                              resolved().global_scopes.end());
  const std::vector<std::pair<std::string, shell::ScopeSet>> expected = {
      {"fs",
       {{Json{{"path", "$HOME"}}, Json{{"path", "$HOME/**"}}, Json{{"path", "$DOCUMENT"}},
         Json{{"path", "$DOCUMENT/**"}}, Json{{"path", "$DESKTOP"}}, Json{{"path", "$DESKTOP/**"}},
         Json{{"path", "$DOWNLOAD"}}, Json{{"path", "$DOWNLOAD/**"}}},
        {}}},
      {"opener",
       {{Json{{"url", "mailto:*"}}, Json{{"url", "tel:*"}}, Json{{"url", "http://*"}},
         Json{{"url", "https://*"}}},
        {}}},
  };
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace app
