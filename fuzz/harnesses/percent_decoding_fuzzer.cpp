// Percent-decoding, both ways: lenient, as a page-file address becomes an asset path, and strict,
// as command names and path headers of page calls are read.

#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "shell/core/ipc/local_origin.h"
#include "shell/core/text/percent_decoding.h"
#include "shell/core/text/url_parts.h"

namespace {

std::string percent_encode_every_byte(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    encoded += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
  }
  return encoded;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);

  const std::string lossy = shell::percent_decode_lossy(text);
  FUZZ_CHECK(fuzz::is_valid_utf8(lossy), "lenient decoding of " + fuzz::shown(text) +
                                             " gave invalid UTF-8 " + fuzz::shown(lossy));
  FUZZ_CHECK(shell::utf8_lossy(lossy) == lossy,
             "valid text changed by a second pass: " + fuzz::shown(lossy));

  const std::string cleaned = shell::utf8_lossy(text);
  FUZZ_CHECK(fuzz::is_valid_utf8(cleaned), "utf8_lossy(" + fuzz::shown(text) + ")");
  if (fuzz::is_valid_utf8(text)) {
    FUZZ_CHECK(cleaned == text, "valid text altered: " + fuzz::shown(text));
  } else {
    FUZZ_CHECK(cleaned.find(kReplacement) != std::string::npos,
               "invalid text without a replacement character: " + fuzz::shown(text));
  }
  if (text.find('%') == std::string_view::npos) {
    FUZZ_CHECK(lossy == cleaned, "text without escapes decoded differently: " + fuzz::shown(text));
  }

  // Every byte escaped: both ways give the text back (the strict one refuses a NUL).
  const std::string encoded = percent_encode_every_byte(lossy);
  FUZZ_CHECK(shell::percent_decode_lossy(encoded) == lossy, "round trip of " + fuzz::shown(lossy));
  const auto strict_round_trip = shell::percent_decode(encoded);
  if (lossy.find('\0') == std::string::npos) {
    FUZZ_CHECK(strict_round_trip && *strict_round_trip == lossy,
               "strict round trip of " + fuzz::shown(lossy));
  } else {
    FUZZ_CHECK(!strict_round_trip, "strict decoding let a NUL through: " + fuzz::shown(encoded));
  }

  // The strict way accepts a subset and agrees with the lenient one on it.
  if (const auto strict = shell::percent_decode(text)) {
    FUZZ_CHECK(*strict == lossy, "decoders disagree on " + fuzz::shown(text));
    FUZZ_CHECK(strict->find('\0') == std::string::npos,
               "strict decoding gave a NUL for " + fuzz::shown(text));
  }

  // A page address built from the text decodes back to it.
  if (lossy.find('\0') == std::string::npos) {
    const std::string url = shell::local_page_url(lossy);
    const auto parts = shell::split_url(url);
    FUZZ_CHECK(parts && shell::is_local_url(url), "page address " + fuzz::shown(url));
    FUZZ_CHECK(url.find_first_of("?#") == std::string::npos, "unescaped ? or # in " + url);
    const auto decoded = shell::percent_decode(parts->path.substr(1));
    const std::string_view expected =
        std::string_view(lossy).substr(lossy.starts_with('/') ? 1 : 0);
    FUZZ_CHECK(decoded && *decoded == expected,
               "page address " + fuzz::shown(url) + " does not decode to " + fuzz::shown(expected));
  }
  return 0;
}
