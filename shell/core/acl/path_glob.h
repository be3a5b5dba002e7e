#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/core/acl/glob_pattern.h"
#include "shell/core/result.h"

namespace shell {

// A glob pattern over a whole absolute path. "/" and "\" in the pattern both stand for the path
// separator; "*", "?" and "[...]" match within one path component and never across a separator;
// "**" as a whole component matches any number of components, none included. A leading dot needs
// no literal match. Inside "[...]" every character is a member, so "[\]" is a literal backslash.
class PathGlob {
 public:
  static Result<PathGlob> compile(std::string_view text);

  // `path` is absolute and normalised: "/" separated, no "." or ".." components.
  bool matches(std::string_view path) const;
  const std::string& text() const { return m_text; }

 private:
  struct AnyComponents {};
  using Component = std::variant<AnyComponents, GlobPattern>;

  PathGlob(std::string text, std::vector<Component> components)
      : m_text(std::move(text)), m_components(std::move(components)) {}

  std::string m_text;
  std::vector<Component> m_components;
};

// `path` written as a PathGlob that matches exactly that path: every glob metacharacter and
// backslash is put in a set of its own, so a folder named "novel*" matches only itself.
std::string escape_for_path_glob(std::string_view path);

}  // namespace shell
