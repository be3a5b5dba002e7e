/*
 * Opens the held leaf through the held folder, reporting the saved folder error through errno when
 * that folder did not exist.
 */
#include "shell/core/acl/held_path.h"

#include <cerrno>

#include "shell/core/acl/open_in_folder.h"

namespace shell {

int HeldPath::open_leaf(int flags, mode_t mode) const {
  if (!folder) {
    errno = folder_error;
    return -1;
  }
  return open_in_folder(folder.get(), leaf.c_str(), flags, mode);
}

}  // namespace shell
