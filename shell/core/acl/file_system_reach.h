#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/acl/base_folders.h"
#include "shell/core/acl/command_table.h"
#include "shell/core/acl/held_path.h"
#include "shell/core/acl/path_glob.h"
#include "shell/core/result.h"

namespace shell {

// How much of a picked folder the run-time scope admits besides the folder itself.
enum class DirectoryReach { DirectEntries, Everything };

// The set of paths the file-system service may touch: the service's global scope, fixed at
// start-up, and the run-time scope that the dialog service widens with what the user picks. The
// run-time scope starts empty, only grows, and is guarded by a lock of its own; every member may
// be called from any thread.
class FileSystemReach {
 public:
  // `scope` holds {"path": pattern} values; a leading "$HOME", "$DOCUMENT", "$DESKTOP" or
  // "$DOWNLOAD" stands for that folder of `folders`, and a value whose folder is absent (or that
  // names another variable) is left out; so is an allow value of a user folder outside the home
  // folder (see BaseFolders::confined_to_home). Fails for a value of another shape or a pattern
  // that does not compile.
  static Result<std::unique_ptr<FileSystemReach>> create(const ScopeSet& scope,
                                                         const BaseFolders& folders);

  // `path` held as it was judged (see HeldPath) when the reach admits its real location, so that
  // the caller reads, writes or lists exactly what was judged; otherwise "forbidden path: {path}"
  // (made absolute if it was relative). Deny values win over allow values.
  Result<HeldPath> hold(std::string_view path) const;
  // Only the real location that `hold` judged, for a caller that hands the path on as text.
  Result<std::string> check(std::string_view path) const;

  // `hold` and `check` with `extra` scopes beside the global one, read as it is (the same
  // variables, the same confinement): the scopes of the grants that allowed one call. Deny values
  // of any of them win over allow values of any of them. Fails as `create` does for a value of
  // `extra` it cannot read.
  Result<HeldPath> hold(std::string_view path, const std::vector<const ScopeSet*>& extra) const;
  Result<std::string> check(std::string_view path, const std::vector<const ScopeSet*>& extra) const;

  // The folders the scope's variables stand for, as they were given to `create`.
  const BaseFolders& folders() const { return m_folders; }

  // Admit one file, for the rest of the run.
  Result<void> allow_file(std::string_view path);
  // Admit a folder with its direct entries or with everything beneath it, for the rest of the run.
  Result<void> allow_directory(std::string_view path, DirectoryReach reach);

 private:
  struct Globs {
    std::vector<PathGlob> allow;
    std::vector<PathGlob> deny;
  };

  FileSystemReach(Globs globs, BaseFolders folders)
      : m_allow(std::move(globs.allow)),
        m_deny(std::move(globs.deny)),
        m_folders(std::move(folders)) {}
  static Result<void> compile_scope(const ScopeSet& scope, const BaseFolders& folders, Globs& out);
  bool admits(const std::string& location, const Globs& extra) const;
  Result<void> add_runtime(std::string_view path, std::string_view suffix);

  const std::vector<PathGlob> m_allow;
  const std::vector<PathGlob> m_deny;
  const BaseFolders m_folders;
  mutable std::mutex m_runtime_mutex;
  std::vector<PathGlob> m_runtime_allow;
};

}  // namespace shell
