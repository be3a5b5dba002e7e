// The rules the choosers apply to names, without a display.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <ostream>

#include "shell/gtk/file_filters.h"
#include "shell/gtk/save_name.h"

namespace {

// One row: name labels the case in gtest output, typed is the path as entered, and saved is the
// path expected back.
struct NameCase {
  const char* name;
  const char* typed;
  const char* saved;
};
// gtest prints a failing parameter through this, by its name alone.
void PrintTo(const NameCase& row, std::ostream* out) {
  *out << row.name;
}

class DefaultExtension : public testing::TestWithParam<NameCase> {};

TEST_P(DefaultExtension, IsAppendedOnlyToANameWithoutOne) {
  // As the rows below show, only the final path component is checked for a dot.
  // "/home/w.v2/chapter" gains ".txt" because its only dot is in the folder, and "/home/w/.txt"
  // becomes ".txt.txt" because a leading dot alone is not taken as an extension.
  EXPECT_EQ(shell::gtk::with_default_extension(GetParam().typed, "txt"), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DefaultExtension,
    testing::Values(NameCase{"Bare", "/home/w/chapter", "/home/w/chapter.txt"},
                    NameCase{"AlreadyText", "/home/w/chapter.txt", "/home/w/chapter.txt"},
                    NameCase{"OtherExtension", "/home/w/notes.md", "/home/w/notes.md"},
                    NameCase{"DotInFolderOnly", "/home/w.v2/chapter", "/home/w.v2/chapter.txt"},
                    NameCase{"LeadingDotOnly", "/home/w/.txt", "/home/w/.txt.txt"},
                    NameCase{"Japanese", "/home/w/第1話", "/home/w/第1話.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultExtension, ComesFromTheFirstFilterUnlessItIsAWildcard) {
  using shell::FileFilter;
  // The first filter's first pattern is taken; with "*" first, or with no filters at all, there is
  // no default even when a later filter has one.
  EXPECT_EQ(shell::gtk::default_extension({{"Text", {"txt", "text"}}, {"All", {"*"}}}), "txt");
  EXPECT_EQ(shell::gtk::default_extension({{"All", {"*"}}, {"Text", {"txt"}}}), std::nullopt);
  EXPECT_EQ(shell::gtk::default_extension({}), std::nullopt);
}

struct StartFolderCase {
  const char* name;
  const char* documents;  // as the desktop names it; null for none
  const char* opened;
};
void PrintTo(const StartFolderCase& row, std::ostream* out) {
  *out << row.name;
}

class BareNameStartFolder : public testing::TestWithParam<StartFolderCase> {};

// Only an existing directory is opened. A missing path, or a regular file such as /etc/passwd,
// falls back to the home folder given as the second argument.
TEST_P(BareNameStartFolder, IsTheDocumentsFolderWhenItExists) {
  EXPECT_EQ(shell::gtk::folder_for_a_bare_name(GetParam().documents, "/home/w"), GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, BareNameStartFolder,
    testing::Values(StartFolderCase{"DocumentsFolder", "/tmp", "/tmp"},
                    StartFolderCase{"NoneNamed", nullptr, "/home/w"},
                    StartFolderCase{"NamedButMissing", "/nonexistent/Documents", "/home/w"},
                    StartFolderCase{"NamedButAFile", "/etc/passwd", "/home/w"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FilterCase {
  const char* name;
  const char* file;
  bool listed;
};
void PrintTo(const FilterCase& row, std::ostream* out) {
  *out << row.name;
}

class TextFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(TextFilter, ListsTextFilesInAnyLetterCase) {
  GtkFileFilter* filter = gtk_file_filter_new();
  // Takes ownership of the floating reference, so the unref at the end frees the filter.
  g_object_ref_sink(filter);
  gtk_file_filter_add_pattern(filter, shell::gtk::extension_glob("txt").c_str());
  // Only the display name is filled in and flagged as present, which is all that a name pattern
  // checks.
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = GetParam().file;
  EXPECT_EQ(gtk_file_filter_filter(filter, &info) != FALSE, GetParam().listed);
  g_object_unref(filter);
}

// Matching ignores letter case, but the name must end in ".txt", so "memo.txt.bak" and
// "chaptertxt" are not listed.
INSTANTIATE_TEST_SUITE_P(Files, TextFilter,
                         testing::Values(FilterCase{"Lower", "chapter.txt", true},
                                         FilterCase{"Upper", "CHAPTER.TXT", true},
                                         FilterCase{"Mixed", "Notes.Txt", true},
                                         FilterCase{"Japanese", "第2話.txt", true},
                                         FilterCase{"Markdown", "notes.md", false},
                                         FilterCase{"Backup", "memo.txt.bak", false},
                                         FilterCase{"NoDot", "chaptertxt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
