/*
 * Reads and rewrites the calling thread's capability sets through the raw capget and capset calls,
 * and lowers the soft file size limit with SIGXFSZ ignored. Each constructor saves what it changes
 * and its destructor puts it back, so a change lasts one scope. DroppedCapabilities changes only
 * the effective set, and the permitted set it leaves is what lets restore raise the dropped bits
 * again.
 */
#include "tests/faults/service/restricted_process.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace shell::testing {

namespace {

// Version 3 of the header takes two data structs: the first holds capabilities 0 to 31, the second
// 32 to 63.
struct Capabilities {
  __user_cap_data_struct data[2] = {};
};

Capabilities current_capabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  Capabilities caps;
  if (::syscall(SYS_capget, &header, caps.data) != 0) {
    throw std::runtime_error("capget failed");
  }
  return caps;
}

void set_capabilities(Capabilities caps) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  if (::syscall(SYS_capset, &header, caps.data) != 0) {
    throw std::runtime_error("capset failed");
  }
}

}  // namespace

DroppedCapabilities::DroppedCapabilities(std::uint32_t capabilities) {
  Capabilities caps = current_capabilities();
  // If none of the asked capabilities is effective, as for an ordinary user, nothing is dropped
  // and restore does nothing.
  if ((caps.data[0].effective & capabilities) == 0) {
    return;
  }
  m_saved_effective[0] = caps.data[0].effective;
  m_saved_effective[1] = caps.data[1].effective;
  // Only the first struct is masked, since the masks are 32-bit values of low capability numbers.
  caps.data[0].effective &= ~capabilities;
  set_capabilities(caps);
  m_dropped = true;
}

DroppedCapabilities::~DroppedCapabilities() {
  restore();
}

void DroppedCapabilities::restore() {
  if (!m_dropped) {
    return;
  }
  // Re-read so the current permitted and inheritable sets are written back unchanged; only the
  // effective sets take the saved values.
  Capabilities caps = current_capabilities();
  caps.data[0].effective = m_saved_effective[0];
  caps.data[1].effective = m_saved_effective[1];
  set_capabilities(caps);
  m_dropped = false;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &m_saved_action);
  ::getrlimit(RLIMIT_FSIZE, &m_saved);
  // Only the soft limit moves, so it can be lifted again without privileges.
  const rlimit limit{bytes, m_saved.rlim_max};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    throw std::runtime_error("setrlimit failed");
  }
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &m_saved);
  ::sigaction(SIGXFSZ, &m_saved_action, nullptr);
}

}  // namespace shell::testing
