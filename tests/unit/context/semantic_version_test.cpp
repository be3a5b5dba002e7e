/*
 * Checks parse_semantic_version against texts that must parse into a given SemanticVersion and
 * texts that must fail for a stated reason. Each failure message must start with "invalid
 * version", the quoted input and a colon, and must contain a reason phrase, so either table grows
 * by one row per case.
 */
#include "app/context/semantic_version.h"

#include <gtest/gtest.h>

#include <ostream>

namespace app {
namespace {

// version holds major, minor, patch, pre-release and build metadata in that order, with empty
// strings meaning absent.
struct ValidCase {
  const char* name;
  const char* text;
  shell::SemanticVersion version;
  friend void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }
};

class SemanticVersionValid : public testing::TestWithParam<ValidCase> {};

TEST_P(SemanticVersionValid, Parses) {
  auto parsed = parse_semantic_version(GetParam().text);
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_EQ(parsed.value(), GetParam().version);
}

// 18446744073709551615 is 2^64 − 1, the largest number accepted; 18446744073709551616 below is
// refused as too large. Leading zeros are allowed in build metadata ("build.007") but not in
// numbers or numeric pre-release parts.
INSTANTIATE_TEST_SUITE_P(
    Texts, SemanticVersionValid,
    testing::Values(
        ValidCase{"Program", "0.1.0", {0, 1, 0, "", ""}},
        ValidCase{"PreRelease", "1.0.0-rc.1", {1, 0, 0, "rc.1", ""}},
        ValidCase{"PreReleaseWithHyphen", "1.0.0-alpha-2.x", {1, 0, 0, "alpha-2.x", ""}},
        ValidCase{"BuildMetadata", "2.3.4+build.007", {2, 3, 4, "", "build.007"}},
        ValidCase{"Both", "1.2.3-beta+exp.sha.5114f85", {1, 2, 3, "beta", "exp.sha.5114f85"}},
        ValidCase{"LargestNumbers",
                  "18446744073709551615.0.18446744073709551615",
                  {18446744073709551615u, 0, 18446744073709551615u, "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvalidCase {
  const char* name;
  const char* text;
  const char* reason;
  friend void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.name; }
};

class SemanticVersionInvalid : public testing::TestWithParam<InvalidCase> {};

// rfind from position 0 can only match at the start, so comparing its result to 0 checks that the
// message starts with the prefix.
TEST_P(SemanticVersionInvalid, SaysWhy) {
  auto parsed = parse_semantic_version(GetParam().text);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(
      parsed.error().message.rfind("invalid version \"" + std::string(GetParam().text) + "\": ", 0),
      0u)
      << parsed.error().message;
  EXPECT_NE(parsed.error().message.find(GetParam().reason), std::string::npos)
      << parsed.error().message;
}

// "0.1" and "0.1." fail differently: the second has three parts with an empty patch. A leading
// space is not trimmed, so " 0" counts as not a number. "0.+1.0" is expected to fail on the count
// of numbers, not as a signed number.
INSTANTIATE_TEST_SUITE_P(
    Texts, SemanticVersionInvalid,
    testing::Values(InvalidCase{"Empty", "", "three numbers"},
                    InvalidCase{"TwoNumbers", "0.1", "three numbers"},
                    InvalidCase{"FourNumbers", "0.1.0.0", "three numbers"},
                    InvalidCase{"MissingPatch", "0.1.", "patch number is missing"},
                    InvalidCase{"LeadingZero", "0.01.0", "leading zero"},
                    InvalidCase{"NotANumber", "0.x.0", "not a number"},
                    InvalidCase{"Signed", "0.+1.0", "three numbers"},
                    InvalidCase{"TooLarge", "18446744073709551616.0.0", "too large"},
                    InvalidCase{"EmptyPreRelease", "1.0.0-", "empty identifier"},
                    InvalidCase{"EmptyPreReleasePart", "1.0.0-a..b", "empty identifier"},
                    InvalidCase{"PreReleaseLeadingZero", "1.0.0-01", "leading zero"},
                    InvalidCase{"BadBuildCharacter", "1.0.0+a_b", "letters, digits"},
                    InvalidCase{"Spaces", " 0.1.0", "not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app
