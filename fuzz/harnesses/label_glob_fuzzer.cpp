// Label patterns of the access table: compiled once from the manifests, matched against window and
// web-view labels and page URLs on every call. Input: "pattern\nlabel".

#include <fnmatch.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "shell/core/acl/glob_pattern.h"
#include "shell/core/acl/path_glob.h"

namespace {

bool is_plain_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x01 && static_cast<unsigned char>(c) < 0x80;
  });
}

// The C library's matcher is the reference where the two syntaxes coincide: ASCII without NUL,
// no bracket classes ("[:alpha:]" and the like), which the label syntax does not have.
bool comparable_with_fnmatch(std::string_view pattern, std::string_view label) {
  return is_plain_ascii(pattern) && is_plain_ascii(label) &&
         pattern.find("[:") == std::string_view::npos &&
         pattern.find("[=") == std::string_view::npos &&
         pattern.find("[.") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [pattern_text, label] = fuzz::split_first_line(fuzz::as_text(data, size));

  auto pattern = shell::GlobPattern::compile(pattern_text);
  if (!pattern) {
    FUZZ_CHECK(pattern.error().kind == shell::ErrorKind::Setting &&
                   pattern.error().message.starts_with("invalid glob pattern \"" +
                                                       std::string(pattern_text) + "\": "),
               "refusal text " + fuzz::shown(pattern.error().message));
  } else {
    FUZZ_CHECK(pattern.value().text() == pattern_text, "pattern text kept");
    const bool matched = pattern.value().matches(label);
    if (comparable_with_fnmatch(pattern_text, label)) {
      const std::string p(pattern_text);
      const std::string l(label);
      const bool reference = ::fnmatch(p.c_str(), l.c_str(), FNM_NOESCAPE) == 0;
      FUZZ_CHECK(matched == reference, "pattern " + fuzz::shown(pattern_text) + " on label " +
                                           fuzz::shown(label) + ": ours " +
                                           std::to_string(matched) + ", C library " +
                                           std::to_string(reference));
    }
  }

  // A label written with every metacharacter in a set of its own matches itself and nothing else.
  auto exact = shell::GlobPattern::compile(shell::escape_for_path_glob(label));
  FUZZ_CHECK(exact, "escaped label " + fuzz::shown(label) + " does not compile");
  FUZZ_CHECK(exact.value().matches(label), "escaped label misses itself: " + fuzz::shown(label));
  FUZZ_CHECK(!exact.value().matches(std::string(label) + "x"),
             "escaped label matches a longer one: " + fuzz::shown(label));
  if (label != pattern_text) {
    FUZZ_CHECK(!exact.value().matches(pattern_text),
               "escaped label " + fuzz::shown(label) + " matches " + fuzz::shown(pattern_text));
  }
  return 0;
}
