/*
 * Checks GlobPattern by compiling each pattern and matching it against a single label, then checks
 * that malformed bracket sets fail to compile. The parameterised cases cover several rules. A
 * pattern must match the whole label, case-sensitively. A star may match nothing and may need
 * backtracking, while a question mark takes exactly one character. Sets take ranges, negation by
 * either "!" or "^", a leading "]" as a member, and a star inside brackets as a literal.
 */
#include "shell/core/acl/glob_pattern.h"

#include <gtest/gtest.h>

#include <ostream>

namespace shell {
namespace {

// One table row; PrintTo makes gtest print only the row's name in failure output instead of the
// struct's raw bytes.
struct GlobCase {
  const char* name;
  const char* pattern;
  const char* label;
  bool matches;
  friend void PrintTo(const GlobCase& c, std::ostream* os) { *os << c.name; }
};

class GlobPatternMatch : public testing::TestWithParam<GlobCase> {};

TEST_P(GlobPatternMatch, MatchesTheWholeLabelCaseSensitively) {
  const auto& c = GetParam();
  auto pattern = GlobPattern::compile(c.pattern);
  // Stops the case before value() is read from a failed compile.
  ASSERT_TRUE(pattern) << pattern.error().message;
  EXPECT_EQ(pattern.value().matches(c.label), c.matches) << c.pattern << " vs " << c.label;
}

// The lambda makes each row's name the test name, so names must stay unique and use only letters,
// digits and underscores. In StarNeedsBacktrack, "*ab*ab" against "xabyabab": if the second star
// takes nothing, the last "ab" meets "ya" and fails. The matcher must then widen that star to
// "yab" so the final "ab" lands on the label's end.
INSTANTIATE_TEST_SUITE_P(
    Labels, GlobPatternMatch,
    testing::Values(GlobCase{"ExactLabel", "main", "main", true},
                    GlobCase{"OtherCase", "main", "Main", false},
                    GlobCase{"PrefixOnly", "main", "main2", false},
                    GlobCase{"LabelIsPrefix", "main", "mai", false},
                    GlobCase{"EmptyLabel", "main", "", false},
                    GlobCase{"StarMatchesAll", "*", "anything-at-all", true},
                    GlobCase{"StarMatchesEmpty", "*", "", true},
                    GlobCase{"StarInside", "ma*n", "maintain", true},
                    GlobCase{"StarNeedsBacktrack", "*ab*ab", "xabyabab", true},
                    GlobCase{"StarTailMismatch", "*ab", "abc", false},
                    GlobCase{"QuestionOne", "m?in", "main", true},
                    GlobCase{"QuestionNotEmpty", "main?", "main", false},
                    GlobCase{"SetMember", "editor-[0-9]", "editor-7", true},
                    GlobCase{"SetNonMember", "editor-[0-9]", "editor-x", false},
                    GlobCase{"NegatedSetBang", "editor-[!0-9]", "editor-x", true},
                    GlobCase{"NegatedSetCaret", "editor-[^0-9]", "editor-3", false},
                    GlobCase{"BracketFirstMember", "[]]", "]", true},
                    GlobCase{"LiteralStarInSet", "novel[*]", "novel*", true},
                    GlobCase{"LiteralStarInSetNotAny", "novel[*]", "novels", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The four texts are an unclosed set, a trailing "[", a negation with no members and a reversed
// range. Each error message must quote the text it rejected.
TEST(GlobPatternCompile, ReportsAMalformedSet) {
  for (const char* text : {"[main", "main[", "[!", "[z-a]"}) {
    auto pattern = GlobPattern::compile(text);
    ASSERT_FALSE(pattern) << text;
    EXPECT_NE(pattern.error().message.find(text), std::string::npos) << pattern.error().message;
  }
}

}  // namespace
}  // namespace shell
