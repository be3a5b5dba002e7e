#include "shell/core/assets/percent_decoding.h"

#include <cstdint>
#include <optional>

namespace shell {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return std::nullopt;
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

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) && hex_value(text[i + 2])) {
      bytes.push_back(static_cast<char>(*hex_value(text[i + 1]) * 16 + *hex_value(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return utf8_lossy(bytes);
}

}  // namespace shell
