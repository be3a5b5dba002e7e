/*
 * Turns an errno value into text: the system's description followed by the code, or the same with
 * a coarse kind name taken from a fixed mapping.
 */
#include "shell/core/text/os_error.h"

#include <cerrno>
#include <cstring>

namespace shell {

namespace {

std::string system_description(int code) {
  // The result is copied into the returned string before `buffer` goes out of scope.
  char buffer[256];
  // The GNU strerror_r: returns the text, which may or may not live in `buffer`.
  return strerror_r(code, buffer, sizeof buffer);
}

}  // namespace

std::string os_error_text(int code) {
  return system_description(code) + " (os error " + std::to_string(code) + ")";
}

std::string_view os_error_kind(int code) {
  switch (code) {
    case ENOENT:
      return "not-found";
    case EACCES:
    // Some kinds cover two codes: EACCES and EPERM, EMFILE and ENFILE, ENOSYS and EOPNOTSUPP.
    case EPERM:
      return "permission-denied";
    case EEXIST:
      return "already-exists";
    case EAGAIN:
      return "would-block";
    case EINTR:
      return "interrupted";
    case EINVAL:
      return "invalid-input";
    case ENOMEM:
      return "out-of-memory";
    case ENOTDIR:
      return "not-a-directory";
    case EISDIR:
      return "is-a-directory";
    case ENOTEMPTY:
      return "directory-not-empty";
    case EROFS:
      return "read-only-file-system";
    case ENOSPC:
      return "storage-full";
    case EDQUOT:
      return "quota-exceeded";
    case EFBIG:
      return "file-too-large";
    case EBUSY:
      return "resource-busy";
    case ETXTBSY:
      return "executable-busy";
    case ELOOP:
      return "file-system-loop";
    case ENAMETOOLONG:
      return "name-too-long";
    case EMLINK:
      return "too-many-links";
    case EXDEV:
      return "crosses-devices";
    case EMFILE:
    case ENFILE:
      return "too-many-open-files";
    case EPIPE:
      return "broken-pipe";
    case ESPIPE:
      return "not-seekable";
    case ETIMEDOUT:
      return "timed-out";
    case EDEADLK:
      return "deadlock";
    case ENOSYS:
    case EOPNOTSUPP:
      return "unsupported";
    default:
      return "other";
  }
}

std::string os_error_debug_text(int code) {
  // Builds the same text as os_error_text, with the kind added inside the parentheses, so both
  // begin with the system's description.
  return system_description(code) + " (os error " + std::to_string(code) + ", kind " +
         std::string(os_error_kind(code)) + ")";
}

}  // namespace shell
