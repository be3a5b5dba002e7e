#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "shell/core/result.h"

namespace shell {

// Replaces the content of the regular file open for writing as `fd`, now `old_size` bytes long,
// by `bytes`, keeping the file itself: its other names, owner, attributes and place on disk.
// The space for a longer content is secured first, so that a full disk or the file-size limit
// fails the write before the old content is touched, and leaves the old length. Then the bytes
// are written from the start, the file is cut to their length and flushed to disk. Only a
// failure while the bytes are written (a crash, a power loss, an I/O error) can still leave the
// file part old, part new. Failures name the file as `shown`:
// "failed to write bytes to file at path: {} with error: {}".
Result<void> overwrite_in_place(int fd, off_t old_size, std::span<const std::uint8_t> bytes,
                                std::string_view shown);

}  // namespace shell
