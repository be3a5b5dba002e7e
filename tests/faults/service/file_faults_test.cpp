// What the file-system service answers when the disk refuses a read or a write, and what it
// leaves behind: the old file byte for byte, or no file at all, and never a temporary file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>

#include "shell/core/acl/path_resolution.h"
#include "shell/core/services/fs/safe_write.h"
#include "shell/core/unique_fd.h"
#include "tests/faults/service/restricted_process.h"
#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOldText = "第一章 古い原稿\nthe text that must survive\n";

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A hard-linked file is written in place, any other through a replacement file.
enum class Target { ExistingFile, HardLinkedFile, NewFile };
enum class Fault { FileSizeLimit, ReadOnlyFolder, ReadOnlyFile };

struct WriteFaultCase {
  std::string name;
  Target target;
  Fault fault;
  std::string expected;  // the answer, with {} for the path
  // The old file's size past kOldText; a file in place larger than the new text is written over
  // from its start, with no new end to reserve first.
  std::size_t old_size = 0;
  friend void PrintTo(const WriteFaultCase& c, std::ostream* os) { *os << c.name; }
};

std::string with_path(const std::string& text, const fs::path& path) {
  std::string filled = text;
  filled.replace(filled.find("{}"), 2, path.string());
  return filled;
}

class WriteFault : public ::testing::TestWithParam<WriteFaultCase> {};

TEST_P(WriteFault, IsAnsweredWithTheSystemsReasonAndLeavesTheFolderAsItWas) {
  const WriteFaultCase& c = GetParam();
  // Taken before the shell starts, so that its worker threads are bound too.
  PermissionBitsBind bind;
  auto harness = std::make_unique<ShellHarness>();
  const fs::path folder = harness->home() / "novel";
  const fs::path target = folder / "chapter.txt";
  fs::create_directory(folder);
  const std::string old_text =
      c.old_size == 0 ? std::string(kOldText) : std::string(c.old_size, 'o');
  if (c.target != Target::NewFile) {
    write_file(target, old_text);
  }
  if (c.target == Target::HardLinkedFile) {
    fs::create_hard_link(target, folder / "other-name.txt");
  }
  if (c.fault == Fault::ReadOnlyFolder) {
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  }
  if (c.fault == Fault::ReadOnlyFile) {
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  }
  const std::vector<std::string> before = names_in(folder);

  // Far more than the file-size limit lets through.
  const std::string new_text(256 * 1024, 'n');
  std::optional<SchemeResponse> response;
  std::shared_ptr<RecordedAnswer> answer;
  {
    std::optional<FileSizeLimit> limit;
    if (c.fault == Fault::FileSizeLimit) {
      limit.emplace(4096);
    }
    answer = harness->call("plugin:fs|write_text_file", Bytes(new_text.begin(), new_text.end()),
                           path_header(target));
    response = answer->wait();
  }
  ASSERT_TRUE(response) << "the write was never answered";
  EXPECT_EQ(response->status, 400);
  EXPECT_EQ(answer_text(*answer), with_path(c.expected, target));
  EXPECT_EQ(answer->answers(), 1u);

  EXPECT_EQ(names_in(folder), before) << "a temporary file was left behind, or a file created";
  if (c.target != Target::NewFile) {
    // Compared whole, not printed: the new text is large.
    EXPECT_TRUE(read_file(target) == old_text) << "the old file was changed";
  }
  if (c.fault == Fault::ReadOnlyFile) {
    EXPECT_EQ(mode_of(target), 0444u);
  }

  ::chmod(folder.c_str(), 0755);
  bind.restore();
  harness.reset();
}

const std::string kDenied =
    "failed to open file at path: {} with error: Permission denied (os error 13)";
const std::string kTooLarge =
    "failed to write bytes to file at path: {} with error: File too large (os error 27)";

INSTANTIATE_TEST_SUITE_P(
    Faults, WriteFault,
    ::testing::Values(
        WriteFaultCase{"FileSizeLimitOnANewFile", Target::NewFile, Fault::FileSizeLimit, kTooLarge},
        WriteFaultCase{"FileSizeLimitOverAnExistingFile", Target::ExistingFile,
                       Fault::FileSizeLimit, kTooLarge},
        WriteFaultCase{"FileSizeLimitOverAFileWrittenInPlace", Target::HardLinkedFile,
                       Fault::FileSizeLimit, kTooLarge},
        WriteFaultCase{"FileSizeLimitOverALargerFileWrittenInPlace", Target::HardLinkedFile,
                       Fault::FileSizeLimit, kTooLarge, 512 * 1024},
        WriteFaultCase{"ReadOnlyFolderForANewFile", Target::NewFile, Fault::ReadOnlyFolder,
                       kDenied},
        WriteFaultCase{"ReadOnlyFileInAWritableFolder", Target::ExistingFile, Fault::ReadOnlyFile,
                       kDenied}),
    [](const auto& info) { return info.param.name; });

// A save on a full disk, run in a child with a mount namespace of its own, where a small tmpfs is
// mounted and filled: the mount goes away with the child, however it ends. Answers the save's
// result, whether the old file is whole, and the names in its folder, a line each; or
// "skip: {reason}".
std::string save_on_a_full_disk(const fs::path& mount_point, bool in_place) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("skip: no mount namespace of its own: ") + std::strerror(errno);
  }
  if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=1m") != 0) {
    return std::string("skip: cannot mount a tmpfs: ") + std::strerror(errno);
  }
  const fs::path folder = mount_point / "novel";
  fs::create_directory(folder);
  const fs::path target = folder / "chapter.txt";
  write_file(target, kOldText);
  if (in_place) {
    fs::create_hard_link(target, folder / "second-name.txt");
  }
  {
    const UniqueFd filler(::open((mount_point / "filler").c_str(), O_WRONLY | O_CREAT, 0600));
    const std::string chunk(64 * 1024, 'f');
    while (::write(filler.get(), chunk.data(), chunk.size()) > 0) {
    }
  }
  auto held = hold_real_location(target.string());
  if (!held) {
    return held.error().message;
  }
  held.value().shown = target.string();
  const std::string new_text(256 * 1024, 'n');
  const auto saved = write_file_replacing(
      held.value(), {reinterpret_cast<const std::uint8_t*>(new_text.data()), new_text.size()});
  std::string report = saved ? "saved" : saved.error().message;
  report += read_file(target) == kOldText ? "\nold file whole\n" : "\nold file changed\n";
  for (const auto& name : names_in(folder)) {
    report += name + " ";
  }
  return report;
}

struct FullDiskCase {
  std::string name;
  bool in_place;
  friend void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, FailsTheSaveAndLeavesTheOldFileByteForByteAndNothingElse) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "mounting a small file system to fill needs root";
  }
  const FullDiskCase& c = GetParam();
  TemporaryFolder mount_point;
  const ChildReport child =
      run_in_child([&] { return save_on_a_full_disk(mount_point.path(), c.in_place); });
  const std::string& report = child.text;
  ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << report;
  if (report.starts_with("skip: ")) {
    GTEST_SKIP() << report.substr(6);
  }
  const fs::path target = mount_point.path() / "novel" / "chapter.txt";
  EXPECT_EQ(report, "failed to write bytes to file at path: " + target.string() +
                        " with error: No space left on device (os error 28)\nold file whole\n" +
                        (c.in_place ? "chapter.txt second-name.txt " : "chapter.txt "));
}

INSTANTIATE_TEST_SUITE_P(Faults, FullDisk,
                         ::testing::Values(FullDiskCase{"ReplacingTheFile", false},
                                           FullDiskCase{"OverwritingItInPlace", true}),
                         [](const auto& info) { return info.param.name; });

// A manuscript that turned into something that cannot be read since it was listed.
enum class Unreadable { NoPermission, Pipe };

struct ReadFaultCase {
  std::string name;
  Unreadable kind;
  std::string expected;
  friend void PrintTo(const ReadFaultCase& c, std::ostream* os) { *os << c.name; }
};

class ReadFault : public ::testing::TestWithParam<ReadFaultCase> {};

TEST_P(ReadFault, IsAnsweredAtOnceAndChangesNothing) {
  const ReadFaultCase& c = GetParam();
  PermissionBitsBind bind;
  auto harness = std::make_unique<ShellHarness>();
  const fs::path manuscript = harness->home() / "chapter.txt";
  if (c.kind == Unreadable::NoPermission) {
    write_file(manuscript, kOldText);
    ASSERT_EQ(::chmod(manuscript.c_str(), 0), 0);
  } else {
    ASSERT_EQ(::mkfifo(manuscript.c_str(), 0644), 0);
  }

  const auto answer =
      harness->call("plugin:fs|read_text_file", Json{{"path", manuscript.string()}});
  const auto response = answer->wait();
  // A read still waiting on the pipe is let go, so that a failure here cannot hang the test.
  if (c.kind == Unreadable::Pipe) {
    ::close(::open(manuscript.c_str(), O_RDWR | O_NONBLOCK));
  }
  ASSERT_TRUE(response) << "the read was never answered";
  EXPECT_EQ(response->status, 400);
  EXPECT_EQ(answer_text(*answer), with_path(c.expected, manuscript));

  bind.restore();
  if (c.kind == Unreadable::NoPermission) {
    EXPECT_EQ(read_file(manuscript), kOldText);
  }
  harness.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReadFault,
    ::testing::Values(
        ReadFaultCase{"NoReadPermission", Unreadable::NoPermission,
                      "failed to open file at path: {} with error: Permission denied (os error "
                      "13)"},
        ReadFaultCase{"APipeInPlaceOfTheFile", Unreadable::Pipe,
                      "failed to read file as text at path: {} with error: not a regular file"}),
    [](const auto& info) { return info.param.name; });

TEST(WriteFault, APipeWithoutAReaderIsAnsweredAtOnce) {
  ShellHarness harness;
  const fs::path pipe = harness.home() / "chapter.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const auto answer = harness.call("plugin:fs|write_text_file", Bytes{'x'}, path_header(pipe));
  const auto response = answer->wait();
  ::close(::open(pipe.c_str(), O_RDWR | O_NONBLOCK));
  ASSERT_TRUE(response) << "the write was never answered";
  EXPECT_EQ(answer_text(*answer), "failed to open file at path: " + pipe.string() +
                                      " with error: No such device or address (os error 6)");
  EXPECT_EQ(names_in(harness.home()), std::vector<std::string>{"chapter.txt"});
}

}  // namespace
}  // namespace shell::testing
