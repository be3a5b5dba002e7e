/*
 * Runs call authorization against the program's real manifests and access setting and checks each
 * kind of decision it returns: a service call carrying its grants, a refusal naming the key, or
 * the program's own command passed to its handler. One AccessAuthority is built lazily and shared
 * by every test. Parameterized tables list the calls that must pass and the calls that must be
 * refused, so a new case is one more row, and each row's name becomes its test name.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/context/access_setting_values.h"
#include "app/context/build_context.h"
#include "app/context/manifests.h"
#include "shell/core/acl/authorize_call.h"

namespace app {
namespace {

// Builds the authority once per process. resolve_or_fail reads manifests before both it and the
// resolved access are moved into the authority, so the order of these two statements matters.
const shell::AccessAuthority& authority() {
  static const shell::AccessAuthority instance = [] {
    auto manifests = build_manifest_map();
    auto access = resolve_or_fail(manifests, program_access_setting());
    return shell::AccessAuthority(std::move(manifests), std::move(access));
  }();
  return instance;
}

// kLocal is a page served by the shell itself and kRemote a web page. Calls from kRemote are
// refused below even for granted keys.
const auto kLocal = shell::CallerOrigin::local("shell://localhost/index.html");
const auto kRemote = shell::CallerOrigin::remote("https://example.com/index.html");

// One call expected to pass: the key, the calling window and webview labels, the service and
// command the key must split into, and how many grants must come back. PrintTo makes gtest print
// only the name.
struct PassCase {
  const char* name;
  const char* key;
  const char* window;
  const char* webview;
  const char* service;
  const char* command;
  std::size_t grants;
  friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramCallPasses : public testing::TestWithParam<PassCase> {};

// On failure the refusal message is printed. The grant count must match that key's count in the
// resolved access, e.g. 6 for read_text_file and 1 for write_text_file.
TEST_P(ProgramCallPasses, ReachesItsService) {
  const auto& c = GetParam();
  const auto decision = shell::authorize_call(authority(), c.key, c.window, c.webview, kLocal);
  ASSERT_TRUE(std::holds_alternative<shell::ServiceCall>(decision))
      << std::get<shell::Refusal>(decision).message;
  const auto& call = std::get<shell::ServiceCall>(decision);
  EXPECT_EQ(call.service, c.service);
  EXPECT_EQ(call.command, c.command);
  EXPECT_EQ(call.grants.size(), c.grants);
}

// WebviewLabelPlaysNoPart passes with webview "another-view", so only the window label is matched.
// ChannelFetchNeedsNoGrant passes from window "other" with zero grants, so the channel fetch key
// is let through without the grant table.
INSTANTIATE_TEST_SUITE_P(
    Program, ProgramCallPasses,
    testing::Values(
        PassCase{"ReadTextFile", "plugin:fs|read_text_file", "main", "main", "fs", "read_text_file",
                 6},
        PassCase{"WriteTextFile", "plugin:fs|write_text_file", "main", "main", "fs",
                 "write_text_file", 1},
        PassCase{"ReadDir", "plugin:fs|read_dir", "main", "main", "fs", "read_dir", 6},
        PassCase{"DialogOpen", "plugin:dialog|open", "main", "main", "dialog", "open", 1},
        PassCase{"DialogMessage", "plugin:dialog|message", "main", "main", "dialog", "message", 1},
        PassCase{"WindowDestroy", "plugin:window|destroy", "main", "main", "window", "destroy", 1},
        PassCase{"EventListen", "plugin:event|listen", "main", "main", "event", "listen", 1},
        PassCase{"WebviewLabelPlaysNoPart", "plugin:event|listen", "main", "another-view", "event",
                 "listen", 1},
        // Granted, though the service has no such command: its own "not found" follows.
        PassCase{"ScopeAppIndex", "plugin:fs|scope-app-index", "main", "main", "fs",
                 "scope-app-index", 1},
        PassCase{"ScopeAppRecursive", "plugin:fs|scope-app-recursive", "main", "main", "fs",
                 "scope-app-recursive", 1},
        PassCase{"ChannelFetchNeedsNoGrant", "plugin:__shell_channel__|fetch", "other", "other",
                 "__shell_channel__", "fetch", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One call expected to be refused: the key, the calling window and the origin. The test below
// always passes "main" as the webview label.
struct RefusalCase {
  const char* name;
  const char* key;
  const char* window;
  shell::CallerOrigin origin;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramCallRefused : public testing::TestWithParam<RefusalCase> {};

// The refusal must quote the whole key as given, service prefix included, e.g. "Command
// plugin:fs|remove not allowed by ACL".
TEST_P(ProgramCallRefused, IsRejectedNamingTheWholeKey) {
  const auto& c = GetParam();
  const auto decision = shell::authorize_call(authority(), c.key, c.window, "main", c.origin);
  ASSERT_TRUE(std::holds_alternative<shell::Refusal>(decision));
  EXPECT_EQ(std::get<shell::Refusal>(decision).message,
            "Command " + std::string(c.key) + " not allowed by ACL");
}

// Rows cover several cases. Some commands of granted services are absent from the table, and one
// service is unknown. "Main" differs from the granted label only in case, and "main-2" only starts
// with it. One granted key comes from a remote page, and so does the program's own command, which
// is refused even though local own commands go unchecked.
INSTANTIATE_TEST_SUITE_P(
    Program, ProgramCallRefused,
    testing::Values(RefusalCase{"SetTitle", "plugin:window|set_title", "main", kLocal},
                    RefusalCase{"FsRemove", "plugin:fs|remove", "main", kLocal},
                    RefusalCase{"FsWriteFile", "plugin:fs|write_file", "main", kLocal},
                    RefusalCase{"OpenPath", "plugin:opener|open_path", "main", kLocal},
                    RefusalCase{"DialogConfirm", "plugin:dialog|confirm", "main", kLocal},
                    RefusalCase{"DialogAsk", "plugin:dialog|ask", "main", kLocal},
                    RefusalCase{"UnknownService", "plugin:nothing|at_all", "main", kLocal},
                    RefusalCase{"LabelInOtherCase", "plugin:fs|read_text_file", "Main", kLocal},
                    RefusalCase{"OtherWindow", "plugin:window|destroy", "main-2", kLocal},
                    RefusalCase{"RemotePage", "plugin:fs|read_text_file", "main", kRemote},
                    RefusalCase{"OwnCommandFromRemotePage", "greet", "main", kRemote}),
    [](const auto& info) { return std::string(info.param.name); });

// Any window label works for an own command from the local page, since own commands are not
// checked against grants; the decision carries the bare name.
TEST(ProgramCalls, OwnCommandFromTheLocalPageGoesUncheckedToTheHandler) {
  for (const char* window : {"main", "any-window"}) {
    const auto decision = shell::authorize_call(authority(), "greet", window, window, kLocal);
    ASSERT_TRUE(std::holds_alternative<shell::OwnCommand>(decision)) << window;
    EXPECT_EQ(std::get<shell::OwnCommand>(decision).name, "greet");
  }
}

// Authorization and command lookup are separate steps. scope-app-index is in the grant table, so
// the call passes, and the service's not-found message is what the caller sees afterwards.
TEST(ProgramCalls, AGrantedNameThatIsNoCommandIsNotFoundByItsService) {
  const auto decision =
      shell::authorize_call(authority(), "plugin:fs|scope-app-index", "main", "main", kLocal);
  ASSERT_TRUE(std::holds_alternative<shell::ServiceCall>(decision));
  EXPECT_EQ(shell::command_not_found_message(std::get<shell::ServiceCall>(decision).command),
            "Command scope-app-index not found");
}

// global_scope returns a pointer to a service's ScopeSet, or null when it has none. The 8 fs and 4
// opener allow entries match the lists in the access test, and dialog has no global scope.
TEST(ProgramCalls, GlobalScopesAreReachableByService) {
  ASSERT_NE(authority().global_scope("fs"), nullptr);
  EXPECT_EQ(authority().global_scope("fs")->allow.size(), 8u);
  ASSERT_NE(authority().global_scope("opener"), nullptr);
  EXPECT_EQ(authority().global_scope("opener")->allow.size(), 4u);
  EXPECT_EQ(authority().global_scope("dialog"), nullptr);
}

}  // namespace
}  // namespace app
