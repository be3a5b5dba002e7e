/*
 * Round-trips data through the tool-side Brotli compressor and the shell's `decompress_brotli`,
 * then checks that truncated, malformed or over-long streams decode to `std::nullopt` rather than
 * to partial bytes.
 */
#include "shell/core/assets/brotli_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/unit/assets/file_bytes.h"
#include "tools/asset_table/brotli_encoding.h"

namespace {

// Half text that compresses well, half noise that does not, so streams of every size arise.
std::vector<std::uint8_t> sample_bytes(std::size_t size) {
  // Seeding with the size keeps each input repeatable between runs.
  std::mt19937 noise(static_cast<std::uint32_t>(size));
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    // Even positions cycle through the 12 text bytes, e.g. i = 2 takes index 1, 'a'. Odd positions
    // take the low byte of the random word.
    bytes[i] = i % 2 == 0 ? static_cast<std::uint8_t>("manuscript\r\n"[i / 2 % 12])
                          : static_cast<std::uint8_t>(noise());
  }
  return bytes;
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes) {
  auto stream = asset_table::compress_brotli(bytes);
  EXPECT_TRUE(stream.ok());
  return std::move(stream).value();
}

class BrotliRoundTrip : public testing::TestWithParam<std::size_t> {};

TEST_P(BrotliRoundTrip, GivesTheBytesBack) {
  const std::vector<std::uint8_t> original = sample_bytes(GetParam());
  EXPECT_EQ(shell::decompress_brotli(compress(original)), original);
}

// Sizes around the 4,096-byte working buffers, on the output side and (noise) the input side.
INSTANTIATE_TEST_SUITE_P(Sizes, BrotliRoundTrip,
                         testing::Values(0, 1, 4095, 4096, 4097, 8192, 20000, 300000));

TEST(BrotliStream, EveryCutGivesNothing) {
  const std::vector<std::uint8_t> stream = compress(sample_bytes(20000));
  ASSERT_GT(stream.size(), 3 * 4096u);
  // Every cut below 64 bytes is tried, then every 61st, which keeps the loop short on a stream
  // larger than 12 KiB.
  for (std::size_t cut = 0; cut < stream.size(); cut += cut < 64 ? 1 : 61) {
    EXPECT_EQ(shell::decompress_brotli(std::span(stream).first(cut)), std::nullopt) << cut;
  }
  // A stream one byte short is checked on its own, since the stepping can skip it.
  EXPECT_EQ(shell::decompress_brotli(std::span(stream).first(stream.size() - 1)), std::nullopt);
}

TEST(BrotliStream, MalformedStreamsGiveNothing) {
  for (const std::string text : {"hello world", "\xFF\xFF\xFF\xFF", "<!DOCTYPE html>"}) {
    EXPECT_EQ(shell::decompress_brotli(asset_tests::bytes_of(text)), std::nullopt) << text;
  }
  std::vector<std::uint8_t> trailing = compress(sample_bytes(5000));
  // One extra byte after a complete stream must also make decoding fail.
  trailing.push_back(0x06);
  EXPECT_EQ(shell::decompress_brotli(trailing), std::nullopt);
}

}  // namespace
