#pragma once

#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

// Helpers the harnesses share: an invariant check that stops the run with a readable report (the
// fuzzer then keeps the input as a crash), the input's text and a split into two fields.

namespace fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n%s\n", file, line, condition, detail.c_str());
  std::abort();
}

#define FUZZ_CHECK(condition, detail)                         \
  do {                                                        \
    if (!(condition)) {                                       \
      ::fuzz::fail(__FILE__, __LINE__, #condition, (detail)); \
    }                                                         \
  } while (false)

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at its first newline: the first line, then everything after it. Seeds stay
// readable ("pattern\nsubject"); an input without a newline has an empty second field.
inline std::pair<std::string_view, std::string_view> split_first_line(std::string_view text) {
  const auto newline = text.find('\n');
  if (newline == std::string_view::npos) {
    return {text, {}};
  }
  return {text.substr(0, newline), text.substr(newline + 1)};
}

// Valid UTF-8 by GLib's judgement, an independent decoder; NUL bytes count as valid here, since a
// decoded text may legitimately hold them.
inline bool is_valid_utf8(std::string_view text) {
  std::string without_nul(text);
  for (char& c : without_nul) {
    if (c == '\0') {
      c = ' ';
    }
  }
  return g_utf8_validate_len(without_nul.data(), without_nul.size(), nullptr);
}

// Printable form of bytes for a report: escapes everything outside printable ASCII.
inline std::string shown(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      out.push_back(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    }
  }
  return out + "\"";
}

}  // namespace fuzz
