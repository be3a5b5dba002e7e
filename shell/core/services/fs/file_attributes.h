#pragma once

#include <sys/stat.h>

namespace shell {

// Makes the file open as `to` carry what the file open as `from` (described by `from_info`)
// carries besides its content: its owner and group, its extended attributes (ACLs included)
// and its permission bits, dropping any attribute that `to` has and `from` has not. Returns 0,
// or the error of the first that could not be carried over (changing the owner is for root
// alone, for example), in which case `to` is only partly like `from`.
int carry_over_attributes(int from, int to, const struct stat& from_info);

}  // namespace shell
