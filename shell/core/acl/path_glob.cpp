/*
 * Compiles a path pattern into per-component matchers and matches normalised absolute paths
 * against them. `compile` splits the text at "/" or "\" outside character sets, turning a whole
 * "**" piece into AnyComponents and every other piece into a GlobPattern. `matches` splits the
 * path at "/" only and pairs components the way GlobPattern pairs characters. escape_for_path_glob
 * writes one path as pattern text that matches it literally.
 */
#include "shell/core/acl/path_glob.h"

namespace shell {

namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// Path components of an absolute path; the root is an empty first component so that only
// absolute patterns can match absolute paths. Empty components ("a//b", a trailing "/") are
// dropped.
std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> components;
  // The empty root component on both sides is what ties absolute to absolute: pattern "/a" yields
  // ["", "a"], which a relative "a" cannot meet.
  if (path.starts_with('/')) {
    components.emplace_back();
  }
  std::size_t start = 0;
  // `start` runs up to the size inclusive so the last component is taken: "/a//b/" gives ["", "a",
  // "b"].
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    if (end > start) {
      components.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return components;
}

// Where the set opened at `open` ends (its "]"), or npos. Mirrors GlobPattern's set syntax.
std::size_t set_end(std::string_view text, std::size_t open) {
  // This only locates the end; the members are checked later by GlobPattern::compile.
  std::size_t j = open + 1;
  if (j < text.size() && (text[j] == '!' || text[j] == '^')) {
    ++j;
  }
  const std::size_t first_member = j;
  while (j < text.size() && (text[j] != ']' || j == first_member)) {
    ++j;
  }
  return j < text.size() ? j : std::string_view::npos;
}

}  // namespace

Result<PathGlob> PathGlob::compile(std::string_view text) {
  std::vector<std::string_view> pieces;
  if (!text.empty() && is_separator(text.front())) {
    pieces.emplace_back();
  }
  std::size_t start = 0;
  std::size_t i = 0;
  while (i <= text.size()) {
    if (i == text.size() || is_separator(text[i])) {
      if (i > start) {
        pieces.push_back(text.substr(start, i - start));
      }
      start = ++i;
    } else if (text[i] == '[') {
      const auto end = set_end(text, i);
      if (end == std::string_view::npos) {
        return Error{ErrorKind::Setting, "invalid path pattern \"" + std::string(text) +
                                             "\": character set is not closed"};
      }
      i = end + 1;
    } else {
      ++i;
    }
  }

  std::vector<Component> components;
  for (const auto piece : pieces) {
    // Only a piece that is exactly "**" spans components; "a**" is a GlobPattern whose stars merge
    // and stay within one component.
    if (piece == "**") {
      components.emplace_back(AnyComponents{});
      continue;
    }
    auto pattern = GlobPattern::compile(piece);
    if (!pattern) {
      return Error{ErrorKind::Setting, "invalid path pattern \"" + std::string(text) +
                                           "\": " + pattern.error().message};
    }
    components.emplace_back(std::move(pattern).value());
  }
  return PathGlob(std::string(text), std::move(components));
}

bool PathGlob::matches(std::string_view path) const {
  const auto subject = path_components(path);
  // "**" is to components what "*" is to characters: greedy matching with the last "**" as the
  // one back-track point.
  std::size_t p = 0;
  std::size_t s = 0;
  std::size_t star = m_components.size();
  std::size_t star_subject = 0;
  while (s < subject.size()) {
    if (p < m_components.size() && std::holds_alternative<AnyComponents>(m_components[p])) {
      star = p++;
      star_subject = s;
    } else if (p < m_components.size() &&
               std::get<GlobPattern>(m_components[p]).matches(subject[s])) {
      ++p;
      ++s;
    } else if (star != m_components.size()) {
      p = star + 1;
      s = ++star_subject;
    } else {
      return false;
    }
  }
  while (p < m_components.size() && std::holds_alternative<AnyComponents>(m_components[p])) {
    ++p;
  }
  return p == m_components.size();
}

// Each metacharacter becomes a one-member set, so "/a*b" becomes "/a[*]b". A backslash is wrapped
// because `compile` would otherwise split on it, while "/" is left as it is.
std::string escape_for_path_glob(std::string_view path) {
  std::string escaped;
  escaped.reserve(path.size());
  for (const char c : path) {
    switch (c) {
      case '*':
      case '?':
      case '[':
      case '\\':
        escaped.push_back('[');
        escaped.push_back(c);
        escaped.push_back(']');
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace shell
