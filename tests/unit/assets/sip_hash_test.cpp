/*
 * Checks shell::sip_hash against reference outputs for both round settings, 2 compression with 4
 * finalization rounds and 1 with 3, using the key and messages described below.
 */
#include "shell/core/assets/sip_hash.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <vector>

namespace {

// The reference vectors use the key 00 01 ... 0f and the message 00 01 ... (length - 1).
constexpr std::uint64_t kK0 = 0x0706050403020100ULL;
constexpr std::uint64_t kK1 = 0x0f0e0d0c0b0a0908ULL;

struct SipVector {
  const char* name;
  int compression_rounds;
  int finalization_rounds;
  std::size_t length;
  std::uint64_t expected;
  // PrintTo prints only the name, so a failure shows the case instead of a dump of the struct's
  // bytes.
  friend void PrintTo(const SipVector& c, std::ostream* out) { *out << c.name; }
};

class SipHashVectors : public testing::TestWithParam<SipVector> {};

TEST_P(SipHashVectors, MatchTheReference) {
  const SipVector& vector = GetParam();
  std::vector<std::uint8_t> message(vector.length);
  // Fills the message with 0, 1, …, length - 1. Lengths 0, 1, 8 and 15 cover an empty message, a
  // lone tail byte, one exact 8-byte word, and a word followed by seven tail bytes.
  std::iota(message.begin(), message.end(), std::uint8_t{0});
  EXPECT_EQ(
      shell::sip_hash(vector.compression_rounds, vector.finalization_rounds, kK0, kK1, message),
      vector.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Published, SipHashVectors,
    testing::Values(SipVector{"sip24_empty", 2, 4, 0, 0x726fdb47dd0e0e31ULL},
                    SipVector{"sip24_one_byte", 2, 4, 1, 0x74f839c593dc67fdULL},
                    SipVector{"sip24_one_word", 2, 4, 8, 0x93f5f5799a932462ULL},
                    SipVector{"sip24_fifteen_bytes", 2, 4, 15, 0xa129ca6149be45e5ULL},
                    SipVector{"sip13_empty", 1, 3, 0, 0xabac0158050fc4dcULL},
                    SipVector{"sip13_one_byte", 1, 3, 1, 0xc9f49bf37d57ca93ULL},
                    SipVector{"sip13_one_word", 1, 3, 8, 0x369095118d299a8eULL},
                    SipVector{"sip13_fifteen_bytes", 1, 3, 15, 0xd320d86d2a519956ULL}),
    [](const auto& info) { return info.param.name; });

}  // namespace
