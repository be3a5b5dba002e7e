#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "shell/core/unique_fd.h"

namespace shell {

// The file a save writes its new content into, in the folder of the file it is for, and that
// takes that file's name only once it is complete. It is made without a name (O_TMPFILE) where
// the file system allows it, so that a save cut short leaves nothing behind; elsewhere it has a
// hidden temporary name, ".{name}.{16 hex digits}.saving", until then. A named one that is not
// given the file's name is removed when it goes away. Each holds an exclusive lock on itself for
// its life, so that a named one left by a save that crashed can be told from one in use.
class ReplacementFile {
 public:
  enum class Kind { Unnamed, Named };

  // Made in `folder` for the file `name`, with permission bits `mode` less the umask. Nothing and
  // the system's error when the folder takes no new file of that kind.
  static std::optional<ReplacementFile> create(int folder, const std::string& name, Kind kind,
                                               mode_t mode, int& error);

  ReplacementFile(ReplacementFile&&) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ~ReplacementFile();

  int fd() const { return m_fd.get(); }

  // Gives the file its name: an existing file of that name is replaced in one step when
  // `replace` is set; otherwise the name is taken only while it is free, or else in one step as
  // well. Returns 0 or the system's error.
  int take_name(bool replace);

 private:
  ReplacementFile(int folder, std::string name, UniqueFd fd, std::string temporary_name)
      : m_folder(folder),
        m_name(std::move(name)),
        m_fd(std::move(fd)),
        m_temporary_name(std::move(temporary_name)) {}
  int link_to(const std::string& name) const;
  int link_to_temporary_name();

  int m_folder;
  std::string m_name;
  UniqueFd m_fd;
  std::string m_temporary_name;  // empty while the file has no name
  bool m_named = false;          // the file has taken `m_name`
};

// Removes the named replacement files for `name` in `folder` that no save holds any more, as a
// crash leaves them. Whatever cannot be removed stays.
void remove_abandoned_replacements(int folder, const std::string& name);

// True for an error of creating an unnamed file that says the file system has no such files.
bool unnamed_files_unsupported(int error);

}  // namespace shell
