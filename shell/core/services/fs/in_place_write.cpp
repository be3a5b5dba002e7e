#include "shell/core/services/fs/in_place_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "shell/core/services/fs/write_all.h"

namespace shell {

Result<void> overwrite_in_place(int fd, off_t old_size, std::span<const std::uint8_t> bytes,
                                std::string_view shown) {
  const auto new_size = static_cast<off_t>(bytes.size());
  if (new_size > old_size) {
    // Where the file system cannot reserve space, this writes zeros past the old end instead;
    // either way a failure leaves the old content, and the cut below the old length.
    int error = 0;
    do {
      error = ::posix_fallocate(fd, old_size, new_size - old_size);
    } while (error == EINTR);
    if (error != 0) {
      (void)!::ftruncate(fd, old_size);
      return write_failure(shown, error);
    }
  }
  if (auto written = write_all(fd, bytes, shown, off_t{0}); !written) {
    return written;
  }
  if (::ftruncate(fd, new_size) != 0 || ::fsync(fd) != 0) {
    return write_failure(shown, errno);
  }
  return {};
}

}  // namespace shell
