/*
 * Makes, names and cleans up the files that a save writes into before they take the saved file's
 * name. create opens either an O_TMPFILE file in the folder or one under a random hidden name made
 * with O_EXCL, and then locks it. take_name links or renames the file onto the target name. The
 * destructor unlinks a temporary name that never became the target. remove_abandoned_replacements
 * unlinks names of the same shape whose lock it can take, which relies on every live
 * ReplacementFile keeping its lock.
 */
#include "shell/core/services/fs/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <string_view>

#include "shell/core/acl/open_in_folder.h"

namespace shell {

namespace {

// After this many name collisions, creating or linking gives up with EEXIST.
constexpr int kTemporaryNameAttempts = 64;
constexpr std::string_view kSuffix = ".saving";
constexpr std::size_t kRandomDigits = 16;

// For "a.txt" this gives ".a.txt." plus 16 lowercase hex digits plus ".saving", 30 characters in
// all. Each thread seeds its own generator once, so no lock is needed.
std::string temporary_name_for(const std::string& name) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  char digits[kRandomDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(generator()));
  return "." + name + "." + digits + std::string(kSuffix);
}

// Accepts only the exact shape temporary_name_for makes. The length test comes first, so the digit
// slice below always lies within the candidate.
bool is_temporary_name_for(std::string_view candidate, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (candidate.size() != prefix.size() + kRandomDigits + kSuffix.size() ||
      !candidate.starts_with(prefix) || !candidate.ends_with(kSuffix)) {
    return false;
  }
  const auto digits = candidate.substr(prefix.size(), kRandomDigits);
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool unnamed_files_unsupported(int error) {
  // EISDIR: a kernel that does not know O_TMPFILE sees only its O_DIRECTORY part.
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

std::optional<ReplacementFile> ReplacementFile::create(int folder, const std::string& name,
                                                       Kind kind, mode_t mode, int& error) {
  UniqueFd fd;
  std::string temporary_name;
  // An unnamed file leaves temporary_name empty, and that emptiness is what marks it unnamed from
  // here on.
  if (kind == Kind::Unnamed) {
    fd.reset(open_in_folder(folder, ".", O_TMPFILE | O_WRONLY, mode));
  } else {
    for (int attempt = 0; attempt < kTemporaryNameAttempts && !fd; ++attempt) {
      temporary_name = temporary_name_for(name);
      fd.reset(open_in_folder(folder, temporary_name.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode));
      // Only a collision retries; any other failure stops the loop with errno still set for the
      // read below.
      if (!fd && errno != EEXIST) {
        break;
      }
    }
  }
  if (!fd) {
    error = errno;
    return std::nullopt;
  }
  ReplacementFile file(folder, name, std::move(fd), std::move(temporary_name));
  // Taken before anything else can see the file; with no other holder it cannot fail.
  ::flock(file.fd(), LOCK_EX | LOCK_NB);
  return file;
}

// Clearing the source's temporary name stops its destructor from unlinking the file this object
// now owns.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : m_folder(other.m_folder),
      m_name(std::move(other.m_name)),
      m_fd(std::move(other.m_fd)),
      m_temporary_name(std::move(other.m_temporary_name)),
      m_named(other.m_named) {
  other.m_temporary_name.clear();
}

// An unnamed file needs no unlink: it disappears when m_fd closes.
ReplacementFile::~ReplacementFile() {
  if (!m_named && !m_temporary_name.empty()) {
    ::unlinkat(m_folder, m_temporary_name.c_str(), 0);
  }
}

int ReplacementFile::link_to(const std::string& name) const {
  // Linking a descriptor itself needs a privilege; its /proc entry needs none.
  if (::linkat(m_fd.get(), "", m_folder, name.c_str(), AT_EMPTY_PATH) == 0) {
    return 0;
  }
  // A taken name would fail the /proc attempt the same way, so EEXIST is returned at once.
  if (errno == EEXIST) {
    return errno;
  }
  const std::string proc_entry = "/proc/self/fd/" + std::to_string(m_fd.get());
  // Where /proc is absent this fails with ENOENT, which the caller treats as a sign to retry with
  // a named file.
  if (::linkat(AT_FDCWD, proc_entry.c_str(), m_folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  return errno;
}

// Gives an unnamed file a random hidden name, so that a rename can then replace the target in one
// step.
int ReplacementFile::link_to_temporary_name() {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string candidate = temporary_name_for(m_name);
    const int error = link_to(candidate);
    if (error == 0) {
      m_temporary_name = std::move(candidate);
      return 0;
    }
    if (error != EEXIST) {
      return error;
    }
  }
  return EEXIST;
}

int ReplacementFile::take_name(bool replace) {
  if (m_temporary_name.empty()) {
    if (!replace) {
      const int error = link_to(m_name);
      // Any error other than EEXIST ends the call here. EEXIST means the name was taken meanwhile,
      // so the file falls through to a temporary name and a rename that replaces it.
      if (error != EEXIST) {
        m_named = error == 0;
        return error;
      }
    }
    if (const int error = link_to_temporary_name(); error != 0) {
      return error;
    }
  }
  // On failure m_named stays false, so the destructor removes the temporary name.
  if (::renameat(m_folder, m_temporary_name.c_str(), m_folder, m_name.c_str()) != 0) {
    return errno;
  }
  m_named = true;
  return 0;
}

void remove_abandoned_replacements(int folder, const std::string& name) {
  UniqueFd listed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listed) {
    return;
  }
  const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(listed.get()));
  if (!dir) {
    return;
  }
  // The descriptor now belongs to dir, which closes it, yet it still serves as the base for the
  // opens and unlinks below.
  const int dir_fd = listed.release();
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!is_temporary_name_for(entry->d_name, name)) {
      continue;
    }
    // O_NONBLOCK keeps a pipe with a matching name from blocking the open.
    const UniqueFd candidate(open_in_folder(dir_fd, entry->d_name, O_RDONLY | O_NONBLOCK));
    struct stat info {};
    if (!candidate || ::fstat(candidate.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
      continue;
    }
    // A save in progress holds its file locked.
    if (::flock(candidate.get(), LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(dir_fd, entry->d_name, 0);
    }
  }
}

}  // namespace shell
