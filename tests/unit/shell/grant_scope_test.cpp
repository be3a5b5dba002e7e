#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

// A file-system call's reach is the global scope together with the scopes its grants name: here
// read_text_file's grant names a scope that allows one more folder and denies a folder of the
// home; read_dir's grant names none.
struct GrantScopeCase {
  std::string name;
  std::string command;
  bool in_extra;         // the path lies in the folder the grant's scope allows
  std::string relative;  // the path within its folder
  std::string answer;    // "{path}" stands for the path
  friend void PrintTo(const GrantScopeCase& c, std::ostream* os) { *os << c.name; }
};

class GrantScope : public ::testing::TestWithParam<GrantScopeCase> {};

TEST_P(GrantScope, TheCallsReachFollowsItsGrantsScope) {
  const GrantScopeCase& c = GetParam();
  const TemporaryFolder extra;
  const std::string extra_folder = fs::canonical(extra.path()).string();
  ShellHarness harness(
      [&] {
        return harness_context([&](ResolvedAccess& access) {
          access.command_scopes[7] = ScopeSet{{nlohmann::json{{"path", extra_folder}},
                                               nlohmann::json{{"path", extra_folder + "/**"}}},
                                              {nlohmann::json{{"path", "$HOME/private"}},
                                               nlohmann::json{{"path", "$HOME/private/**"}}}};
          access.allowed["plugin:fs|read_text_file"].front().scope_ref = 7;
        });
      },
      [](CommandCall) { return false; });
  fs::create_directory(harness.home() / "private");
  write_file(extra.path() / "a.txt", "extra");
  write_file(harness.home() / "private" / "b.txt", "private");
  write_file(harness.home() / "c.txt", "home");

  const fs::path path = (c.in_extra ? extra.path() : harness.home()) / c.relative;
  std::string expected = c.answer;
  if (const auto at = expected.find("{path}"); at != std::string::npos) {
    expected.replace(at, 6, path.string());
  }
  EXPECT_EQ(answer_text(*harness.call(c.command, Json{{"path", path.string()}})), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fs, GrantScope,
    ::testing::Values(GrantScopeCase{"GrantAllowsAnotherFolder", "plugin:fs|read_text_file", true,
                                     "a.txt", "extra"},
                      GrantScopeCase{"GrantDeniesAFolderOfTheHome", "plugin:fs|read_text_file",
                                     false, "private/b.txt", "forbidden path: {path}"},
                      GrantScopeCase{"GlobalScopeStillAdmits", "plugin:fs|read_text_file", false,
                                     "c.txt", "home"},
                      GrantScopeCase{"AGrantWithoutScopeKeepsTheGlobalReach", "plugin:fs|read_dir",
                                     true, "a.txt", "forbidden path: {path}"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace shell::testing
