/*
 * Tests the opener commands against the harness's fake backend, which records each URL handed on
 * in opened and each path handed on in revealed. Every case checks both the call's answer text and
 * what reached the backend, so a refused call must leave both records empty. open_url admits only
 * URLs its scope allows, matching the scheme case-sensitively, and refuses a with argument.
 * open_path and reveal_item_in_dir admit only paths inside the file-system reach.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

struct OpenUrlCase {
  std::string name;
  Json arguments;
  std::string answer;
  bool opened;
  friend void PrintTo(const OpenUrlCase& c, std::ostream* os) { *os << c.name; }
};

class OpenUrl : public ::testing::TestWithParam<OpenUrlCase> {};

TEST_P(OpenUrl, OpensOnlyWhatTheUrlScopeAdmits) {
  ShellHarness harness;
  const OpenUrlCase& c = GetParam();
  EXPECT_EQ(answer_text(*harness.call("plugin:opener|open_url", c.arguments)), c.answer);
  // A call refused by its scope or by its arguments must add no entry to opened.
  EXPECT_EQ(harness.backend().opened.size(), c.opened ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Opener, OpenUrl,
    ::testing::Values(
        OpenUrlCase{"InScope", Json{{"url", "https://example.com/a?b#c"}}, "null", true},
        OpenUrlCase{"OtherScheme", Json{{"url", "file:///etc/passwd"}},
                    "forbidden url: file:///etc/passwd", false},
        OpenUrlCase{"SchemeIsCaseSensitive", Json{{"url", "HTTPS://example.com"}},
                    "forbidden url: HTTPS://example.com", false},
        OpenUrlCase{"ChosenProgramRefused",
                    Json{{"url", "https://example.com"}, {"with", "/bin/sh"}},
                    "invalid args `with` for command `open_url`: opening with a chosen program is "
                    "not supported; the desktop's default handler is used",
                    false}),
    [](const auto& info) { return info.param.name; });

// open_path and reveal_item_in_dir hand on only a path the file-system reach admits, as its real
// location; an argument error is reported before the reach is asked.
struct OpenPathCase {
  std::string name;
  std::string command;
  bool outside;           // the path lies outside the reach
  bool with;              // the call names a program to open with
  std::string answer;     // "{path}" stands for the path
  std::string handed_on;  // what reaches the backend, "{path}" standing for the path
  friend void PrintTo(const OpenPathCase& c, std::ostream* os) { *os << c.name; }
};

// Replaces only the first "{path}"; for example "forbidden path: {path}" with /h/a.txt becomes
// "forbidden path: /h/a.txt", and text without the placeholder comes back unchanged.
std::string with_path(std::string text, const std::string& path) {
  if (const auto at = text.find("{path}"); at != std::string::npos) {
    text.replace(at, 6, path);
  }
  return text;
}

class OpenPath : public ::testing::TestWithParam<OpenPathCase> {};

TEST_P(OpenPath, HandsOnOnlyAPathTheReachAdmits) {
  ShellHarness harness;
  const OpenPathCase& c = GetParam();
  // The folder is made canonical so the path sent is already the real location the commands report
  // or hand on.
  const auto folder = std::filesystem::canonical(c.outside ? harness.outside() : harness.home());
  const std::string path = (folder / "a.txt").string();
  write_file(path, "a");
  Json arguments{{"path", path}};
  if (c.with) {
    arguments["with"] = "/bin/sh";
  }
  EXPECT_EQ(answer_text(*harness.call(c.command, arguments)), with_path(c.answer, path));
  // Both records are joined into one list, so each case expects at most one entry from either
  // command; an empty handed_on means none.
  std::vector<std::string> handed = harness.backend().opened;
  handed.insert(handed.end(), harness.backend().revealed.begin(), harness.backend().revealed.end());
  const std::vector<std::string> expected =
      c.handed_on.empty() ? std::vector<std::string>{}
                          : std::vector<std::string>{with_path(c.handed_on, path)};
  EXPECT_EQ(handed, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Opener, OpenPath,
    ::testing::Values(
        OpenPathCase{"OpenInside", "plugin:opener|open_path", false, false, "null",
                     "file://{path}"},
        OpenPathCase{"RevealInside", "plugin:opener|reveal_item_in_dir", false, false, "null",
                     "{path}"},
        OpenPathCase{"OpenOutside", "plugin:opener|open_path", true, false,
                     "forbidden path: {path}", ""},
        OpenPathCase{"RevealOutside", "plugin:opener|reveal_item_in_dir", true, false,
                     "forbidden path: {path}", ""},
        OpenPathCase{"ChosenProgramBeforeTheReach", "plugin:opener|open_path", true, true,
                     "invalid args `with` for command `open_path`: opening with a chosen program "
                     "is not supported; the desktop's default handler is used",
                     ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace shell::testing
