/*
 * Checks z85_encode against known byte-to-text pairs, and checks that it refuses input whose
 * length is not a multiple of four.
 */
#include "shell/core/ipc/z85.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct Z85Case {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::string text;
  friend void PrintTo(const Z85Case& c, std::ostream* out) { *out << c.name; }
};

class Z85Encoding : public testing::TestWithParam<Z85Case> {};

TEST_P(Z85Encoding, MatchesTheKnownText) {
  const auto encoded = shell::z85_encode(GetParam().bytes);
  ASSERT_TRUE(encoded.ok()) << encoded.error().message;
  EXPECT_EQ(encoded.value(), GetParam().text);
}

// Each group of 4 bytes becomes 5 characters: four zero bytes give "00000", eight bytes give ten
// characters, and no bytes give an empty text rather than an error.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Z85Encoding,
    testing::Values(
        Z85Case{"published_vector", {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
        Z85Case{"zeros", {0, 0, 0, 0}, "00000"},
        Z85Case{"largest_group", {0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"}, Z85Case{"nothing", {}, ""}),
    [](const auto& info) { return info.param.name; });

// Zero is left out because an empty input is valid. The error message names the rejected length.
TEST(Z85Encoding, RefusesALengthThatIsNoMultipleOfFour) {
  for (const std::size_t length : {1u, 3u, 5u, 17u}) {
    const auto encoded = shell::z85_encode(std::vector<std::uint8_t>(length));
    ASSERT_FALSE(encoded.ok()) << length;
    EXPECT_EQ(encoded.error().message,
              "Z85 needs a multiple of 4 bytes, got " + std::to_string(length));
  }
}

}  // namespace
