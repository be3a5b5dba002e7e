/*
 * Wraps the one-shot Brotli encoder: a buffer sized for the worst case is filled in a single call,
 * then cut down to the length the encoder reports.
 */
#include "tools/asset_table/brotli_encoding.h"

#include <brotli/encode.h>

namespace asset_table {

shell::Result<std::vector<std::uint8_t>> compress_brotli(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t stream_size = stream.size();
  if (stream.empty() ||
      !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             bytes.size(), bytes.data(), &stream_size, stream.data())) {
    return shell::Error{shell::ErrorKind::Io, "the Brotli encoder failed"};
  }
  // stream_size goes in as the buffer's capacity and comes back as the number of bytes written.
  stream.resize(stream_size);
  return stream;
}

}  // namespace asset_table
