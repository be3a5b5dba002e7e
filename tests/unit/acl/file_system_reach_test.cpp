/*
 * Tests FileSystemReach, which is built from a ScopeSet of path values using folder variables such
 * as $HOME plus the real base folders. It judges a path by its real location: relative paths join
 * the working directory, links are followed, and ".." climbs from wherever a link led. A path is
 * admitted when an allow value or a picked file or folder covers it and no deny value does. A
 * refusal reads "forbidden path: " followed by the absolute path. hold opens the folder and the
 * entry that were judged, so a later swap cannot redirect an open. Each test runs on a fresh tree
 * in its own temporary folder.
 */
#include "shell/core/acl/file_system_reach.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "tests/support/temporary_folder.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// A temporary tree with a fake home folder and a folder outside every scope:
//   home/notes.txt  home/sub/deeper/file.txt  home/.hidden/x  home/Documents/draft.txt
//   home/escape -> outside   home/dangling -> outside/not-yet   home/inner -> home/sub
//   outside/a.txt  outside/dir/x.txt  outside/dir/sub/y.txt  outside/novel*/a.txt
//   outside/novels/a.txt  outside/to-home -> home   home-link -> home
class FileSystemReachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"home/sub/deeper", "home/.hidden", "home/Documents", "outside/dir/sub",
                            "outside/novel*", "outside/novels"}) {
      // outside/b.txt is written as well, beside a.txt, for the tests that pick a single file.
      fs::create_directories(m_root / dir);
    }
    for (const char* file :
         {"home/notes.txt", "home/sub/deeper/file.txt", "home/.hidden/x",
          "home/Documents/draft.txt", "outside/a.txt", "outside/b.txt", "outside/dir/x.txt",
          "outside/dir/sub/y.txt", "outside/novel*/a.txt", "outside/novels/a.txt"}) {
      shell::testing::write_file(m_root / file, "text");
    }
    fs::create_directory_symlink(m_root / "outside", m_root / "home/escape");
    // The link's target does not exist, so nothing can be resolved through it yet.
    fs::create_symlink(m_root / "outside/not-yet", m_root / "home/dangling");
    // A relative target is read from the link's own folder, so home/inner leads to home/sub.
    fs::create_directory_symlink("sub", m_root / "home/inner");
    fs::create_directory_symlink(m_root / "home", m_root / "outside/to-home");
    fs::create_directory_symlink(m_root / "home", m_root / "home-link");
  }

  // Absolute paths under the tree, used both as inputs and to build the expected messages.
  std::string at(std::string_view relative) const { return (m_root / relative).string(); }

  // The program's global file-system scope over the fake folders; no desktop or download folder.
  std::unique_ptr<FileSystemReach> make_reach(std::string home_folder = {},
                                              std::vector<nlohmann::json> deny = {}) const {
    // Each folder and everything beneath it is allowed, and the deny values come from the caller.
    const ScopeSet scope{{{{"path", "$HOME"}},
                          {{"path", "$HOME/**"}},
                          {{"path", "$DOCUMENT"}},
                          {{"path", "$DOCUMENT/**"}},
                          {{"path", "$DESKTOP"}},
                          {{"path", "$DESKTOP/**"}},
                          {{"path", "$DOWNLOAD"}},
                          {{"path", "$DOWNLOAD/**"}}},
                         std::move(deny)};
    // Desktop and download are left unset, so their four values are dropped, as
    // LeavesOutValuesOfUnknownFoldersAndRejectsMalformedOnes shows for an unknown folder.
    const BaseFolders folders{home_folder.empty() ? at("home") : home_folder, at("home/Documents"),
                              std::nullopt, std::nullopt};
    auto reach = FileSystemReach::create(scope, folders);
    // EXPECT records the failure and the helper returns null, because ASSERT cannot stop a
    // function that returns a value.
    EXPECT_TRUE(reach) << reach.error().message;
    return reach ? std::move(reach).value() : nullptr;
  }

  void expect_admitted(const FileSystemReach& reach, std::string_view relative) const {
    const auto checked = reach.check(at(relative));
    EXPECT_TRUE(checked) << relative << ": " << checked.error().message;
  }

  void expect_refused(const FileSystemReach& reach, std::string_view relative) const {
    const auto checked = reach.check(at(relative));
    // ASSERT stops the helper here, so the error is never read from a result that succeeded.
    ASSERT_FALSE(checked) << relative << " admitted as " << checked.value();
    // The message names the path as given, made absolute, not the location it resolves to.
    EXPECT_EQ(checked.error().message, "forbidden path: " + at(relative));
  }

  shell::testing::TemporaryFolder m_folder{"reach"};
  // Members start in declaration order, so m_folder exists before this reference binds to its
  // path.
  const fs::path& m_root = m_folder.path();
};

TEST_F(FileSystemReachTest, AdmitsTheHomeFolderAndEverythingBeneathIt) {
  const auto reach = make_reach();
  // Paths that do not exist yet are admitted, and so are links that land in home, such as
  // home/inner and outside/to-home.
  for (const char* path :
       {"home", "home/notes.txt", "home/not-yet-written.txt", "home/sub",
        "home/sub/deeper/file.txt", "home/sub/new/folder/file.txt", "home/.hidden/x",
        "home/Documents/draft.txt", "home/inner/deeper", "outside/to-home/notes.txt"}) {
    expect_admitted(*reach, path);
  }
}

TEST_F(FileSystemReachTest, RefusesPathsOutsideOrEscapingTheScope) {
  const auto reach = make_reach();
  // Covers ".." climbing out, escaping through home/escape (even to new files and folders), a
  // dangling link to outside, and ".." after a missing folder: "home/missing/../../outside/a.txt"
  // still lands in outside.
  for (const char* path : {
           "outside/a.txt",
           "outside",
           "home/../outside/a.txt",
           "home/sub/../../outside/new.txt",
           "home/missing/../../outside/a.txt",
           "home/escape",
           "home/escape/a.txt",
           "home/escape/new-file.txt",
           "home/escape/new-folder/new-file.txt",
           "home/dangling",
           "home/missing/../escape/a.txt",
           "home/inner/../../outside/a.txt",
           // The ".." climbs from where the link leads, not back to home.
           "home/escape/../outside/a.txt",
       }) {
    expect_refused(*reach, path);
  }
}

TEST_F(FileSystemReachTest, ReturnsTheRealLocationThatWasJudged) {
  const auto reach = make_reach();
  struct Case {
    const char* given;
    const char* real;
  };
  for (const auto& [given, real] : {
           // "outside/to-home/../home/notes.txt": to-home leads to <root>/home, ".." climbs to
           // <root>, and home/notes.txt follows.
           Case{"home/sub/../notes.txt", "home/notes.txt"},
           Case{"home/inner/deeper/file.txt", "home/sub/deeper/file.txt"},
           Case{"home/./sub//deeper/", "home/sub/deeper"},
           Case{"home/new/../new.txt", "home/new.txt"},
           // The ".." climbs from where the link leads, which is not beneath home.
           Case{"outside/to-home/../home/notes.txt", "home/notes.txt"},
       }) {
    const auto checked = reach->check(at(given));
    ASSERT_TRUE(checked) << given << ": " << checked.error().message;
    EXPECT_EQ(checked.value(), at(real)) << given;
  }
}

TEST_F(FileSystemReachTest, JudgesRelativePathsAgainstTheWorkingDirectory) {
  const auto reach = make_reach();
  // The working directory is put back before any assertion, so a failing check cannot leave it
  // changed for later tests.
  const auto previous = fs::current_path();
  fs::current_path(m_root / "outside");
  const auto refused = reach->check("a.txt");
  fs::current_path(m_root / "home");
  const auto admitted = reach->check("sub/../notes.txt");
  fs::current_path(previous);

  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "forbidden path: " + at("outside/a.txt"));
  ASSERT_TRUE(admitted) << admitted.error().message;
  EXPECT_EQ(admitted.value(), at("home/notes.txt"));
}

TEST_F(FileSystemReachTest, RefusesWhatIsNoPath) {
  const auto reach = make_reach();
  // An empty string is refused, as it names no path.
  EXPECT_FALSE(reach->check(""));
  // Cut at the NUL, this would be home/notes.txt, an admitted file; the whole string must be
  // refused instead.
  const std::string with_nul = at("home/notes.txt") + std::string(1, '\0') + "/../../outside";
  EXPECT_FALSE(reach->check(with_nul));
}

TEST_F(FileSystemReachTest, RefusesALinkLoop) {
  // The two links point at each other, so no real location can be found for either, or for any
  // path beneath them.
  fs::create_symlink(m_root / "home/loop-b", m_root / "home/loop-a");
  fs::create_symlink(m_root / "home/loop-a", m_root / "home/loop-b");
  const auto reach = make_reach();
  expect_refused(*reach, "home/loop-a");
  expect_refused(*reach, "home/loop-a/new.txt");
}

TEST_F(FileSystemReachTest, AdmitsAPickedFileAndNothingBesideIt) {
  const auto reach = make_reach();
  expect_refused(*reach, "outside/a.txt");
  ASSERT_TRUE(reach->allow_file(at("outside/a.txt")));
  expect_admitted(*reach, "outside/a.txt");
  expect_refused(*reach, "outside/b.txt");
  // ".." after the picked file still lands on b.txt, which was not picked.
  expect_refused(*reach, "outside/a.txt/../b.txt");
}

TEST_F(FileSystemReachTest, AdmitsAFileThatASaveDialogPickedBeforeItExists) {
  const auto reach = make_reach();
  // The file need not exist yet; it is recorded as outside/saved.txt and stays admitted once
  // written.
  ASSERT_TRUE(reach->allow_file(at("outside/dir/../saved.txt")));
  expect_admitted(*reach, "outside/saved.txt");
  shell::testing::write_file(m_root / "outside/saved.txt", "written");
  expect_admitted(*reach, "outside/saved.txt");
}

TEST_F(FileSystemReachTest, PickedFolderWithDirectEntriesOnly) {
  const auto reach = make_reach();
  // DirectEntries admits the folder and what it holds directly, the subfolder sub included, but
  // nothing inside sub.
  ASSERT_TRUE(reach->allow_directory(at("outside/dir"), DirectoryReach::DirectEntries));
  expect_admitted(*reach, "outside/dir");
  expect_admitted(*reach, "outside/dir/x.txt");
  expect_admitted(*reach, "outside/dir/sub");
  expect_refused(*reach, "outside/dir/sub/y.txt");
  expect_refused(*reach, "outside/a.txt");
}

TEST_F(FileSystemReachTest, PickedFolderWithEverythingBeneathItAdmitsLaterFiles) {
  const auto reach = make_reach();
  ASSERT_TRUE(reach->allow_directory(at("outside/dir"), DirectoryReach::Everything));
  expect_admitted(*reach, "outside/dir/sub/y.txt");
  // Admission is judged at each check, so files created after the pick are covered too.
  fs::create_directories(m_root / "outside/dir/sub/later");
  shell::testing::write_file(m_root / "outside/dir/sub/later/chapter.txt", "new");
  expect_admitted(*reach, "outside/dir/sub/later/chapter.txt");
  expect_refused(*reach, "outside/dir/../a.txt");
  // "dirt" starts with the same letters as "dir" but is not beneath it.
  expect_refused(*reach, "outside/dirt");
}

TEST_F(FileSystemReachTest, PickedFolderWithAGlobCharacterAdmitsOnlyItself) {
  const auto reach = make_reach();
  // The "*" in the picked name is taken literally, so it does not stand for the "s" in "novels".
  ASSERT_TRUE(reach->allow_directory(at("outside/novel*"), DirectoryReach::Everything));
  expect_admitted(*reach, "outside/novel*/a.txt");
  expect_refused(*reach, "outside/novels/a.txt");
  expect_refused(*reach, "outside/novels");
}

TEST_F(FileSystemReachTest, PickedLinkAdmitsWhereItLeads) {
  const auto reach = make_reach();
  // Picks are recorded by real location: to-home/sub becomes home/sub and escape/b.txt becomes
  // outside/b.txt.
  ASSERT_TRUE(reach->allow_directory(at("outside/to-home/sub"), DirectoryReach::Everything));
  ASSERT_TRUE(reach->allow_file(at("home/escape/b.txt")));
  expect_admitted(*reach, "outside/b.txt");
  // to-home leads to <root>/home, so ".." climbs to <root> and a.txt there was never picked.
  expect_refused(*reach, "outside/to-home/../a.txt");
}

TEST_F(FileSystemReachTest, HomeFolderGivenThroughALinkIsJudgedByItsRealLocation) {
  // home-link resolves to home, so paths under either spelling are admitted.
  const auto reach = make_reach(at("home-link"));
  expect_admitted(*reach, "home/notes.txt");
  expect_admitted(*reach, "home-link/notes.txt");
  expect_refused(*reach, "outside/a.txt");
}

TEST_F(FileSystemReachTest, DenyValuesWinOverEveryAllowValue) {
  const auto reach = make_reach({}, {{{"path", "$HOME/.hidden/**"}}});
  expect_refused(*reach, "home/.hidden/x");
  // The pick succeeds, but the deny value still refuses the file.
  ASSERT_TRUE(reach->allow_file(at("home/.hidden/x")));
  expect_refused(*reach, "home/.hidden/x");
  expect_admitted(*reach, "home/notes.txt");
}

TEST_F(FileSystemReachTest, LeavesOutValuesOfUnknownFoldersAndRejectsMalformedOnes) {
  // With no base folders, values that use folder variables are dropped, so creation succeeds yet
  // home admits nothing.
  const BaseFolders no_folders{};
  auto without_folders = FileSystemReach::create(
      ScopeSet{{{{"path", "$HOME/**"}}, {{"path", "$APPDATA/**"}}}, {}}, no_folders);
  ASSERT_TRUE(without_folders) << without_folders.error().message;
  EXPECT_FALSE(without_folders.value()->check(at("home/notes.txt")));

  // A value without a "path" key, a bare string, and a path with an unclosed bracket each make
  // creation fail.
  for (const auto& value : {nlohmann::json{{"url", "https://*"}}, nlohmann::json("$HOME"),
                            nlohmann::json{{"path", "/tmp/[open"}}}) {
    auto reach = FileSystemReach::create(ScopeSet{{value}, {}}, no_folders);
    EXPECT_FALSE(reach) << value.dump();
  }
}

// Returns 0 when the descriptor cannot be examined.
ino_t inode_of(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
}

ino_t inode_of(const fs::path& path) {
  struct stat info {};
  // lstat does not follow a last-part link, so a link compares by its own inode.
  return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(FileSystemReachTest, HoldsTheFolderAndTheEntryThatWereJudged) {
  const auto reach = make_reach();
  const auto held = reach->hold(at("home/inner/./deeper/file.txt"));
  ASSERT_TRUE(held) << held.error().message;
  // shown keeps the text as given, location the resolved path, and leaf the last name.
  EXPECT_EQ(held.value().shown, at("home/inner/./deeper/file.txt"));
  EXPECT_EQ(held.value().location, at("home/sub/deeper/file.txt"));
  EXPECT_EQ(held.value().leaf, "file.txt");
  // Same inode means the held descriptors refer to the very folder and file that were judged.
  EXPECT_EQ(inode_of(held.value().folder.get()), inode_of(m_root / "home/sub/deeper"));
  EXPECT_EQ(inode_of(held.value().leaf_handle.get()),
            inode_of(m_root / "home/sub/deeper/file.txt"));

  const auto missing = reach->hold(at("home/sub/new/folder/file.txt"));
  ASSERT_TRUE(missing) << missing.error().message;
  // The folder does not exist, yet hold succeeds and keeps the errno of the failed open in
  // folder_error.
  EXPECT_FALSE(missing.value().folder);
  EXPECT_EQ(missing.value().folder_error, ENOENT);
}

// What was judged is what is opened, though the folder is swapped for a link to elsewhere between
// the two.
TEST_F(FileSystemReachTest, AFolderSwappedForALinkAfterTheCheckIsNotFollowed) {
  const auto reach = make_reach();
  shell::testing::write_file(m_root / "outside/dir/file.txt", "outside");
  shell::testing::write_file(m_root / "home/sub/file.txt", "inside");
  const auto held = reach->hold(at("home/sub/file.txt"));
  ASSERT_TRUE(held) << held.error().message;
  // After the hold, home/sub becomes a link to outside/dir, which holds a file of the same name.
  fs::rename(m_root / "home/sub", m_root / "home/sub-moved");
  fs::create_directory_symlink(m_root / "outside/dir", m_root / "home/sub");

  const UniqueFd file(held.value().open_leaf(O_RDONLY));
  ASSERT_TRUE(file) << std::strerror(errno);
  // Zeroed and read at most 15 bytes, so the text stays terminated for the string compare.
  char text[16] = {};
  ASSERT_GT(::read(file.get(), text, sizeof text - 1), 0);
  // The open went through the held folder, so it reads the file from the original home/sub, not
  // outside.
  EXPECT_STREQ(text, "inside");
}

TEST_F(FileSystemReachTest, AnEntrySwappedForALinkAfterTheCheckIsRefusedAtTheOpen) {
  const auto reach = make_reach();
  const auto held = reach->hold(at("home/notes.txt"));
  ASSERT_TRUE(held) << held.error().message;
  fs::remove(m_root / "home/notes.txt");
  fs::create_symlink(m_root / "outside/a.txt", m_root / "home/notes.txt");
  // open_leaf does not follow a link at the leaf: it fails with ELOOP.
  EXPECT_EQ(held.value().open_leaf(O_RDONLY), -1);
  EXPECT_EQ(errno, ELOOP);
}

struct UserFolderCase {
  std::string name;
  std::string folder;  // the documents folder, relative to the temporary tree
  std::string probe;   // a path beneath it, relative to the temporary tree
  bool admitted;
  friend void PrintTo(const UserFolderCase& c, std::ostream* os) { *os << c.name; }
};

class UserFolder : public FileSystemReachTest,
                   public ::testing::WithParamInterface<UserFolderCase> {};

// The documents folder comes from the user-dirs file, which a page may rewrite: only a folder in
// the home folder widens the reach.
TEST_P(UserFolder, IsAdmittedOnlyInsideTheHomeFolder) {
  const UserFolderCase& c = GetParam();
  const BaseFolders folders{at("home"), at(c.folder), std::nullopt, std::nullopt};
  // Only $DOCUMENT values are given, so admission depends on the documents folder alone.
  auto reach = FileSystemReach::create(
      ScopeSet{{{{"path", "$DOCUMENT"}}, {{"path", "$DOCUMENT/**"}}}, {}}, folders);
  ASSERT_TRUE(reach) << reach.error().message;
  EXPECT_EQ(static_cast<bool>(reach.value()->check(at(c.probe))), c.admitted);
}

INSTANTIATE_TEST_SUITE_P(
    FileSystemReach, UserFolder,
    ::testing::Values(
        UserFolderCase{"InsideHome", "home/Documents", "home/Documents/draft.txt", true},
        UserFolderCase{"TheHomeFolderItself", "home", "home/notes.txt", true},
        UserFolderCase{"OutsideHome", "outside/dir", "outside/dir/x.txt", false},
        UserFolderCase{"ClimbingOutOfHome", "home/../outside/dir", "outside/dir/x.txt", false},
        UserFolderCase{"ALinkInHomeLeadingOut", "home/escape/dir", "outside/dir/x.txt", false},
        UserFolderCase{"ANameThatOnlyStartsLikeHome", "home2", "home2/x.txt", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace shell
