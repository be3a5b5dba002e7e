#pragma once

#include <sys/types.h>

#include <string>

#include "shell/core/unique_fd.h"

namespace shell {

// A path as the file-system reach judged it, with the folder it lies in held open: reading,
// writing and listing go through the held folder, never through the path text again, so no
// rename or link swapped in after the check can lead them anywhere else. Only the last
// component is looked up again, and never through a link.
struct HeldPath {
  // The path as the caller named it, made absolute: how failure texts name it.
  std::string shown;
  // The real location that was judged: every link followed, no "." or "..".
  std::string location;
  // The folder that holds `leaf` (an O_PATH descriptor), or empty when that folder does not
  // exist; `folder_error` then says why (ENOENT, ENOTDIR).
  UniqueFd folder;
  int folder_error = 0;
  // The last component of `location`; "." for the root folder.
  std::string leaf;
  // `leaf` itself as it was judged (an O_PATH descriptor) when it existed, else empty;
  // `leaf_error` then says why.
  UniqueFd leaf_handle;
  int leaf_error = 0;

  // Opens `leaf` in the held folder with `flags` (a link there is refused with ELOOP). Returns
  // -1 with errno set on failure, `folder_error` when there is no folder.
  int open_leaf(int flags, mode_t mode = 0) const;
};

}  // namespace shell
