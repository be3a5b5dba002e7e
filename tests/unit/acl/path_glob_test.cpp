/*
 * Checks PathGlob, where a compiled pattern judges a whole path and not a prefix. A pattern
 * without "**" admits only the named path itself. A trailing "**" admits the folder, anything
 * beneath it and hidden entries, but not a sibling that only shares a name prefix. Star and
 * question mark never cross a separator, a backslash in the pattern counts as a separator, letters
 * match case-sensitively, and bracketed metacharacters are literal. A second suite checks that
 * escape_for_path_glob output matches only the path it came from.
 */
#include "shell/core/acl/path_glob.h"

#include <gtest/gtest.h>

#include <ostream>

namespace shell {
namespace {

// One table row; PrintTo keeps failure output to the row's name.
struct PathCase {
  const char* name;
  const char* pattern;
  const char* path;
  bool matches;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class PathGlobMatch : public testing::TestWithParam<PathCase> {};

TEST_P(PathGlobMatch, JudgesTheWholePath) {
  const auto& c = GetParam();
  auto glob = PathGlob::compile(c.pattern);
  // Stops before value() is read from a failed compile.
  ASSERT_TRUE(glob) << glob.error().message;
  EXPECT_EQ(glob.value().matches(c.path), c.matches) << c.pattern << " vs " << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathGlobMatch,
    testing::Values(
        PathCase{"FolderItself", "/home/ann", "/home/ann", true},
        PathCase{"FolderDoesNotAdmitBeneath", "/home/ann", "/home/ann/a.txt", false},
        PathCase{"GlobstarAdmitsFolderItself", "/home/ann/**", "/home/ann", true},
        PathCase{"GlobstarAdmitsDeep", "/home/ann/**", "/home/ann/a/b/c.txt", true},
        PathCase{"GlobstarNotSibling", "/home/ann/**", "/home/anna/a.txt", false},
        PathCase{"GlobstarInMiddle", "/home/**/notes.txt", "/home/ann/x/notes.txt", true},
        PathCase{"GlobstarInMiddleNoMatch", "/home/**/notes.txt", "/home/ann/x/notes.md", false},
        PathCase{"StarDirectEntry", "/home/ann/*", "/home/ann/a.txt", true},
        PathCase{"StarNeverCrossesSeparator", "/home/ann/*", "/home/ann/a/b.txt", false},
        PathCase{"QuestionNeverMatchesSeparator", "/home/ann?b", "/home/ann/b", false},
        PathCase{"StarAdmitsHiddenEntry", "/home/ann/*", "/home/ann/.config", true},
        PathCase{"GlobstarAdmitsHiddenFolders", "/home/ann/**", "/home/ann/.cache/x", true},
        PathCase{"BackslashIsASeparator", "\\home\\ann\\**", "/home/ann/a.txt", true},
        PathCase{"LettersMatchCaseSensitively", "/home/ann/**", "/home/ANN/a.txt", false},
        PathCase{"RelativePatternNeverMatchesAbsolute", "home/ann", "/home/ann", false},
        PathCase{"RootGlobstar", "/**", "/etc/passwd", true},
        PathCase{"EscapedStarIsLiteral", "/tmp/novel[*]/**", "/tmp/novel*/a.txt", true},
        PathCase{"EscapedStarNotWildcard", "/tmp/novel[*]/**", "/tmp/novels/a.txt", false},
        PathCase{"EscapedBackslashIsLiteral", "/tmp/a[\\]b", "/tmp/a\\b", true},
        PathCase{"EscapedBackslashNotSeparator", "/tmp/a[\\]b", "/tmp/a/b", false}),
    [](const auto& info) { return std::string(info.param.name); });

// other_path is a path the escaped pattern would match if the escaped metacharacter were still
// live.
struct EscapeCase {
  const char* name;
  const char* path;
  const char* other_path;  // a path the escaped pattern must not match
  friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }
};

class PathGlobEscape : public testing::TestWithParam<EscapeCase> {};

TEST_P(PathGlobEscape, EscapedPathMatchesOnlyItself) {
  const auto& c = GetParam();
  auto glob = PathGlob::compile(escape_for_path_glob(c.path));
  ASSERT_TRUE(glob) << glob.error().message;
  EXPECT_TRUE(glob.value().matches(c.path));
  EXPECT_FALSE(glob.value().matches(c.other_path));
}

// The Backslash row checks that a literal backslash in a path survives escaping as a plain
// character and does not become a separator.
INSTANTIATE_TEST_SUITE_P(Metacharacters, PathGlobEscape,
                         testing::Values(EscapeCase{"Star", "/tmp/novel*", "/tmp/novels"},
                                         EscapeCase{"Question", "/tmp/part?", "/tmp/part1"},
                                         EscapeCase{"OpenBracket", "/tmp/[draft]", "/tmp/d"},
                                         EscapeCase{"DoubleStar", "/tmp/**", "/tmp/a/b"},
                                         EscapeCase{"Backslash", "/tmp/a\\b", "/tmp/a/b"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathGlobCompile, ReportsAnUnclosedSet) {
  // The set opened before "ann" is never closed. The message must contain the whole pattern, not
  // just the bracket.
  auto glob = PathGlob::compile("/home/[ann/**");
  ASSERT_FALSE(glob);
  EXPECT_NE(glob.error().message.find("/home/[ann/**"), std::string::npos);
}

}  // namespace
}  // namespace shell
