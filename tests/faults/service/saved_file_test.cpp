// What a save keeps of the file it overwrites: everything but its content. A file that cannot be
// replaced by a new one without losing something (a folder that takes no new file, a second
// name, an owner the saver cannot give a file) is overwritten in place; the others are replaced.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "tests/faults/service/restricted_process.h"
#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOldText = "第一章 古い原稿\n";
const std::string kNewText = "第一章 新しい原稿\n書き足した一行\n";
constexpr uid_t kOtherOwner = 4242;
constexpr gid_t kOtherGroup = 4343;

// Uses lstat, so on a symbolic link it reports the link itself; a failure is recorded as a test
// failure and a zeroed stat is returned.
struct stat status_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Sets or clears the immutable flag; false where the file system or the process cannot.
bool set_immutable(const fs::path& path, bool immutable) {
  // Opened with O_DIRECTORY, so this works on folders only; a failed open or either failed ioctl
  // gives false, and the descriptor is closed on every path.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // The flags are read first and only the immutable bit is changed, so the folder's other flags
    // are written back as they were.
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  if (fd >= 0) {
    ::close(fd);
  }
  return done;
}

enum class Kept {
  ReadOnlyFolder,
  ImmutableFolder,
  SecondName,
  OwnerAndGroup,
  OwnerAndGroupThatTheSaverCannotGive,
  ModeAndAttribute,
  SetGroupIdBit,
  SymbolicLink,
};

// PrintTo prints only the name, so gtest's messages show the case name instead of the struct's
// bytes.
struct SaveCase {
  std::string name;
  Kept kept;
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

class SavedFile : public ::testing::TestWithParam<SaveCase> {
 protected:
  // Gives the folder back its flag and mode so the temporary folder can be removed; m_folder is
  // empty when the test skipped before setting it, and clearing a flag that was never set only
  // makes set_immutable return false.
  void TearDown() override {
    if (m_folder.empty()) {
      return;
    }
    set_immutable(m_folder, false);
    ::chmod(m_folder.c_str(), 0755);
  }

  fs::path m_folder;
};

TEST_P(SavedFile, GetsTheNewContentAndKeepsEverythingElse) {
  const SaveCase& c = GetParam();
  // These cases mark a folder immutable or chown a file to another owner, both of which take root.
  const bool needs_root = c.kept == Kept::ImmutableFolder || c.kept == Kept::OwnerAndGroup ||
                          c.kept == Kept::OwnerAndGroupThatTheSaverCannotGive;
  if (needs_root && ::geteuid() != 0) {
    GTEST_SKIP() << "marking a folder immutable or giving a file to another user needs root";
  }
  // Taken before the shell starts, so that its worker threads are bound too.
  std::optional<DroppedCapabilities> bind;
  // At most one of the two drops applies per case; the others leave bind empty.
  if (c.kept == Kept::ReadOnlyFolder) {
    bind.emplace(DroppedCapabilities::kPermissionBits);
  }
  if (c.kept == Kept::OwnerAndGroupThatTheSaverCannotGive) {
    bind.emplace(DroppedCapabilities::kChangingOwners);
  }
  // Made after the drop so the threads the shell starts inherit the reduced effective set.
  auto harness = std::make_unique<ShellHarness>();
  // The shell's threads stay bound; this one gets its rights back to lay out the files.
  if (bind) {
    bind->restore();
  }
  // Set before any change to the folder, so TearDown undoes the read-only mode or immutable flag
  // even when an assertion below ends the test.
  m_folder = harness->home() / "novel";
  // The real subfolder holds the second name or the link target and is listed on its own, so a
  // leftover file there is caught too.
  fs::create_directories(m_folder / "real");
  const fs::path file = m_folder / "chapter.txt";
  write_file(file, kOldText);
  fs::path saved = file;
  switch (c.kept) {
    case Kept::ReadOnlyFolder:
      // With permission bits binding the shell's threads, the saver cannot create a file in a 0555
      // folder; this thread has its rights back to chmod it.
      ASSERT_EQ(::chmod(m_folder.c_str(), 0555), 0);
      break;
    case Kept::ImmutableFolder:
      if (!set_immutable(m_folder, true)) {
        GTEST_SKIP() << "the temporary folder's file system has no immutable flag";
      }
      break;
    case Kept::SecondName:
      // Gives the file a link count of 2, which a replacing save would break by leaving the second
      // name on the old content.
      fs::create_hard_link(file, m_folder / "real" / "second-name.txt");
      break;
    case Kept::OwnerAndGroup:
    case Kept::OwnerAndGroupThatTheSaverCannotGive:
      // The mode is set after the owner, so the later check compares against 0664 whatever chown
      // did to the mode bits.
      ASSERT_EQ(::chown(file.c_str(), kOtherOwner, kOtherGroup), 0);
      ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
      break;
    case Kept::ModeAndAttribute:
      ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
      // The value is 4 bytes with no terminator; the case is skipped where the file system keeps
      // no user attributes.
      if (::setxattr(file.c_str(), "user.daziv.note", "keep", 4, 0) != 0) {
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
      }
      break;
    case Kept::SetGroupIdBit:
      ASSERT_EQ(::chmod(file.c_str(), 02664), 0);
      // Confirms the bit was set, since chmod silently clears the set-group-ID bit when the caller
      // is neither privileged nor in the file's group.
      ASSERT_EQ(status_of(file).st_mode & 07777, 02664u);
      break;
    case Kept::SymbolicLink:
      // The file moves into real/ and chapter.txt becomes a relative link to it, so the save goes
      // through the link's name.
      fs::rename(file, m_folder / "real" / "chapter.txt");
      fs::create_symlink("real/chapter.txt", file);
      break;
  }
  // Snapshots of both folders, compared after the save to catch a temporary file left behind.
  const std::vector<std::string> names = names_in(m_folder);
  const std::vector<std::string> real_names = names_in(m_folder / "real");
  // For the link case, the target's status is taken, because lstat on chapter.txt would describe
  // the link.
  const struct stat before =
      status_of(c.kept == Kept::SymbolicLink ? m_folder / "real/chapter.txt" : file);

  const auto answer = harness->call("plugin:fs|write_text_file",
                                    Bytes(kNewText.begin(), kNewText.end()), path_header(saved));
  EXPECT_EQ(answer->wait()->status, 200) << answer_text(*answer);
  EXPECT_EQ(read_file(saved), kNewText);
  EXPECT_EQ(names_in(m_folder), names) << "a file was left behind";
  EXPECT_EQ(names_in(m_folder / "real"), real_names) << "a file was left behind";

  switch (c.kept) {
    case Kept::ReadOnlyFolder:
    case Kept::ImmutableFolder:
      // The same inode number shows the old file was overwritten in place and not replaced.
      EXPECT_EQ(status_of(file).st_ino, before.st_ino) << "written in place";
      break;
    case Kept::SecondName:
      EXPECT_EQ(read_file(m_folder / "real" / "second-name.txt"), kNewText);
      EXPECT_EQ(status_of(file).st_ino, before.st_ino);
      // Both names still share one inode, and the read of the second name above shows it got the
      // new content.
      EXPECT_EQ(status_of(file).st_nlink, 2u);
      break;
    // The in-place check is added, then the case falls into the owner, group and mode checks
    // shared with the replaceable case.
    case Kept::OwnerAndGroupThatTheSaverCannotGive:
      EXPECT_EQ(status_of(file).st_ino, before.st_ino) << "written in place";
      [[fallthrough]];
    case Kept::OwnerAndGroup:
      EXPECT_EQ(status_of(file).st_uid, kOtherOwner);
      EXPECT_EQ(status_of(file).st_gid, kOtherGroup);
      EXPECT_EQ(status_of(file).st_mode & 07777, 0664u);
      break;
    case Kept::ModeAndAttribute: {
      EXPECT_EQ(status_of(file).st_mode & 07777, 0640u);
      char value[16] = {};
      EXPECT_EQ(::getxattr(file.c_str(), "user.daziv.note", value, sizeof value), 4);
      EXPECT_STREQ(value, "keep");
      break;
    }
    case Kept::SetGroupIdBit:
      // Here the file is replaced by a new inode, yet the set-group-ID bit must still be on it.
      EXPECT_NE(status_of(file).st_ino, before.st_ino) << "replaced by a new file";
      EXPECT_EQ(status_of(file).st_mode & 07777, 02664u);
      break;
    case Kept::SymbolicLink:
      // The link must stay a link with the same relative target text, while the target got the new
      // content.
      EXPECT_TRUE(fs::is_symlink(file));
      EXPECT_EQ(fs::read_symlink(file), "real/chapter.txt");
      break;
  }
  harness.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SavedFile,
    ::testing::Values(SaveCase{"AWritableFileInAReadOnlyFolder", Kept::ReadOnlyFolder},
                      SaveCase{"AWritableFileInAnImmutableFolder", Kept::ImmutableFolder},
                      SaveCase{"BothNamesOfAHardLinkedFile", Kept::SecondName},
                      SaveCase{"AnotherUsersOwnerAndGroup", Kept::OwnerAndGroup},
                      SaveCase{"AnOwnerAndGroupTheSaverCannotGive",
                               Kept::OwnerAndGroupThatTheSaverCannotGive},
                      SaveCase{"TheModeAndAUserAttribute", Kept::ModeAndAttribute},
                      SaveCase{"TheSetGroupIdBit", Kept::SetGroupIdBit},
                      SaveCase{"ASymbolicLinkAndItsTarget", Kept::SymbolicLink}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace shell::testing
