/*
 * Decodes a whole Brotli stream into memory, feeding the stored bytes to the decoder in fixed
 * pieces and collecting each round of output from one stack buffer. The decoder sits in a
 * unique_ptr, so every return path destroys it. A result comes back only when the decoder reports
 * success exactly at the end of the input.
 */
#include "shell/core/assets/brotli_stream.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace shell {
namespace {

// Sizes both each input piece and the output buffer: a 10000-byte stream is offered as 4096, 4096
// and 1808 bytes, or less when the decoder leaves part of a piece unread.
constexpr std::size_t kWorkingBufferSize = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> decompress_brotli(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder)
    return std::nullopt;

  std::vector<std::uint8_t> output;
  output.reserve(stream.size());
  std::array<std::uint8_t, kWorkingBufferSize> out_buffer;

  std::size_t consumed = 0;
  while (true) {
    // The input is fed in working-buffer pieces straight from the stored stream.
    const std::size_t piece = std::min(kWorkingBufferSize, stream.size() - consumed);
    std::size_t available_in = piece;
    const std::uint8_t* next_in = stream.data() + consumed;
    std::size_t available_out = out_buffer.size();
    std::uint8_t* next_out = out_buffer.data();

    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Only the bytes the decoder actually took count as consumed, so any unread tail of this piece
    // is offered again in the next round.
    consumed += piece - available_in;
    output.insert(output.end(), out_buffer.data(), next_out);

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Success before the last input byte was consumed means stray data follows the stream, and
        // that is refused rather than ignored.
        if (consumed != stream.size())
          return std::nullopt;
        return output;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (consumed == stream.size())
          return std::nullopt;  // the stream ends early
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace shell
