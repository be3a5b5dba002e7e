// Path patterns of the file-system reach: the manifests' scope values and the folders the user
// picks at run time. Input: "pattern\npath"; the path is normalised before it is matched, as the
// reach only ever matches real locations.

#include <fnmatch.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "shell/core/acl/path_glob.h"

namespace {

constexpr auto npos = std::string_view::npos;

// "/" and the components without empty, "." and ".." ones (".." climbs, never above the root).
std::string normalised_absolute(std::string_view text) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find('/', start), text.size());
    const auto component = text.substr(start, end - start);
    if (component == "..") {
      if (!components.empty()) {
        components.pop_back();
      }
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = end + 1;
  }
  std::string path;
  for (const auto component : components) {
    path.append("/").append(component);
  }
  return path.empty() ? "/" : path;
}

std::string parent_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

shell::PathGlob compiled(const std::string& text) {
  auto glob = shell::PathGlob::compile(text);
  FUZZ_CHECK(glob, "pattern " + fuzz::shown(text) + " does not compile");
  return std::move(glob).value();
}

bool is_plain_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x01 && static_cast<unsigned char>(c) < 0x80;
  });
}

bool has_double_star_component(std::string_view pattern) {
  std::size_t start = 0;
  while (start <= pattern.size()) {
    const auto end = std::min(pattern.find('/', start), pattern.size());
    if (pattern.substr(start, end - start) == "**") {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// Where the pattern syntax is the C library's with FNM_PATHNAME: an absolute ASCII pattern without
// "**" components, backslashes, empty components, brackets holding a "/" or bracket classes. The
// root itself is left out: "/*" names the root's entries, not the root.
bool comparable_with_fnmatch(std::string_view pattern, const std::string& path) {
  if (!pattern.starts_with('/') || pattern.ends_with('/') || !is_plain_ascii(pattern) ||
      path == "/" || !is_plain_ascii(path) || has_double_star_component(pattern) ||
      pattern.find('\\') != npos || pattern.find("//") != npos || pattern.find("[:") != npos ||
      pattern.find("[=") != npos || pattern.find("[.") != npos) {
    return false;
  }
  // A "/" after an opening bracket may fall inside a set, where the two syntaxes differ.
  const auto bracket = pattern.find('[');
  return bracket == npos || pattern.find('/', bracket) == npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [pattern_text, path_text] = fuzz::split_first_line(fuzz::as_text(data, size));
  const std::string path = normalised_absolute(path_text);
  const std::string other = normalised_absolute(pattern_text);

  auto glob = shell::PathGlob::compile(pattern_text);
  if (!glob) {
    FUZZ_CHECK(glob.error().message.starts_with("invalid path pattern \"" +
                                                std::string(pattern_text) + "\": "),
               "refusal text " + fuzz::shown(glob.error().message));
  } else {
    const bool matched = glob.value().matches(path);
    if (comparable_with_fnmatch(pattern_text, path)) {
      const std::string p(pattern_text);
      const bool reference = ::fnmatch(p.c_str(), path.c_str(), FNM_PATHNAME | FNM_NOESCAPE) == 0;
      FUZZ_CHECK(matched == reference, "pattern " + fuzz::shown(pattern_text) + " on path " +
                                           fuzz::shown(path) + ": ours " + std::to_string(matched) +
                                           ", C library " + std::to_string(reference));
    }
  }

  // What the reach admits for a picked file or folder: the escaped location exactly, its direct
  // entries ("/*") or everything beneath it ("/**"), and never a neighbour whose name merely
  // matches the location read as a pattern.
  const auto exact = compiled(shell::escape_for_path_glob(path));
  FUZZ_CHECK(exact.matches(path), "escaped path misses itself: " + fuzz::shown(path));
  FUZZ_CHECK(exact.matches(other) == (other == path),
             "escaped " + fuzz::shown(path) + " on " + fuzz::shown(other));
  if (path != "/") {
    const auto entries = compiled(shell::escape_for_path_glob(path) + "/*");
    const auto everything = compiled(shell::escape_for_path_glob(path) + "/**");
    FUZZ_CHECK(entries.matches(other) == (other != "/" && parent_of(other) == path),
               "entries of " + fuzz::shown(path) + " on " + fuzz::shown(other));
    FUZZ_CHECK(everything.matches(other) == (other == path || other.starts_with(path + "/")),
               "everything beneath " + fuzz::shown(path) + " on " + fuzz::shown(other));
  }
  return 0;
}
