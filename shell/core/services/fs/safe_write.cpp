#include "shell/core/services/fs/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>

#include "shell/core/services/fs/os_error.h"
#include "shell/core/services/fs/unique_fd.h"
#include "shell/core/text/concat.h"

namespace shell {

namespace {

constexpr int kTemporaryNameAttempts = 64;

struct SplitPath {
  std::string folder;  // "/" for a file at the root
  std::string name;
};

SplitPath split_location(const std::string& location) {
  const auto slash = location.rfind('/');
  if (slash == std::string::npos) {
    return {".", location};
  }
  return {slash == 0 ? "/" : location.substr(0, slash), location.substr(slash + 1)};
}

std::string random_suffix() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
  return text;
}

Error open_failure(std::string_view shown, int code) {
  return Error{
      concat("failed to open file at path: ", shown, " with error: ", os_error_text(code))};
}

Error write_failure(std::string_view shown, std::string_view reason) {
  return Error{concat("failed to write bytes to file at path: ", shown, " with error: ", reason)};
}

// Writes everything or says why not: the system's error, or "failed to write whole buffer" when
// the system accepts no more bytes without naming an error.
Result<void> write_all(int fd, std::span<const std::uint8_t> bytes, std::string_view shown) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return write_failure(shown, os_error_text(errno));
    }
    if (count == 0) {
      return write_failure(shown, "failed to write whole buffer");
    }
    bytes = bytes.subspan(static_cast<std::size_t>(count));
  }
  return {};
}

// A special file (a pipe, a device) has no content to protect and cannot be replaced by a rename
// without changing what it is: it is written in place.
Result<void> write_in_place(const std::string& location, std::string_view shown,
                            std::span<const std::uint8_t> bytes) {
  // Without O_NONBLOCK, opening a pipe would wait for a reader, for ever if none comes; once
  // open, the writes may wait as usual.
  UniqueFd file(::open(location.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC));
  if (!file) {
    return open_failure(shown, errno);
  }
  if (const int flags = ::fcntl(file.get(), F_GETFL);
      flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return open_failure(shown, errno);
  }
  if (auto written = write_all(file.get(), bytes, shown); !written) {
    return written;
  }
  if (file.close() != 0) {
    return write_failure(shown, os_error_text(errno));
  }
  return {};
}

// Removes the new file unless the rename has taken it over.
class TemporaryFile {
 public:
  TemporaryFile(std::string path, UniqueFd fd) : m_path(std::move(path)), m_fd(std::move(fd)) {}
  ~TemporaryFile() {
    m_fd.reset();
    if (!m_committed) {
      ::unlink(m_path.c_str());
    }
  }
  const std::string& path() const { return m_path; }
  UniqueFd& fd() { return m_fd; }
  void committed() { m_committed = true; }

 private:
  std::string m_path;
  UniqueFd m_fd;
  bool m_committed = false;
};

}  // namespace

Result<void> write_file_replacing(const std::string& location, std::string_view shown,
                                  std::span<const std::uint8_t> bytes) {
  struct stat target {};
  const bool exists = ::stat(location.c_str(), &target) == 0;
  if (!exists && errno != ENOENT) {
    return open_failure(shown, errno);
  }
  if (exists && S_ISDIR(target.st_mode)) {
    return open_failure(shown, EISDIR);
  }
  if (exists && !S_ISREG(target.st_mode)) {
    return write_in_place(location, shown, bytes);
  }
  // The rename below needs only the folder's permission; a file that may not be written to (a
  // read-only manuscript, say) must stay as it is, just as a plain open for writing would refuse.
  if (exists && ::faccessat(AT_FDCWD, location.c_str(), W_OK, AT_EACCESS) != 0) {
    return open_failure(shown, errno);
  }

  const SplitPath parts = split_location(location);
  // A new file gets the mode a plain create would give it (0666 less the umask); an existing one
  // keeps its permission bits, set below once the file is ours.
  const mode_t create_mode = exists ? S_IRUSR | S_IWUSR : 0666;
  std::optional<TemporaryFile> temporary;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && !temporary; ++attempt) {
    std::string path = parts.folder + (parts.folder == "/" ? "" : "/") + "." + parts.name + "." +
                       random_suffix() + ".saving";
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create_mode));
    if (fd) {
      temporary.emplace(std::move(path), std::move(fd));
    } else if (errno != EEXIST) {
      return open_failure(shown, errno);
    }
  }
  if (!temporary) {
    return open_failure(shown, EEXIST);
  }

  if (exists && ::fchmod(temporary->fd().get(), target.st_mode & 07777) != 0) {
    return open_failure(shown, errno);
  }
  if (auto written = write_all(temporary->fd().get(), bytes, shown); !written) {
    return written;
  }
  if (::fsync(temporary->fd().get()) != 0) {
    return write_failure(shown, os_error_text(errno));
  }
  if (temporary->fd().close() != 0) {
    return write_failure(shown, os_error_text(errno));
  }
  if (::rename(temporary->path().c_str(), location.c_str()) != 0) {
    return write_failure(shown, os_error_text(errno));
  }
  temporary->committed();

  // Makes the rename itself durable. The new content is already in place, so a folder that
  // cannot be flushed does not turn a finished save into a failure.
  if (const UniqueFd folder(::open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      folder) {
    ::fsync(folder.get());
  }
  return {};
}

}  // namespace shell
