/*
 * Makes a run's invoke key by filling 16 bytes from getrandom and encoding them as Z85 text.
 * Checks an offered key with a comparison whose time does not depend on where the texts differ.
 */
#include "shell/core/ipc/invoke_key.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "shell/core/ipc/z85.h"
#include "shell/core/text/os_error.h"

namespace shell {

Result<std::string> make_invoke_key() {
  std::array<std::uint8_t, kInvokeKeyBytes> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may return fewer bytes than asked for, so the loop adds up what it gets. EINTR
    // retries, and any other error ends the loop with an Io error.
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      return Error{ErrorKind::Io,
                   "cannot read the system's random source: " + os_error_text(errno)};
    }
    filled += static_cast<std::size_t>(got);
  }
  // 16 is a multiple of 4, so the encoder's length rule holds; its Result is returned as is.
  return z85_encode(bytes);
}

bool invoke_key_matches(std::string_view expected, std::string_view offered) {
  // The length of a key is no secret; its characters are.
  if (expected.size() != offered.size())
    return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // No early exit: XOR differences are ORed together. For example, 'b' ^ 'c' = 1, so "ab"
    // against "ac" leaves a difference of 1 and gives false.
    difference |= static_cast<unsigned char>(expected[i] ^ offered[i]);
  }
  return difference == 0;
}

}  // namespace shell
