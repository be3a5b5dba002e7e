/*
 * Checks that make_invoke_key returns a fresh 20-character key drawn from kZ85Alphabet, and that
 * invoke_key_matches accepts only an exact copy of the expected key.
 */
#include "shell/core/ipc/invoke_key.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace {

// The 85 characters a Z85 text may contain. find_first_not_of returning npos means the key uses no
// other character.
constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

TEST(InvokeKey, IsTwentyZ85CharactersAndFreshEachTime) {
  const auto first = shell::make_invoke_key();
  const auto second = shell::make_invoke_key();
  ASSERT_TRUE(first.ok()) << first.error().message;
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_EQ(first.value().size(), 20u);
  EXPECT_EQ(first.value().find_first_not_of(kZ85Alphabet), std::string::npos) << first.value();
  EXPECT_NE(first.value(), second.value());
}

struct MatchCase {
  const char* name;
  std::string offered;
  bool matches;
  friend void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }
};

class InvokeKeyMatch : public testing::TestWithParam<MatchCase> {};

// Rows differ from the expected key in the first or last character, are one character shorter or
// longer, or are empty. Only the identical text may match.
TEST_P(InvokeKeyMatch, AcceptsOnlyTheSameKey) {
  EXPECT_EQ(shell::invoke_key_matches("HelloWorldHelloWorld", GetParam().offered),
            GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Offers, InvokeKeyMatch,
    testing::Values(MatchCase{"same", "HelloWorldHelloWorld", true},
                    MatchCase{"last_character_differs", "HelloWorldHelloWorlD", false},
                    MatchCase{"first_character_differs", "helloWorldHelloWorld", false},
                    MatchCase{"prefix", "HelloWorldHelloWorl", false},
                    MatchCase{"longer", "HelloWorldHelloWorld!", false},
                    MatchCase{"empty", "", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
