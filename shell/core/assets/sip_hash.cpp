/*
 * Computes SipHash with configurable round counts. SipState holds the four 64-bit lanes, started
 * from the key mixed with the algorithm's fixed constants. Each 8-byte little-endian word is xored
 * into v3, stirred by the compression rounds, then xored into v0. After the length-tagged last
 * block, the finalization rounds fold the lanes into one value.
 */
#include "shell/core/assets/sip_hash.h"

#include <bit>

namespace shell {
namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void rounds(int count) {
    for (int i = 0; i < count; ++i)
      round();
  }
};

// Reads count bytes, at most eight, with byte i landing in bits 8i to 8i+7; with count 0 nothing
// is read and the word is 0.
std::uint64_t load_little_endian(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i)
    word |= std::uint64_t{bytes[i]} << (8 * i);
  return word;
}

}  // namespace

std::uint64_t sip_hash(int compression_rounds, int finalization_rounds, std::uint64_t k0,
                       std::uint64_t k1, std::span<const std::uint8_t> message) {
  SipState state{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
                 k1 ^ 0x7465646279746573ULL};

  const std::size_t full_words = message.size() / 8;
  for (std::size_t i = 0; i < full_words; ++i) {
    const std::uint64_t word = load_little_endian(message.data() + 8 * i, 8);
    state.v3 ^= word;
    state.rounds(compression_rounds);
    state.v0 ^= word;
  }

  // The last block holds the remaining bytes and, in its top byte, the message length mod 256.
  const std::size_t tail = message.size() % 8;
  // For an 11-byte message the loop took one word, and this block holds bytes 8 to 10 with 11 in
  // the top byte; a 300-byte message is tagged with 44.
  const std::uint64_t last = load_little_endian(message.data() + 8 * full_words, tail) |
                             (std::uint64_t{message.size() & 0xff} << 56);
  state.v3 ^= last;
  state.rounds(compression_rounds);
  state.v0 ^= last;

  state.v2 ^= 0xff;
  state.rounds(finalization_rounds);
  return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

}  // namespace shell
