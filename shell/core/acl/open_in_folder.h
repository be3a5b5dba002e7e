#pragma once

#include <sys/types.h>

namespace shell {

// Opens `name`, one component with no "/", in the folder held by `folder`, never following a link
// at `name`: a link there opens as the link itself with O_PATH, and otherwise fails with ELOOP.
// Where the kernel has openat2, it also refuses to cross a /proc magic link. Returns the new
// descriptor (close-on-exec), or -1 with errno set.
int open_in_folder(int folder, const char* name, int flags, mode_t mode = 0);

}  // namespace shell
