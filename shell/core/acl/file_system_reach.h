#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/acl/base_folders.h"
#include "shell/core/acl/command_table.h"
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
  // names another variable) is left out. Fails for a value of another shape or a pattern that
  // does not compile.
  static Result<std::unique_ptr<FileSystemReach>> create(const ScopeSet& scope,
                                                         const BaseFolders& folders);

  // The real location of `path` when the reach admits it, so that the caller touches exactly
  // what was judged; otherwise "forbidden path: {path}" (made absolute if it was relative).
  // Deny values win over allow values.
  Result<std::string> check(std::string_view path) const;

  // Admit one file, for the rest of the run.
  Result<void> allow_file(std::string_view path);
  // Admit a folder with its direct entries or with everything beneath it, for the rest of the run.
  Result<void> allow_directory(std::string_view path, DirectoryReach reach);

 private:
  FileSystemReach(std::vector<PathGlob> allow, std::vector<PathGlob> deny)
      : m_allow(std::move(allow)), m_deny(std::move(deny)) {}
  Result<void> add_runtime(std::string_view path, std::string_view suffix);

  const std::vector<PathGlob> m_allow;
  const std::vector<PathGlob> m_deny;
  mutable std::mutex m_runtime_mutex;
  std::vector<PathGlob> m_runtime_allow;
};

}  // namespace shell
