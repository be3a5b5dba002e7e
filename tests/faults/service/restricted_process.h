#pragma once

#include <linux/capability.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace shell::testing {

// Makes this thread and the threads it starts from now on give up some of root's capabilities,
// so that a rule binds them as it binds an ordinary user. Given back by restore() or at the end
// of the scope. As an ordinary user there is nothing to give up.
class DroppedCapabilities {
 public:
  // Permission bits bind: no reading, writing or searching past them.
  static constexpr std::uint32_t kPermissionBits =
      (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  // No giving a file to another owner or to a group one is not in.
  static constexpr std::uint32_t kChangingOwners = 1u << CAP_CHOWN;

  explicit DroppedCapabilities(std::uint32_t capabilities);
  ~DroppedCapabilities();
  DroppedCapabilities(const DroppedCapabilities&) = delete;
  DroppedCapabilities& operator=(const DroppedCapabilities&) = delete;
  void restore();

 private:
  std::uint32_t m_saved_effective[2] = {};
  bool m_dropped = false;
};

// Permission bits bind this thread and those it starts, also when the tests run as root.
class PermissionBitsBind : public DroppedCapabilities {
 public:
  PermissionBitsBind() : DroppedCapabilities(kPermissionBits) {}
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
