#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace shell::testing {

// Makes permission bits bind this thread and the threads it starts from now on, also when the
// tests run as root: the thread gives up the two capabilities that let root read, write and
// search past them. Without them root is an ordinary owner. Given back by restore() or at the
// end of the scope. As an ordinary user there is nothing to give up.
class PermissionBitsBind {
 public:
  PermissionBitsBind();
  ~PermissionBitsBind();
  PermissionBitsBind(const PermissionBitsBind&) = delete;
  PermissionBitsBind& operator=(const PermissionBitsBind&) = delete;
  void restore();

 private:
  std::uint32_t m_saved_effective[2] = {};
  bool m_dropped = false;
};

// Caps the size of any file the process writes, as a full quota would, with the signal the limit
// raises ignored so that the write fails instead of ending the process. Lifted at the end of the
// scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_saved{};
  struct sigaction m_saved_action {};
};

}  // namespace shell::testing
