#include "shell/core/acl/open_in_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace shell {

namespace {

long call_openat2(int folder, const char* name, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  // openat2 refuses a mode where the flags create nothing.
  const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  how.mode = creates ? mode : 0;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return ::syscall(SYS_openat2, folder, name, &how, sizeof how);
}

// Asked once: an older kernel has no openat2, and some sandboxes refuse the call as a whole.
bool openat2_available() {
  static const bool available = [] {
    const long fd = call_openat2(AT_FDCWD, "/", O_PATH | O_CLOEXEC, 0);
    if (fd < 0) {
      return false;
    }
    ::close(static_cast<int>(fd));
    return true;
  }();
  return available;
}

}  // namespace

int open_in_folder(int folder, const char* name, int flags, mode_t mode) {
  flags |= O_NOFOLLOW | O_CLOEXEC;
  for (;;) {
    const long fd = openat2_available() ? call_openat2(folder, name, flags, mode)
                                        : ::openat(folder, name, flags, mode);
    if (fd >= 0 || errno != EINTR) {
      return static_cast<int>(fd);
    }
  }
}

}  // namespace shell
