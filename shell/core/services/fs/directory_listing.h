#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/core/acl/held_path.h"
#include "shell/core/result.h"

namespace shell {

enum class EntryKind { Directory, File, Symlink };

struct DirectoryEntry {
  std::string name;
  EntryKind kind;
  friend bool operator==(const DirectoryEntry&, const DirectoryEntry&) = default;
};

// The entries of the folder that `path` holds as its leaf, in the order the system lists them. Each
// kind comes from the folder entry itself, without opening the entry: a link is only a link,
// whatever it points to; anything that is neither a folder nor a link is a file. "." and ".." never
// appear, nor does a name that is not valid UTF-8. When the listing fails part-way, the entries
// read until then are the answer. Fails only when the folder cannot be opened: "failed to read
// directory at path: {path.shown} with error: {}".
Result<std::vector<DirectoryEntry>> list_directory(const HeldPath& path);

// The kind of the entry `name` of the open folder `folder`, asked of the entry itself, as the
// listing does where the file system does not say: a link is only a link. Nothing when the
// entry is gone.
std::optional<EntryKind> kind_of_entry_itself(int folder, const char* name);

}  // namespace shell
