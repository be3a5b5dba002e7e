/*
 * Parses versions of the form "major.minor.patch", optionally followed by "-pre-release" and
 * "+build". Build metadata is cut off at the first '+', pre-release at the first '-' of what
 * remains, and the rest must be exactly three dot-separated numbers. Each failure comes back as a
 * Setting error that quotes the whole text and says which part failed.
 */
#include "app/context/semantic_version.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace app {

namespace {

shell::Error version_error(std::string_view text, std::string_view reason) {
  return shell::Error{shell::ErrorKind::Setting,
                      "invalid version \"" + std::string(text) + "\": " + std::string(reason)};
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// One of the three numbers; `what` names it in the error.
shell::Result<std::uint64_t> parse_number(std::string_view whole, std::string_view part,
                                          std::string_view what) {
  // An empty part, as the middle one in "1..2", is reported as missing.
  if (part.empty()) {
    return version_error(whole, std::string(what) + " number is missing");
  }
  if (!std::all_of(part.begin(), part.end(), is_digit)) {
    return version_error(
        whole, std::string(what) + " number \"" + std::string(part) + "\" is not a number");
  }
  // "0" alone passes, while "01" is rejected.
  if (part.size() > 1 && part.front() == '0') {
    return version_error(
        whole, std::string(what) + " number \"" + std::string(part) + "\" has a leading zero");
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // from_chars reports a value above 18446744073709551615, the largest std::uint64_t, as out of
  // range.
  if (error != std::errc{} || end != part.data() + part.size()) {
    return version_error(whole,
                         std::string(what) + " number \"" + std::string(part) + "\" is too large");
  }
  return value;
}

enum class IdentifierKind { PreRelease, BuildMetadata };

shell::Result<void> check_identifiers(std::string_view whole, std::string_view part,
                                      IdentifierKind kind) {
  const std::string_view what =
      kind == IdentifierKind::PreRelease ? "pre-release" : "build metadata";
  std::size_t start = 0;
  // The loop also runs when start equals the size, so a trailing dot ("alpha.") or an empty part
  // yields an empty identifier and an error. It stops once the last identifier sets start to size
  // + 1.
  while (start <= part.size()) {
    const auto end = std::min(part.find('.', start), part.size());
    const auto identifier = part.substr(start, end - start);
    if (identifier.empty()) {
      return version_error(whole, std::string(what) + " has an empty identifier");
    }
    if (!std::all_of(identifier.begin(), identifier.end(), is_identifier_char)) {
      return version_error(whole, std::string(what) + " identifier \"" + std::string(identifier) +
                                      "\" holds a character other than letters, digits and "
                                      "hyphens");
    }
    // Only numeric pre-release identifiers reject leading zeros: "-01" fails, while "+001" in
    // build metadata passes.
    if (kind == IdentifierKind::PreRelease && identifier.size() > 1 && identifier.front() == '0' &&
        std::all_of(identifier.begin(), identifier.end(), is_digit)) {
      return version_error(
          whole, "pre-release identifier \"" + std::string(identifier) + "\" has a leading zero");
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

shell::Result<shell::SemanticVersion> parse_semantic_version(std::string_view text) {
  std::string_view rest = text;
  std::string_view build;
  // Splitting at '+' first keeps hyphens in build metadata from being taken as a pre-release. For
  // example, "1.0.0+build-7" gives build "build-7" and no pre-release.
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    build = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    if (auto checked = check_identifiers(text, build, IdentifierKind::BuildMetadata); !checked) {
      return checked.error();
    }
  }
  std::string_view pre_release;
  // The first hyphen starts the pre-release, so "1.0.0-rc-1" gives the pre-release "rc-1".
  if (const auto hyphen = rest.find('-'); hyphen != std::string_view::npos) {
    pre_release = rest.substr(hyphen + 1);
    rest = rest.substr(0, hyphen);
    if (auto checked = check_identifiers(text, pre_release, IdentifierKind::PreRelease); !checked) {
      return checked.error();
    }
  }

  const auto first_dot = rest.find('.');
  const auto second_dot =
      first_dot == std::string_view::npos ? first_dot : rest.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos ||
      rest.find('.', second_dot + 1) != std::string_view::npos) {
    return version_error(text, "expected three numbers separated by dots");
  }
  auto major = parse_number(text, rest.substr(0, first_dot), "major");
  if (!major) {
    return major.error();
  }
  // For example, in "10.20.3" the dots are at 2 and 5, so the minor part is substr(3, 2), which is
  // "20".
  auto minor = parse_number(text, rest.substr(first_dot + 1, second_dot - first_dot - 1), "minor");
  if (!minor) {
    return minor.error();
  }
  auto patch = parse_number(text, rest.substr(second_dot + 1), "patch");
  if (!patch) {
    return patch.error();
  }
  return shell::SemanticVersion{major.value(), minor.value(), patch.value(),
                                std::string(pre_release), std::string(build)};
}

}  // namespace app
