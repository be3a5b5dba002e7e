/*
 * Builds the Io errors that name a file by its shown path, and writes a whole buffer to a
 * descriptor. write_all keeps calling the system until every byte is accepted, resending the rest
 * after each partial write.
 */
#include "shell/core/services/fs/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "shell/core/text/concat.h"
#include "shell/core/text/os_error.h"

namespace shell {

Error open_failure(std::string_view shown, int code) {
  return Error{ErrorKind::Io, concat("failed to open file at path: ", shown,
                                     " with error: ", os_error_text(code))};
}

Error write_failure(std::string_view shown, std::string_view reason) {
  return Error{ErrorKind::Io,
               concat("failed to write bytes to file at path: ", shown, " with error: ", reason)};
}

Error write_failure(std::string_view shown, int code) {
  return write_failure(shown, os_error_text(code));
}

Result<void> write_all(int fd, std::span<const std::uint8_t> bytes, std::string_view shown,
                       std::optional<off_t> at) {
  while (!bytes.empty()) {
    // With `at`, pwrite leaves the descriptor's own offset alone, so the loop moves `at` forward
    // itself.
    const ssize_t count = at ? ::pwrite(fd, bytes.data(), bytes.size(), *at)
                             : ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      // An interrupted call wrote nothing, so the same bytes are sent again.
      if (errno == EINTR) {
        continue;
      }
      return write_failure(shown, errno);
    }
    if (count == 0) {
      return write_failure(shown, "failed to write whole buffer");
    }
    // A write that takes 3 of 10 bytes leaves the last 7 for the next pass.
    bytes = bytes.subspan(static_cast<std::size_t>(count));
    if (at) {
      *at += count;
    }
  }
  return {};
}

}  // namespace shell
