#include "shell/core/text/percent_decoding.h"

#include <glib.h>

#include <cstdint>

namespace shell {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// GLib's decoder: nothing when a "%" does not start two hex digits; any byte, NUL included, may
// come out.
std::optional<std::string> decode_escapes(std::string_view text) {
  if (text.empty()) {
    return std::string();
  }
  g_autoptr(GBytes) bytes =
      g_uri_unescape_bytes(text.data(), static_cast<gssize>(text.size()), nullptr, nullptr);
  if (bytes == nullptr) {
    return std::nullopt;
  }
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return std::string(data, size);
}

bool starts_escape(std::string_view text, std::size_t at) {
  return text[at] == '%' && at + 2 < text.size() && g_ascii_isxdigit(text[at + 1]) &&
         g_ascii_isxdigit(text[at + 2]);
}

// The length of the valid UTF-8 sequence at the start of `bytes`, or, when it is invalid, the
// negated length of its maximal subpart (at least 1): the bytes one replacement character stands
// for.
int utf8_sequence_length(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80)
    return 1;

  int length = 0;
  std::uint8_t second_min = 0x80;
  std::uint8_t second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      second_min = 0xA0;  // no overlong forms
    if (lead == 0xED)
      second_max = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      second_min = 0x90;  // no overlong forms
    if (lead == 0xF4)
      second_max = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }

  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) >= bytes.size())
      return -i;
    const std::uint8_t min = i == 1 ? second_min : 0x80;
    const std::uint8_t max = i == 1 ? second_max : 0xBF;
    if (byte(i) < min || byte(i) > max)
      return -i;
  }
  return length;
}

}  // namespace

// Not g_utf8_make_valid: that gives a U+FFFD for each byte of an invalid sequence, and one for a
// NUL.
std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const int length = utf8_sequence_length(bytes);
    if (length > 0) {
      text.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    } else {
      text.append(kReplacementCharacter);
      bytes.remove_prefix(-length);
    }
  }
  return text;
}

std::optional<std::string> percent_decode(std::string_view text) {
  auto decoded = decode_escapes(text);
  // Refuses an embedded NUL too.
  if (!decoded || !g_utf8_validate_len(decoded->data(), decoded->size(), nullptr)) {
    return std::nullopt;
  }
  return decoded;
}

std::string percent_decode_lossy(std::string_view text) {
  // A "%" that starts no escape stands for itself: written as "%25", it decodes back to itself.
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && !starts_escape(text, i)) {
      escaped += "%25";
    } else {
      escaped.push_back(text[i]);
    }
  }
  return utf8_lossy(decode_escapes(escaped).value());
}

}  // namespace shell
