#include "shell/core/acl/path_resolution.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <system_error>
#include <vector>

namespace shell {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

void push_components(std::deque<std::string>& pending, std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    if (end > start) {
      parts.emplace_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  pending.insert(pending.begin(), parts.begin(), parts.end());
}

std::string join(const std::vector<std::string>& components) {
  if (components.empty()) {
    return "/";
  }
  std::string path;
  for (const auto& component : components) {
    path.append("/").append(component);
  }
  return path;
}

Result<std::string> read_link(const std::string& path, off_t size_hint) {
  std::string target(size_hint > 0 ? static_cast<std::size_t>(size_hint) + 1 : 256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      return Error{"cannot read link " + path + ": " + std::strerror(errno)};
    }
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    // The link grew since it was looked at: try again with room to spare.
    target.resize(target.size() * 2);
  }
}

}  // namespace

std::optional<std::string> make_absolute(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  if (path.starts_with('/')) {
    return std::string(path);
  }
  std::error_code error;
  const auto working_directory = std::filesystem::current_path(error);
  if (error) {
    return std::nullopt;
  }
  return (working_directory / std::filesystem::path(path)).string();
}

Result<std::string> resolve_real_location(std::string_view absolute_path) {
  std::deque<std::string> pending;
  push_components(pending, absolute_path);
  std::vector<std::string> resolved;
  int links_followed = 0;
  while (!pending.empty()) {
    std::string component = std::move(pending.front());
    pending.pop_front();
    if (component == ".") {
      continue;
    }
    if (component == "..") {
      // The resolved prefix holds no link, so its lexical parent is its real parent.
      if (!resolved.empty()) {
        resolved.pop_back();
      }
      continue;
    }
    resolved.push_back(std::move(component));
    const std::string current = join(resolved);
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) {
        continue;  // not there (yet): judged by its normalised path
      }
      return Error{"cannot find the real location of " + current + ": " + std::strerror(errno)};
    }
    if (!S_ISLNK(info.st_mode)) {
      continue;
    }
    if (++links_followed > kMaxLinks) {
      return Error{"too many links to follow in " + std::string(absolute_path)};
    }
    auto target = read_link(current, info.st_size);
    if (!target) {
      return target.error();
    }
    resolved.pop_back();
    if (target.value().starts_with('/')) {
      resolved.clear();
    }
    push_components(pending, target.value());
  }
  return join(resolved);
}

}  // namespace shell
