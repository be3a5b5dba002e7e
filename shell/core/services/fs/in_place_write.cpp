#include "shell/core/services/fs/in_place_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "shell/core/services/fs/write_all.h"

namespace shell {

namespace {

// Whether the file-size limit (ulimit -f) lets the process write a file of `size` bytes.
bool within_file_size_limit(off_t size) {
  rlimit limit{};
  return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         static_cast<rlim_t>(size) <= limit.rlim_cur;
}

}  // namespace

Result<void> overwrite_in_place(int fd, off_t old_size, std::span<const std::uint8_t> bytes,
                                std::string_view shown) {
  const auto new_size = static_cast<off_t>(bytes.size());
  // Written over from its start, the old content cannot be had back: a text the limit would cut
  // off partway is refused before anything is written.
  if (!within_file_size_limit(new_size)) {
    return write_failure(shown, EFBIG);
  }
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
