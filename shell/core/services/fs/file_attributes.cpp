#include "shell/core/services/fs/file_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace shell {

namespace {

// The names of the extended attributes of `fd`; none on a file system without them.
std::optional<std::vector<std::string>> attribute_names(int fd) {
  std::string list;
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP) {
        return std::vector<std::string>{};
      }
      return std::nullopt;
    }
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) {
      return std::nullopt;  // ERANGE: the list grew meanwhile
    }
  }
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t end = list.find('\0', start);
    names.push_back(list.substr(start, end - start));
    start = end == std::string::npos ? list.size() : end + 1;
  }
  return names;
}

std::optional<std::string> attribute_value(int fd, const std::string& name) {
  std::string value;
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) {
      return std::nullopt;
    }
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) {
      return std::nullopt;
    }
  }
}

int carry_over_extended_attributes(int from, int to) {
  const auto wanted = attribute_names(from);
  if (!wanted) {
    return errno;
  }
  const auto present = attribute_names(to);
  if (!present) {
    return errno;
  }
  // What the new file got by itself (a folder's default ACL, say) and the old one lacks.
  for (const auto& name : *present) {
    if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() &&
        ::fremovexattr(to, name.c_str()) != 0) {
      return errno;
    }
  }
  for (const auto& name : *wanted) {
    const auto value = attribute_value(from, name);
    if (!value) {
      return errno;
    }
    // An attribute the system set alike on both (a security label) need not be written, and
    // may not be writable.
    if (attribute_value(to, name) == value) {
      continue;
    }
    if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) {
      return errno;
    }
  }
  return 0;
}

}  // namespace

int carry_over_attributes(int from, int to, const struct stat& from_info) {
  struct stat to_info {};
  if (::fstat(to, &to_info) != 0) {
    return errno;
  }
  // Before the mode: a change of owner clears the set-user-ID and set-group-ID bits.
  if ((to_info.st_uid != from_info.st_uid || to_info.st_gid != from_info.st_gid) &&
      ::fchown(to, from_info.st_uid, from_info.st_gid) != 0) {
    return errno;
  }
  if (const int error = carry_over_extended_attributes(from, to); error != 0) {
    return error;
  }
  if (::fchmod(to, from_info.st_mode & 07777) != 0) {
    return errno;
  }
  return 0;
}

}  // namespace shell
