#include <gtest/gtest.h>

#include <ostream>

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

}  // namespace
}  // namespace shell::testing
