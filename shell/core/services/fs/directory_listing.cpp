#include "shell/core/services/fs/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "shell/core/text/concat.h"
#include "shell/core/text/os_error.h"
#include "shell/core/unique_fd.h"

namespace shell {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::optional<EntryKind> kind_of_mode(mode_t mode) {
  if (S_ISLNK(mode)) {
    return EntryKind::Symlink;
  }
  return S_ISDIR(mode) ? EntryKind::Directory : EntryKind::File;
}

// The entry's kind as the folder reports it; only a file system that does not say is asked about
// the entry itself, still without following a link.
std::optional<EntryKind> kind_of(DIR* dir, const dirent& entry) {
  switch (entry.d_type) {
    case DT_DIR:
      return EntryKind::Directory;
    case DT_LNK:
      return EntryKind::Symlink;
    case DT_UNKNOWN:
      return kind_of_entry_itself(::dirfd(dir), entry.d_name);
    default:
      return EntryKind::File;
  }
}

}  // namespace

std::optional<EntryKind> kind_of_entry_itself(int folder, const char* name) {
  struct stat info {};
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  return kind_of_mode(info.st_mode);
}

Result<std::vector<DirectoryEntry>> list_directory(const HeldPath& path) {
  const auto failure = [&path](int code) {
    return Error{ErrorKind::Io, concat("failed to read directory at path: ", path.shown,
                                       " with error: ", os_error_text(code))};
  };
  if (!path.leaf_handle) {
    return failure(path.leaf_error);
  }
  // The folder itself as it was judged, not its name, which may lead elsewhere by now.
  UniqueFd folder(::openat(path.leaf_handle.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) {
    return failure(errno);
  }
  const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(folder.get()));
  if (!dir) {
    return failure(errno);
  }
  folder.release();
  std::vector<DirectoryEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      // The end, or a failure part-way: either way the entries read so far are the answer.
      return entries;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    if (!g_utf8_validate_len(name.data(), name.size(), nullptr)) {
      continue;
    }
    // An entry that vanished before its kind could be told is not listed.
    if (const auto kind = kind_of(dir.get(), *entry)) {
      entries.push_back({std::string(name), *kind});
    }
  }
}

}  // namespace shell
