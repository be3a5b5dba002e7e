/*
 * Tests resolve_access_setting, which turns a manifest map and a setting into tables: allowed and
 * denied grants keyed "plugin:<service>|<command>", global scopes per service, and command scopes
 * referenced from grants. Each test resolves the same fixture against a setting for the window
 * "main" and checks one table. Permissions are named "<manifest>:<rule>", or "<manifest>:default"
 * for the manifest's default group. The manifest name loses its "core:" prefix in the keys, so
 * "core:svc" gives "plugin:svc|a" and "files" gives "plugin:files|read". Failures come back as an
 * error whose message names the bad input.
 */
#include "shell/core/acl/access_setting.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

// "core:svc": allow-a (command a), scoped (command a with a scope value), only-scope (a scope
// value, no command), no-a (denies a). "files" has no "core:" prefix.
ManifestMap fixture() {
  ManifestMap map;
  PermissionManifest svc;
  PermissionRule allow_a{.identifier = "allow-a", .allowed_commands = {"a"}};
  PermissionRule scoped{.identifier = "scoped",
                        .allowed_commands = {"a"},
                        .allow_scopes = std::vector<nlohmann::json>{{{"path", "/x"}}}};
  PermissionRule only_scope{
      .identifier = "only-scope",
      .allow_scopes = std::vector<nlohmann::json>{{{"path", "/y"}}, {{"path", "/y/**"}}},
      .deny_scopes = std::vector<nlohmann::json>{{{"path", "/y/secret"}}}};
  PermissionRule no_a{.identifier = "no-a", .denied_commands = {"a"}};
  // Rules are found by their identifier, the last part of a permission such as "core:svc:allow-a".
  for (auto* r : {&allow_a, &scoped, &only_scope, &no_a}) {
    svc.rules.emplace(r->identifier, *r);
  }
  // The default group reaches command a through allow-a and widens the global scope through
  // only-scope.
  svc.default_group = PermissionGroup{"default", "", {"allow-a", "only-scope"}};
  map.emplace("core:svc", std::move(svc));

  PermissionManifest files;
  files.rules.emplace("read", PermissionRule{.identifier = "read", .allowed_commands = {"read"}});
  map.emplace("files", std::move(files));
  return map;
}

// Only a window pattern is set and no remote URL pattern, so every grant built from it has a local
// call context.
AccessSetting setting(std::vector<std::string> permissions) {
  return AccessSetting{.window_patterns = {"main"}, .permissions = std::move(permissions)};
}

TEST(AccessSettingResolution, EveryRouteAddsItsOwnGrant) {
  auto resolved = resolve_access_setting(
      fixture(), setting({"core:svc:default", "core:svc:allow-a", "files:read"}));
  ASSERT_TRUE(resolved) << resolved.error().message;
  const auto& allowed = resolved.value().allowed;
  // "core:svc:default" and "core:svc:allow-a" both reach command a, and "files:read" adds the
  // second key; only-scope names no command, so it adds no key.
  ASSERT_EQ(allowed.size(), 2u);
  ASSERT_TRUE(allowed.contains("plugin:svc|a"));
  ASSERT_TRUE(allowed.contains("plugin:files|read"));
  const auto& grants = allowed.at("plugin:svc|a");
  ASSERT_EQ(grants.size(), 2u);
  // Two routes to the same command give two equal grants, not one merged grant.
  EXPECT_EQ(grants[0], grants[1]);
  EXPECT_EQ(grants[0].window_patterns.at(0).text(), "main");
  EXPECT_TRUE(grants[0].webview_patterns.empty());
  EXPECT_TRUE(std::holds_alternative<LocalContext>(grants[0].call_context));
  EXPECT_FALSE(grants[0].scope_ref);
  EXPECT_FALSE(resolved.value().app_commands_checked);
}

TEST(AccessSettingResolution, RuleWithoutCommandsWidensTheGlobalScope) {
  auto resolved = resolve_access_setting(fixture(), setting({"core:svc:only-scope"}));
  ASSERT_TRUE(resolved) << resolved.error().message;
  EXPECT_TRUE(resolved.value().allowed.empty());
  // The first list holds the allow values, the second the deny values, copied from only-scope as
  // they stand.
  const ScopeSet expected{{{{"path", "/y"}}, {{"path", "/y/**"}}}, {{{"path", "/y/secret"}}}};
  ASSERT_TRUE(resolved.value().global_scopes.contains("svc"));
  EXPECT_EQ(resolved.value().global_scopes.at("svc"), expected);
  EXPECT_TRUE(resolved.value().command_scopes.empty());
}

TEST(AccessSettingResolution, RuleWithCommandsAndScopesGetsACommandScope) {
  auto resolved = resolve_access_setting(fixture(), setting({"core:svc:scoped"}));
  ASSERT_TRUE(resolved) << resolved.error().message;
  const auto& grant = resolved.value().allowed.at("plugin:svc|a").at(0);
  // scope_ref is the key of this grant's entry in command_scopes; a rule with commands and no
  // scopes leaves it empty.
  ASSERT_TRUE(grant.scope_ref);
  const auto& scopes = resolved.value().command_scopes;
  ASSERT_TRUE(scopes.contains(*grant.scope_ref));
  EXPECT_EQ(scopes.at(*grant.scope_ref).allow, (std::vector<nlohmann::json>{{{"path", "/x"}}}));
  EXPECT_TRUE(resolved.value().global_scopes.empty());
}

TEST(AccessSettingResolution, DeniedCommandsGoToTheDeniedTable) {
  auto resolved = resolve_access_setting(fixture(), setting({"core:svc:no-a"}));
  ASSERT_TRUE(resolved) << resolved.error().message;
  EXPECT_TRUE(resolved.value().allowed.empty());
  ASSERT_TRUE(resolved.value().denied.contains("plugin:svc|a"));
  // The denied table holds one grant, built like an allowed one, for no-a's single command.
  EXPECT_EQ(resolved.value().denied.at("plugin:svc|a").size(), 1u);
}

TEST(AccessSettingResolution, RemotePagesGetARemoteContext) {
  auto remote = setting({"files:read"});
  remote.remote_url_pattern = "https://example.org/*";
  auto resolved = resolve_access_setting(fixture(), remote);
  ASSERT_TRUE(resolved) << resolved.error().message;
  const auto& context = resolved.value().allowed.at("plugin:files|read").at(0).call_context;
  ASSERT_TRUE(std::holds_alternative<RemoteContext>(context));
  // The remote context keeps the compiled URL pattern, whose text is the one given.
  EXPECT_EQ(std::get<RemoteContext>(context).url_pattern.text(), "https://example.org/*");
}

TEST(AccessSettingResolution, FailsForAPatternThatDoesNotCompile) {
  auto broken = setting({"files:read"});
  // "[main" opens a bracket it never closes, so it fails to compile as a pattern.
  broken.window_patterns = {"[main"};
  auto resolved = resolve_access_setting(fixture(), broken);
  ASSERT_FALSE(resolved);
  EXPECT_NE(resolved.error().message.find("[main"), std::string::npos);
}

TEST(AccessSettingResolution, FailsForAnUnknownPermission) {
  // The "files" manifest has no "write" rule.
  auto resolved = resolve_access_setting(fixture(), setting({"files:write"}));
  ASSERT_FALSE(resolved);
  EXPECT_NE(resolved.error().message.find("files:write"), std::string::npos);
}

}  // namespace
}  // namespace shell
