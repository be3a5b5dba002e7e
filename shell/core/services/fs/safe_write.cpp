#include "shell/core/services/fs/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "shell/core/services/fs/file_attributes.h"
#include "shell/core/services/fs/in_place_write.h"
#include "shell/core/services/fs/replacement_file.h"
#include "shell/core/services/fs/write_all.h"
#include "shell/core/text/concat.h"
#include "shell/core/text/os_error.h"
#include "shell/core/unique_fd.h"

namespace shell {

namespace {

// The existing file a replacement must be like.
struct KeptFile {
  int fd;
  const struct stat& info;
};

// Errors that say the folder takes no new file, while the file itself may still be written.
bool folder_takes_no_new_file(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

void flush_folder(int folder) {
  // The new content is in place already: a folder that cannot be flushed does not turn a
  // finished save into a failure.
  if (const UniqueFd listed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); listed) {
    ::fsync(listed.get());
  }
}

// Writes `bytes` into a new file and gives it the name of `path`. Nothing when `kept` cannot be
// carried over to a new file, so that the old file must be written in place.
std::optional<Result<void>> save_as_new_file(const HeldPath& path,
                                             std::span<const std::uint8_t> bytes,
                                             std::optional<KeptFile> kept) {
  // An existing file's own bits are set once the file is ours.
  const mode_t mode = kept ? S_IRUSR | S_IWUSR : 0666;
  for (const auto kind : {ReplacementFile::Kind::Unnamed, ReplacementFile::Kind::Named}) {
    int error = 0;
    auto file = ReplacementFile::create(path.folder.get(), path.leaf, kind, mode, error);
    if (!file) {
      if (kind == ReplacementFile::Kind::Unnamed && unnamed_files_unsupported(error)) {
        continue;
      }
      if (kept && folder_takes_no_new_file(error)) {
        return std::nullopt;
      }
      return open_failure(path.shown, error);
    }
    if (kept && carry_over_attributes(kept->fd, file->fd(), kept->info) != 0) {
      return std::nullopt;
    }
    if (auto written = write_all(file->fd(), bytes, path.shown); !written) {
      return written;
    }
    if (::fsync(file->fd()) != 0) {
      return write_failure(path.shown, errno);
    }
    error = file->take_name(kept.has_value());
    // No unnamed file could be linked (no /proc): once more with a named one.
    if (error == ENOENT && kind == ReplacementFile::Kind::Unnamed) {
      continue;
    }
    if (kept && folder_takes_no_new_file(error)) {
      return std::nullopt;
    }
    if (error != 0) {
      return write_failure(path.shown, error);
    }
    flush_folder(path.folder.get());
    remove_abandoned_replacements(path.folder.get(), path.leaf);
    return Result<void>{};
  }
  return open_failure(path.shown, EOPNOTSUPP);
}

// A special file has no content to protect and cannot be replaced without changing what it is.
Result<void> write_to_special_file(UniqueFd file, std::span<const std::uint8_t> bytes,
                                   std::string_view shown) {
  if (auto written = write_all(file.get(), bytes, shown); !written) {
    return written;
  }
  if (file.close() != 0) {
    return write_failure(shown, errno);
  }
  return {};
}

}  // namespace

Result<void> write_file_replacing(const HeldPath& path, std::span<const std::uint8_t> bytes) {
  // Without O_NONBLOCK, opening a pipe would wait for a reader, for ever if none comes. Opening
  // for writing also tells whether the file may be written at all: a read-only manuscript must
  // stay as it is, even where its folder would take a replacement.
  UniqueFd target(path.open_leaf(O_WRONLY | O_NONBLOCK));
  if (!target) {
    if (errno != ENOENT || !path.folder) {
      return open_failure(path.shown, errno);
    }
    // With no file to keep, there is always an answer.
    return *save_as_new_file(path, bytes, std::nullopt);
  }
  struct stat info {};
  if (const int flags = ::fcntl(target.get(), F_GETFL);
      flags < 0 || ::fcntl(target.get(), F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      ::fstat(target.get(), &info) != 0) {
    return open_failure(path.shown, errno);
  }
  if (!S_ISREG(info.st_mode)) {
    return write_to_special_file(std::move(target), bytes, path.shown);
  }
  if (info.st_nlink == 1) {
    if (auto replaced = save_as_new_file(path, bytes, KeptFile{target.get(), info})) {
      return *replaced;
    }
  }
  return overwrite_in_place(target.get(), info.st_size, bytes, path.shown);
}

}  // namespace shell
