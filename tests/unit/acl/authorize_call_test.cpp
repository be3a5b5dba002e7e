/*
 * Tests authorize_call, which takes an AccessAuthority, a command key, the caller's window and
 * web-view labels and its origin, and returns a ServiceCall with the grants that matched, an
 * OwnCommand, or a Refusal. A parameterized table runs each case against a fixture built directly
 * from a ResolvedAccess, with no manifests. Two more tests cover the scope lookups and the refusal
 * texts.
 */
#include "shell/core/acl/authorize_call.h"

#include <gtest/gtest.h>

#include <ostream>

namespace shell {
namespace {

// Every text given here compiles, so value() always has a pattern to return.
GlobPattern pattern(std::string_view text) {
  return GlobPattern::compile(text).value();
}

CommandGrant window_grant(std::string_view window) {
  // Fields in order: no scope reference, one window pattern, no web-view patterns, a local call
  // context.
  return CommandGrant{std::nullopt, {pattern(window)}, {}, LocalContext{}};
}

// A table that exercises what the program's own does not: a denied key, a web-view pattern, a
// remote grant and checked own commands.
AccessAuthority fixture(bool app_commands_checked) {
  ResolvedAccess resolved;
  resolved.allowed["plugin:svc|both"] = {window_grant("main")};
  // The same key is also denied for the window "other"; the DeniedKeyWinsOverItsGrants row, called
  // from "main", is still refused.
  resolved.denied["plugin:svc|both"] = {window_grant("other")};
  resolved.allowed["plugin:svc|by-webview"] = {
      CommandGrant{std::nullopt, {}, {pattern("preview-*")}, LocalContext{}}};
  resolved.allowed["plugin:svc|remote"] = {
      CommandGrant{std::nullopt, {pattern("main")}, {}, RemoteContext{pattern("https://docs.*")}}};
  // A caller in "main" matches "main" and "m*" but not "side", so the ServiceCall carries 2
  // grants.
  resolved.allowed["plugin:svc|two"] = {window_grant("main"), window_grant("m*"),
                                        window_grant("side")};
  // A key without the "plugin:" prefix is the program's own command, checked against this table
  // only when app_commands_checked is set.
  resolved.allowed["own"] = {window_grant("main")};
  resolved.global_scopes["svc"] = ScopeSet{{{{"path", "/x"}}}, {}};
  // Command scope 7 has only deny values; the scope test also looks for 8, which is absent.
  resolved.command_scopes[7] = ScopeSet{{}, {{{"path", "/y"}}}};
  resolved.app_commands_checked = app_commands_checked;
  return AccessAuthority(ManifestMap{}, std::move(resolved));
}

struct CallCase {
  const char* name;
  bool app_commands_checked;
  const char* key;
  const char* window;
  const char* webview;
  // service, command and grants describe an expected ServiceCall; leaving service null expects an
  // OwnCommand when own is set, else a refusal.
  CallerOrigin origin;
  // Expected: the service, command and number of grants of a ServiceCall; or an OwnCommand when
  // `own` is set; else a refusal with the ACL text.
  const char* service = nullptr;
  const char* command = nullptr;
  std::size_t grants = 0;
  bool own = false;
  friend void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }
};

class AuthorizeCall : public testing::TestWithParam<CallCase> {};

TEST_P(AuthorizeCall, DecidesAsTheTableSays) {
  const auto& c = GetParam();
  const auto authority = fixture(c.app_commands_checked);
  const auto decision = authorize_call(authority, c.key, c.window, c.webview, c.origin);
  if (c.service != nullptr) {
    ASSERT_TRUE(std::holds_alternative<ServiceCall>(decision));
    const auto& call = std::get<ServiceCall>(decision);
    EXPECT_EQ(call.service, c.service);
    EXPECT_EQ(call.command, c.command);
    EXPECT_EQ(call.grants.size(), c.grants);
  } else if (c.own) {
    ASSERT_TRUE(std::holds_alternative<OwnCommand>(decision));
    EXPECT_EQ(std::get<OwnCommand>(decision).name, c.key);
  } else {
    ASSERT_TRUE(std::holds_alternative<Refusal>(decision));
    // Refusals carry the key as given in the fixed ACL text.
    EXPECT_EQ(std::get<Refusal>(decision).message,
              "Command " + std::string(c.key) + " not allowed by ACL");
  }
}

// A local origin for the rows that need no remote page.
const auto kLocal = CallerOrigin::local("shell://localhost/index.html");

INSTANTIATE_TEST_SUITE_P(
    Fixture, AuthorizeCall,
    testing::Values(
        CallCase{"DeniedKeyWinsOverItsGrants", false, "plugin:svc|both", "main", "main", kLocal},
        CallCase{"WebviewPatternGrants", false, "plugin:svc|by-webview", "main", "preview-1",
                 kLocal, "svc", "by-webview", 1},
        CallCase{"WebviewPatternMustMatch", false, "plugin:svc|by-webview", "main", "main", kLocal},
        CallCase{"RemoteGrantForMatchingUrl", false, "plugin:svc|remote", "main", "main",
                 CallerOrigin::remote("https://docs.example/a"), "svc", "remote", 1},
        CallCase{"RemoteGrantNotForOtherUrl", false, "plugin:svc|remote", "main", "main",
                 CallerOrigin::remote("https://evil.example/")},
        CallCase{"RemoteGrantNotForLocalPage", false, "plugin:svc|remote", "main", "main", kLocal},
        CallCase{"OnlyMatchingGrantsAreYielded", false, "plugin:svc|two", "main", "main", kLocal,
                 "svc", "two", 2},
        CallCase{"KeyWithoutBarIsRefused", false, "plugin:svc", "main", "main", kLocal},
        CallCase{"OtherCasePrefixIsAnOwnCommand", false, "Plugin:svc|two", "main", "main", kLocal,
                 nullptr, nullptr, 0, true},
        CallCase{"CheckedOwnCommandWithGrant", true, "own", "main", "main", kLocal, nullptr,
                 nullptr, 0, true},
        CallCase{"CheckedOwnCommandWithoutGrant", true, "other-own", "main", "main", kLocal},
        CallCase{"CheckedOwnCommandFromOtherWindow", true, "own", "side", "side", kLocal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccessAuthorityScopes, FindsGlobalAndCommandScopes) {
  const auto authority = fixture(false);
  // Both lookups return a pointer, null when there is no entry, as for "opener" and command 8.
  ASSERT_NE(authority.global_scope("svc"), nullptr);
  EXPECT_EQ(authority.global_scope("svc")->allow.at(0)["path"], "/x");
  EXPECT_EQ(authority.global_scope("opener"), nullptr);
  ASSERT_NE(authority.command_scope(7), nullptr);
  EXPECT_EQ(authority.command_scope(7)->deny.at(0)["path"], "/y");
  EXPECT_EQ(authority.command_scope(8), nullptr);
}

TEST(RefusalTexts, NameTheirSubject) {
  // The "not found" text differs from the ACL refusal and names the subject as given.
  EXPECT_EQ(command_not_allowed_message("plugin:fs|remove"),
            "Command plugin:fs|remove not allowed by ACL");
  EXPECT_EQ(command_not_found_message("scope-app-index"), "Command scope-app-index not found");
}

}  // namespace
}  // namespace shell
