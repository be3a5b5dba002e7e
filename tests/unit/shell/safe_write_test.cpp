/*
 * Tests write_file_replacing, which saves new bytes over a file reached through a held real
 * location. The old content must survive any failed or interrupted save. Each test builds files in
 * a TemporaryFolder, saves through the held helper, and checks the content, mode and links of the
 * result. It also checks the folder's listing, which must show no leftover replacement. Crash
 * cases use run_in_child with a small RLIMIT_FSIZE, either ignoring SIGXFSZ so the write returns
 * an error or keeping its default so the child dies mid-write. The last test drives
 * ReplacementFile directly.
 */
#include "shell/core/services/fs/safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "shell/core/acl/path_resolution.h"
#include "shell/core/services/fs/replacement_file.h"
#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// `path` held as the reach holds it, named in failures as `shown`.
HeldPath held(const fs::path& path, const fs::path& shown = {}) {
  auto walked = hold_real_location(path.string());
  EXPECT_TRUE(walked) << walked.error().message;
  HeldPath held_path = std::move(walked).value();
  // shown is the name quoted in error messages; by default it is the path itself.
  held_path.shown = (shown.empty() ? path : shown).string();
  return held_path;
}

Result<void> save(const fs::path& path, std::string_view text) {
  return write_file_replacing(held(path), bytes_of(text));
}

// The write runs in a child whose file-size limit is far below the new text, with the signal
// that limit raises ignored, so the system stops it part-way.
TEST(SafeWrite, AWriteThatFailsPartWayLeavesTheOldFileByteForByte) {
  TemporaryFolder folder;
  const fs::path target = folder.path() / "manuscript.txt";
  const std::string old_text = "the old manuscript, which must survive\n";
  write_file(target, old_text);
  // 64 KiB is sixteen times the 4096-byte limit set in the child, so the write must stop well
  // before it ends.
  const std::string new_text(64 * 1024, 'n');

  const ChildReport child = run_in_child([&] {
    // With SIGXFSZ ignored, crossing the limit makes the write fail with EFBIG instead of ending
    // the child, so the error message comes back as the child's text.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto written = save(target, new_text);
    return written ? std::string("ok") : written.error().message;
  });
  ASSERT_TRUE(WIFEXITED(child.status));
  const std::string& message = child.text;

  EXPECT_EQ(message, "failed to write bytes to file at path: " + target.string() +
                         " with error: File too large (os error 27)");
  // The old text, together with a folder holding only the target, shows that the partial
  // replacement was neither renamed over the target nor left behind.
  EXPECT_EQ(read_file(target), old_text);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"manuscript.txt"});
}

TEST(SafeWrite, AWriteThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
  TemporaryFolder folder;
  fs::create_directory(folder.path() / "real");
  const fs::path real = folder.path() / "real" / "chapter.txt";
  const fs::path link = folder.path() / "chapter.txt";
  write_file(real, "old");
  fs::create_symlink(real, link);

  ASSERT_TRUE(write_file_replacing(held(link), bytes_of("new")));
  EXPECT_TRUE(fs::is_symlink(link));
  // The link must still point to the same target while the file behind it now holds the new text.
  EXPECT_EQ(fs::read_symlink(link), real);
  EXPECT_EQ(read_file(link), "new");
  EXPECT_EQ(names_in(folder.path() / "real"), std::vector<std::string>{"chapter.txt"});
}

TEST(SafeWrite, TheFileKeepsItsPermissionBits) {
  TemporaryFolder folder;
  const fs::path target = folder.path() / "chapter.txt";
  write_file(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(save(target, "new"));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits of
  // st_mode.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(target), "new");
}

TEST(SafeWrite, ANewFileGetsTheModeOfAPlainCreate) {
  TemporaryFolder folder;
  const fs::path target = folder.path() / "new.txt";
  // A umask of 022 applied to a plain create's 0666 gives 0644; the old mask is restored before
  // any assertion can return early.
  const mode_t mask = ::umask(022);
  const bool written = static_cast<bool>(save(target, ""));
  ::umask(mask);
  ASSERT_TRUE(written);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(read_file(target), "");
}

TEST(SafeWrite, AFolderInTheWayIsAnOpenFailureAndStaysAsItWas) {
  TemporaryFolder folder;
  const fs::path target = folder.path() / "chapter.txt";
  fs::create_directory(target);
  auto written = save(target, "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "failed to open file at path: " + target.string() +
                                         " with error: Is a directory (os error 21)");
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"chapter.txt"});
}

// The save is killed part-way: the file-size limit's signal ends the child in the middle of
// writing the new content.
TEST(SafeWrite, ASaveKilledPartWayLeavesTheOldFileAndNothingElse) {
  TemporaryFolder folder;
  const fs::path target = folder.path() / "manuscript.txt";
  const std::string old_text = "the old manuscript\n";
  write_file(target, old_text);
  const ChildReport child = run_in_child([&] {
    // The default action of SIGXFSZ ends the child when the write crosses the limit; a core limit
    // of zero keeps that ending from leaving a core file.
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    (void)save(target, std::string(64 * 1024, 'n'));
    return std::string("not cut short");
  });
  ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGXFSZ) << child.text;
  EXPECT_EQ(read_file(target), old_text);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"manuscript.txt"});
}

// Named replacements as a save killed between naming its replacement and renaming it leaves
// them, or a save on a file system without unnamed files at any moment.
TEST(SafeWrite, ASuccessfulSaveRemovesReplacementsThatEarlierSavesOfTheFileLeft) {
  TemporaryFolder folder;
  const fs::path target = folder.path() / "chapter.txt";
  write_file(target, "old");
  // Of the four leftovers, only this one is expected to go: it belongs to chapter.txt, carries the
  // sixteen-hex-digit part and is not locked.
  write_file(folder.path() / ".chapter.txt.0123456789abcdef.saving", "an abandoned save");
  // Not of this file, or not of this program's making.
  write_file(folder.path() / ".other.txt.0123456789abcdef.saving", "an abandoned save");
  write_file(folder.path() / ".chapter.txt.saving", "an abandoned save");
  // Still held by a save under way.
  write_file(folder.path() / ".chapter.txt.fedcba9876543210.saving", "an abandoned save");
  const UniqueFd in_use(::open((folder.path() / ".chapter.txt.fedcba9876543210.saving").c_str(),
                               O_RDONLY | O_CLOEXEC));
  // An exclusive flock on this replacement stands for a save still under way; the cleanup must
  // leave it in place.
  ASSERT_EQ(::flock(in_use.get(), LOCK_EX), 0);

  ASSERT_TRUE(save(target, "new"));
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(names_in(folder.path()),
            (std::vector<std::string>{".chapter.txt.fedcba9876543210.saving", ".chapter.txt.saving",
                                      ".other.txt.0123456789abcdef.saving", "chapter.txt"}));
}

TEST(SafeWrite, ANamedReplacementThatIsNotUsedIsRemoved) {
  TemporaryFolder folder;
  const UniqueFd held_folder(::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  int error = 0;
  {
    // A Named replacement shows in the folder while it lives; leaving the block without take_name
    // removes it, so the listing goes from one name to none.
    auto file = ReplacementFile::create(held_folder.get(), "chapter.txt",
                                        ReplacementFile::Kind::Named, 0600, error);
    ASSERT_TRUE(file) << std::strerror(error);
    EXPECT_EQ(names_in(folder.path()).size(), 1u);
  }
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{});
  auto file = ReplacementFile::create(held_folder.get(), "chapter.txt",
                                      ReplacementFile::Kind::Named, 0600, error);
  ASSERT_TRUE(file) << std::strerror(error);
  // take_name gives the replacement the target's name and returns 0 on success, after which only
  // chapter.txt is listed.
  ASSERT_EQ(file->take_name(false), 0);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"chapter.txt"});
}

}  // namespace
}  // namespace shell::testing
