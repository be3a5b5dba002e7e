#include "shell/core/services/fs/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "shell/core/text/concat.h"
#include "shell/core/text/os_error.h"
#include "shell/core/unique_fd.h"

namespace shell {

Result<Bytes> read_whole_file(const HeldPath& path, std::optional<std::uint64_t> largest) {
  const std::string_view shown = path.shown;
  // Without O_NONBLOCK, opening a pipe would wait for a writer, for ever if none comes.
  const UniqueFd file(path.open_leaf(O_RDONLY | O_NONBLOCK));
  if (!file) {
    return Error{ErrorKind::Io, concat("failed to open file at path: ", shown,
                                       " with error: ", os_error_text(errno))};
  }
  const auto failure = [shown](std::string_view reason, ErrorKind kind = ErrorKind::Io) {
    return Error{kind,
                 concat("failed to read file as text at path: ", shown, " with error: ", reason)};
  };
  const auto read_failure = [&failure](int code) { return failure(os_error_text(code)); };

  Bytes contents;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    return read_failure(errno);
  }
  // A pipe, a socket or a device holds no manuscript: its reads may wait or never end. A folder
  // goes on to fail its read as such.
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    return failure("not a regular file");
  }
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
  if (largest && size > *largest) {
    return failure(concat("the file is too large to open as text (", std::to_string(size),
                          " bytes; at most ", std::to_string(*largest), ")"),
                   ErrorKind::Refused);
  }
  contents.reserve(static_cast<std::size_t>(size));
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return read_failure(errno);
    }
    if (count == 0) {
      return contents;
    }
    contents.insert(contents.end(), chunk, chunk + count);
    if (largest && contents.size() > *largest) {
      return failure(concat("the file is too large to open as text (more than ",
                            std::to_string(*largest), " bytes)"),
                     ErrorKind::Refused);
    }
  }
}

}  // namespace shell
