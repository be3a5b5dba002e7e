/*
 * Exercises the fs service, mostly through ShellHarness page calls. The read_dir tests check the
 * listing's flags, member order and empty case, and ask kind_of_entry_itself directly about single
 * entries. Parameterised suites check the exact error text and status for failures and how baseDir
 * joins a relative path. read_text_file tests cover raw-byte answers and the size bound, including
 * a file whose reported size understates its content. write_text_file tests cover the
 * percent-encoded path header and refusal outside the scope. A final test runs in a forked child
 * to show that a user-dirs file cannot widen the scope.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

#include "shell/core/acl/access_authority.h"
#include "shell/core/acl/file_system_reach.h"
#include "shell/core/acl/path_resolution.h"
#include "shell/core/services/fs/directory_listing.h"
#include "shell/core/services/fs/file_read.h"
#include "shell/core/services/path_arguments.h"
#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

// Json::parse throws if the answer text is not JSON, for example an error message.
Json listing_of(ShellHarness& harness, const fs::path& folder) {
  const auto answer = harness.call("plugin:fs|read_dir", Json{{"path", folder.string()}});
  return Json::parse(answer_text(*answer));
}

Json entry(std::string name, bool directory, bool file, bool symlink) {
  return Json{{"name", std::move(name)},
              {"isDirectory", directory},
              {"isFile", file},
              {"isSymlink", symlink}};
}

// Links are not followed: a link to a folder, to a file or to nothing carries only isSymlink.
// Because by_name is compared as a whole map, an extra entry such as the name with an invalid byte
// would fail the test.
TEST(ReadDir, EachEntryHasExactlyOneFlagTakenFromTheEntryItself) {
  ShellHarness harness;
  const fs::path folder = harness.home() / "novel";
  fs::create_directory(folder);
  write_file(folder / "chapter.txt", "text");
  fs::create_directory(folder / "part2");
  fs::create_symlink(folder / "chapter.txt", folder / "link-to-file");
  fs::create_symlink(folder / "part2", folder / "link-to-folder");
  fs::create_symlink(folder / "missing", folder / "broken-link");
  // A name that is not valid UTF-8 is left out.
  write_file(folder / std::string("bad-\xff-name.txt"), "x");

  Json listing = listing_of(harness, folder);
  ASSERT_TRUE(listing.is_array()) << listing.dump();
  // Keyed by name, so the listing's order does not matter here.
  std::map<std::string, Json> by_name;
  for (const Json& item : listing) {
    by_name[item["name"].get<std::string>()] = item;
  }
  const std::map<std::string, Json> expected = {
      {"chapter.txt", entry("chapter.txt", false, true, false)},
      {"part2", entry("part2", true, false, false)},
      {"link-to-file", entry("link-to-file", false, false, true)},
      {"link-to-folder", entry("link-to-folder", false, false, true)},
      {"broken-link", entry("broken-link", false, false, true)},
  };
  EXPECT_EQ(by_name, expected);
}

// Gives readable text, so a failed EXPECT_EQ names the kinds instead of printing optional values.
std::string name_of(std::optional<EntryKind> kind) {
  if (!kind) {
    return "nothing";
  }
  switch (*kind) {
    case EntryKind::Directory:
      return "a folder";
    case EntryKind::File:
      return "a file";
    case EntryKind::Symlink:
      return "a link";
  }
  // Reached only by a value outside the three enumerators.
  return "?";
}

// Where the file system reports no entry type, the listing asks each entry itself.
TEST(ReadDir, AnEntryOfUnknownTypeIsAskedWithoutFollowingALink) {
  // Calls kind_of_entry_itself directly on a descriptor of the folder, because the listing uses it
  // only where the file system reports no type.
  TemporaryFolder home;
  const fs::path folder = home.path();
  write_file(folder / "chapter.txt", "text");
  fs::create_directory(folder / "part2");
  fs::create_symlink(folder / "part2", folder / "link-to-folder");
  fs::create_symlink(folder / "chapter.txt", folder / "link-to-file");
  fs::create_symlink(folder / "missing", folder / "broken-link");
  const UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(opened);
  // "gone" was never created, so it must give no kind. Every link, even one to a folder or a
  // missing target, must be a link and not its target's kind.
  const std::map<std::string, std::optional<EntryKind>> expected = {
      {"chapter.txt", EntryKind::File},       {"part2", EntryKind::Directory},
      {"link-to-folder", EntryKind::Symlink}, {"link-to-file", EntryKind::Symlink},
      {"broken-link", EntryKind::Symlink},    {"gone", std::nullopt}};
  for (const auto& [name, kind] : expected) {
    EXPECT_EQ(name_of(kind_of_entry_itself(opened.get(), name.c_str())), name_of(kind)) << name;
  }
}

// Compares the exact text, so the member order name, isDirectory, isFile, isSymlink is part of the
// answer.
TEST(ReadDir, EntriesKeepTheirMembersInOrder) {
  ShellHarness harness;
  write_file(harness.home() / "a.txt", "");
  const auto answer = harness.call("plugin:fs|read_dir", Json{{"path", harness.home().string()}});
  EXPECT_EQ(answer_text(*answer),
            R"([{"name":"a.txt","isDirectory":false,"isFile":true,"isSymlink":false}])");
}

TEST(ReadDir, AnEmptyFolderGivesAnEmptyList) {
  ShellHarness harness;
  fs::create_directory(harness.home() / "empty");
  EXPECT_EQ(listing_of(harness, harness.home() / "empty"), Json::array());
}

struct FailureCase {
  std::string name;
  std::string command;
  // Relative to the fixture's home; "outside" for a path outside the scope.
  std::string path;
  // When set, path is joined to harness.outside() instead of the home.
  bool outside = false;
  // The text after the path.
  std::string expected_prefix;
  std::string expected_suffix;
  // Lets gtest print the case's name instead of its bytes in failure output.
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FsFailureText : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FsFailureText, NamesThePathAndTheSystemsReason) {
  ShellHarness harness;
  fs::create_directory(harness.home() / "folder");
  write_file(harness.home() / "file.txt", "x");
  const FailureCase& c = GetParam();
  // An empty c.path still appends a separator, as std::filesystem does for path("foo") / "", so
  // ListOutsideTheReach expects the outside folder with a trailing '/'.
  const fs::path path = (c.outside ? harness.outside() : harness.home()) / c.path;
  const auto answer = harness.call(c.command, Json{{"path", path.string()}});
  // Every failure here, whether a system error or a path outside the scope, answers status 400.
  EXPECT_EQ(answer->wait()->status, 400);
  // The full path sits between prefix and suffix: ReadMissingFile expects "failed to open file at
  // path: " + home + "/missing.txt with error: No such file or directory (os error 2)".
  EXPECT_EQ(answer_text(*answer), c.expected_prefix + path.string() + c.expected_suffix);
}

INSTANTIATE_TEST_SUITE_P(
    Fs, FsFailureText,
    ::testing::Values(
        FailureCase{
            "ReadMissingFile", "plugin:fs|read_text_file", "missing.txt", false,
            "failed to open file at path: ", " with error: No such file or directory (os error 2)"},
        FailureCase{
            "ReadAFolder", "plugin:fs|read_text_file", "folder", false,
            "failed to read file as text at path: ", " with error: Is a directory (os error 21)"},
        FailureCase{"ListMissingFolder", "plugin:fs|read_dir", "missing", false,
                    "failed to read directory at path: ",
                    " with error: No such file or directory (os error 2)"},
        FailureCase{
            "ListAFile", "plugin:fs|read_dir", "file.txt", false,
            "failed to read directory at path: ", " with error: Not a directory (os error 20)"},
        FailureCase{"ReadOutsideTheReach", "plugin:fs|read_text_file", "x.txt", true,
                    "forbidden path: ", ""},
        FailureCase{"ListOutsideTheReach", "plugin:fs|read_dir", "", true, "forbidden path: ", ""}),
    [](const auto& info) { return info.param.name; });

struct BaseFolderCase {
  std::string name;
  std::string command;
  // The call's options; the path is "notes/a.txt" unless `absolute`.
  Json options;
  bool absolute = false;
  // The answer; "{home}" stands for the harness's home.
  std::string expected;
  friend void PrintTo(const BaseFolderCase& c, std::ostream* os) { *os << c.name; }
};

class FsBaseFolder : public ::testing::TestWithParam<BaseFolderCase> {};

TEST_P(FsBaseFolder, ARelativePathIsJoinedToTheFolderTheOptionsName) {
  ShellHarness harness;
  // Each base folder gets its own notes/a.txt whose text names that folder, so the answer shows
  // which base was used: "" gives "in ", "Documents" gives "in Documents".
  for (const char* folder : {"", "Documents", "Desktop", "Downloads"}) {
    fs::create_directories(harness.home() / folder / "notes");
    write_file(harness.home() / folder / "notes" / "a.txt", std::string("in ") + folder);
  }
  // A copy outside the scope that no case should ever read.
  fs::create_directories(harness.outside() / "notes");
  write_file(harness.outside() / "notes" / "a.txt", "outside");
  const BaseFolderCase& c = GetParam();
  // The absolute path points into Desktop while AbsoluteIsUsedAsItIs names download, so "in
  // Desktop" shows that baseDir is ignored for an absolute path.
  const std::string path =
      c.absolute ? (harness.home() / "Desktop" / "notes" / "a.txt").string() : "notes/a.txt";
  const auto answer = harness.call(c.command, Json{{"path", path}, {"options", c.options}});
  std::string expected = c.expected;
  // Replaces only the first "{home}" (6 characters); only ListInAFolder uses it, once.
  if (const auto at = expected.find("{home}"); at != std::string::npos) {
    expected.replace(at, 6, harness.home().string());
  }
  EXPECT_EQ(answer_text(*answer), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fs, FsBaseFolder,
    ::testing::Values(
        BaseFolderCase{"Home", "plugin:fs|read_text_file", {{"baseDir", "home"}}, false, "in "},
        BaseFolderCase{"Document",
                       "plugin:fs|read_text_file",
                       {{"baseDir", "document"}},
                       false,
                       "in Documents"},
        BaseFolderCase{
            "Desktop", "plugin:fs|read_text_file", {{"baseDir", "desktop"}}, false, "in Desktop"},
        BaseFolderCase{"Download",
                       "plugin:fs|read_text_file",
                       {{"baseDir", "download"}},
                       false,
                       "in Downloads"},
        BaseFolderCase{"ListInAFolder",
                       "plugin:fs|read_dir",
                       {{"baseDir", "document"}},
                       false,
                       "failed to read directory at path: {home}/Documents/notes/a.txt with "
                       "error: Not a directory (os error 20)"},
        BaseFolderCase{"AbsoluteIsUsedAsItIs",
                       "plugin:fs|read_text_file",
                       {{"baseDir", "download"}},
                       true,
                       "in Desktop"},
        BaseFolderCase{"UnknownName",
                       "plugin:fs|read_text_file",
                       {{"baseDir", "music"}},
                       false,
                       "invalid args `options` for command `read_text_file`: unknown base folder "
                       "\"music\""},
        BaseFolderCase{"NameNotText",
                       "plugin:fs|read_dir",
                       {{"baseDir", 5}},
                       false,
                       "invalid args `options` for command `read_dir`: baseDir: invalid type: "
                       "integer `5`, expected a string"},
        BaseFolderCase{"OptionsNotAnObject", "plugin:fs|read_text_file", Json("home"), false,
                       "invalid args `options` for command `read_text_file`: invalid type: "
                       "string \"home\", expected a map"}),
    [](const auto& info) { return info.param.name; });

TEST(BaseFolderOption, ClimbingOutOfTheReachFromTheFolderIsForbidden) {
  ShellHarness harness;
  // Home and outside are siblings, so "../<outside name>/a.txt" from home leads into outside.
  ASSERT_EQ(harness.home().parent_path(), harness.outside().parent_path());
  write_file(harness.outside() / "a.txt", "outside");
  const std::string path = "../" + harness.outside().filename().string() + "/a.txt";
  const auto answer = harness.call("plugin:fs|read_text_file",
                                   Json{{"path", path}, {"options", {{"baseDir", "home"}}}});
  // The message shows the path joined to home but not normalised, with the ".." kept.
  EXPECT_EQ(answer_text(*answer), "forbidden path: " + harness.home().string() + "/" + path);
}

TEST(BaseFolderOption, AFolderThisMachineCannotTellIsInvalidArgs) {
  // Builds the scope directly with only the home folder known, which no harness can do, because
  // the harness always fills in every user folder.
  TemporaryFolder home;
  const ScopeSet scope{{{{"path", "$HOME/**"}}}, {}};
  auto reach = FileSystemReach::create(scope, BaseFolders{home.path().string(), {}, {}, {}});
  ASSERT_TRUE(reach);
  const AccessAuthority authority(ManifestMap{}, ResolvedAccess{});
  CommandRequest request{"read_text_file", Json(), {},
                         "main",           "main", CallResolver([](CallResolver::Outcome) {}),
                         std::nullopt};
  // The reach is emplaced with no grants, so only the path resolution itself is exercised.
  request.reach.emplace(*reach.value(), authority, std::vector<const CommandGrant*>{});
  const Json body{{"path", "a.txt"}, {"options", {{"baseDir", "document"}}}};
  const auto held = read_held_path(CallArguments(body, "read_text_file"), request, "path");
  // The documents folder is empty in BaseFolders, so naming it must fail as invalid args rather
  // than resolve against an empty base.
  ASSERT_FALSE(held);
  EXPECT_EQ(held.error().message,
            "invalid args `options` for command `read_text_file`: the documents folder is not "
            "known on this machine");
}

TEST(ReadTextFile, AnswersTheWholeFileAsRawBytes) {
  ShellHarness harness;
  const std::string content = "\xEF\xBB\xBF\xE5\x8E\x9F\xE7\xA8\xBF\r\n\xff tail";
  write_file(harness.home() / "draft.txt", content);
  const auto answer = harness.call("plugin:fs|read_text_file",
                                   Json{{"path", (harness.home() / "draft.txt").string()}});
  // The x-shell-body header tells the bridge that the body is raw bytes and not JSON.
  EXPECT_EQ(answer->header("x-shell-body"), "bytes");
  // The answer must equal the written bytes exactly, so the read performs no text conversion.
  EXPECT_EQ(answer_text(*answer), content);
}

TEST(ReadTextFile, AFileOverTheBoundIsRefusedAndOneAtItIsRead) {
  ShellHarness harness;
  const fs::path file = harness.home() / "long.txt";
  const std::string digits = "0123456789";
  write_file(file, digits);
  auto held = hold_real_location(file.string());
  ASSERT_TRUE(held);
  // The error text uses shown instead of the real path, so setting it makes the message
  // predictable.
  held.value().shown = "shown";
  // The bound is inclusive: ten bytes pass a bound of 10 and are refused at 9, and the message
  // gives both numbers.
  EXPECT_EQ(read_whole_file(held.value(), 10).value(), Bytes(digits.begin(), digits.end()));
  const auto refused = read_whole_file(held.value(), 9);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "failed to read file as text at path: shown with error: the file is too large to "
            "open as text (10 bytes; at most 9)");
}

// A file whose size says less than it holds: the bound holds while it is read.
TEST(ReadTextFile, AFileThatHoldsMoreThanItsSizeSaysIsRefusedPastTheBound) {
  // procfs reports a size of 0 for this file while reading it yields text, so the size check alone
  // cannot catch it.
  auto held = hold_real_location("/proc/self/status");
  ASSERT_TRUE(held) << held.error().message;
  held.value().shown = "shown";
  struct stat info {};
  ASSERT_EQ(::fstat(held.value().leaf_handle.get(), &info), 0);
  ASSERT_EQ(info.st_size, 0) << "the size on disk must understate the content";
  // With the default bound the whole file is read and is longer than 64 bytes, which makes the
  // 64-byte bound below bite.
  ASSERT_GT(read_whole_file(held.value()).value().size(), 64u);
  const auto refused = read_whole_file(held.value(), 64);
  ASSERT_FALSE(refused);
  // Since the true size is unknown, the message says "more than 64 bytes" rather than giving a
  // count.
  EXPECT_EQ(refused.error().message,
            "failed to read file as text at path: shown with error: the file is too large to "
            "open as text (more than 64 bytes)");
}

TEST(WriteTextFile, WritesTheRawBodyToThePathOfTheHeader) {
  ShellHarness harness;
  const fs::path target = harness.home() / "第1話 draft.txt";
  const std::string text = "一行目\n二行目";
  // The body is the raw text and the target, a non-ASCII name with a space, travels in the path
  // header with every byte escaped.
  const auto answer = harness.call("plugin:fs|write_text_file", Bytes(text.begin(), text.end()),
                                   path_header(target));
  EXPECT_EQ(answer->wait()->status, 200) << answer_text(*answer);
  EXPECT_EQ(read_file(target), text);
}

TEST(WriteTextFile, RefusesAPathOutsideTheReachAndWritesNothing) {
  ShellHarness harness;
  const fs::path target = harness.outside() / "x.txt";
  // The outside folder is not in the scope, so the write is refused before any file is created.
  const auto answer = harness.call("plugin:fs|write_text_file", Bytes{'a'}, path_header(target));
  EXPECT_EQ(answer_text(*answer), "forbidden path: " + target.string());
  EXPECT_FALSE(fs::exists(target));
}

TEST(WriteTextFile, WithoutThePathHeaderIsInvalidArgs) {
  ShellHarness harness;
  EXPECT_EQ(answer_text(*harness.call("plugin:fs|write_text_file", Bytes{'a'})),
            "invalid args `path` for command `write_text_file`: command write_text_file missing "
            "required key path");
}

TEST(WriteTextFile, ThePathHeaderIsReadAsPercentEncodedUtf8) {
  ShellHarness harness;
  const std::string home = harness.home().string();
  // Every '/' becomes a lower-case "%2f", to show that escapes are decoded whatever their case.
  std::string slashes_escaped_in_lower_case = home + "/escaped.txt";
  // Searching from the start again each time is fine because the replacement contains no '/'.
  for (std::size_t at; (at = slashes_escaped_in_lower_case.find('/')) != std::string::npos;) {
    slashes_escaped_in_lower_case.replace(at, 1, "%2f");
  }
  // Three forms of the same kind of header: plain unescaped text, lower-case escapes, and
  // upper-case escapes of a non-ASCII name, each written to the path shown beside it.
  for (const auto& [header, written] :
       {std::pair{home + "/raw.txt", harness.home() / "raw.txt"},
        std::pair{slashes_escaped_in_lower_case, harness.home() / "escaped.txt"},
        std::pair{home + "/%E7%AC%AC1%E8%A9%B1.txt", harness.home() / "第1話.txt"}}) {
    const auto answer = harness.call("plugin:fs|write_text_file", Bytes{'a'}, {{"path", header}});
    EXPECT_EQ(answer->wait()->status, 200) << header << ": " << answer_text(*answer);
    EXPECT_EQ(read_file(written), "a") << header;
  }
}

TEST(WriteTextFile, APathHeaderThatIsNotPercentEncodedUtf8IsInvalidArgs) {
  ShellHarness harness;
  const std::string home = harness.home().string();
  for (const std::string& header :
       {std::string(), home + "/a%4", home + "/a%zz.txt", home + "/%%34%31.txt",
        home + "/a%00b.txt", home + "/a%FF.txt", home + "/a%E7%AC.txt"}) {
    EXPECT_EQ(
        answer_text(*harness.call("plugin:fs|write_text_file", Bytes{'a'}, {{"path", header}})),
        "invalid args `path` for command `write_text_file`: the path header is not a "
        "percent-encoded UTF-8 path")
        << header;
  }
  // No refused header may leave a file behind in the home folder.
  EXPECT_EQ(names_in(harness.home()), std::vector<std::string>{});
}

TEST(WriteTextFile, AMissingFolderIsAnOpenFailure) {
  ShellHarness harness;
  // The folder is never created, so opening the file fails with the system's reason and nothing is
  // written.
  const fs::path target = harness.home() / "no-such-folder" / "x.txt";
  EXPECT_EQ(
      answer_text(*harness.call("plugin:fs|write_text_file", Bytes{'a'}, path_header(target))),
      "failed to open file at path: " + target.string() +
          " with error: No such file or directory (os error 2)");
}

// The user-dirs file lies in the home folder, where a page may write: a folder named there outside
// the home folder must not widen the reach of the next run. Run in a child, whose environment
// and folder look-ups are its own.
TEST(UserFolders, OneTheUserDirsFileNamesOutsideTheHomeFolderIsNotAdmitted) {
  TemporaryFolder home;
  TemporaryFolder outside;
  fs::create_directories(home.path() / ".config");
  fs::create_directories(home.path() / "Documents");
  // The file names Documents inside the home folder and Desktop in a folder outside it.
  write_file(home.path() / ".config" / "user-dirs.dirs",
             "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DESKTOP_DIR=\"" + outside.path().string() +
                 "\"\n");
  const ChildReport child = run_in_child([&]() -> std::string {
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str(), 1);
    // In the child, so its environment and the folders GLib looks up and keeps do not leak into
    // the test process.
    const BaseFolders folders = BaseFolders::from_system();
    // If the look-up does not reflect this file, an earlier test already filled GLib's cache, and
    // the child reports a skip instead of a wrong result.
    if (folders.home != home.path().string() || folders.desktop != outside.path().string()) {
      return "skip: an earlier test in this process looked up the user's folders, which GLib keeps "
             "(run alone, as ctest runs it)";
    }
    // The scope names the two user folders only through their variables, so the look-up alone
    // decides what is admitted.
    const ScopeSet scope{{{{"path", "$DOCUMENT/**"}}, {{"path", "$DESKTOP/**"}}}, {}};
    auto reach = FileSystemReach::create(scope, folders);
    if (!reach) {
      return reach.error().message;
    }
    const auto admitted = [&](const fs::path& path) {
      return reach.value()->check(path.string()) ? "admitted" : "refused";
    };
    return std::string("documents ") + admitted(home.path() / "Documents" / "a.txt") +
           ", desktop " + admitted(outside.path() / "a.txt");
  });
  // The child must have exited normally; a crash would leave its text empty or partial.
  ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
  if (child.text.starts_with("skip: ")) {
    // Drops the "skip: " prefix, 6 characters, before reporting the reason.
    GTEST_SKIP() << child.text.substr(6);
  }
  // Documents inside the home folder is admitted, while the desktop folder named outside it is
  // refused.
  EXPECT_EQ(child.text, "documents admitted, desktop refused");
}

}  // namespace
}  // namespace shell::testing
