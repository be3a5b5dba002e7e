#include "shell/core/acl/path_resolution.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <system_error>
#include <vector>

#include "shell/core/acl/open_in_folder.h"
#include "shell/core/text/os_error.h"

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

// One component of the walk so far: held open when it exists, otherwise with the reason it
// does not (its own, or that of the missing folder above it).
struct Step {
  std::string name;
  UniqueFd handle;
  int missing_error = 0;
};

std::string join(const std::vector<Step>& steps) {
  if (steps.empty()) {
    return "/";
  }
  std::string path;
  for (const auto& step : steps) {
    path.append("/").append(step.name);
  }
  return path;
}

// The target of the link held by `link`, read from the link itself rather than from its name,
// which may point elsewhere by now.
Result<std::string> read_link(int link, off_t size_hint, const std::string& shown) {
  std::string target(size_hint > 0 ? static_cast<std::size_t>(size_hint) + 1 : 256, '\0');
  for (;;) {
    const ssize_t length = ::readlinkat(link, "", target.data(), target.size());
    if (length < 0) {
      return Error{"cannot read link " + shown + ": " + os_error_text(errno)};
    }
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

Error unknown_state(const std::string& path, int code) {
  return Error{"cannot find the real location of " + path + ": " + os_error_text(code)};
}

class Walk {
 public:
  explicit Walk(UniqueFd root) : m_root(std::move(root)) {}

  // Takes the next component, which is neither "." nor "..". A link is left off the walk and
  // its target returned, to be walked in its place.
  Result<std::optional<std::string>> enter(std::string name) {
    const int folder = current();
    const int missing_above = folder < 0 ? m_steps.back().missing_error : 0;
    m_steps.push_back(Step{std::move(name), {}, missing_above});
    Step& step = m_steps.back();
    if (folder < 0) {
      return std::optional<std::string>{};  // nothing can be beneath a missing folder
    }
    step.handle.reset(open_in_folder(folder, step.name.c_str(), O_PATH));
    if (!step.handle) {
      const int code = errno;
      if (code != ENOENT && code != ENOTDIR) {
        return unknown_state(join(m_steps), code);
      }
      step.missing_error = code;
      return std::optional<std::string>{};
    }
    struct stat info {};
    if (::fstat(step.handle.get(), &info) != 0) {
      const int code = errno;
      return unknown_state(join(m_steps), code);
    }
    if (!S_ISLNK(info.st_mode)) {
      return std::optional<std::string>{};
    }
    auto target = read_link(step.handle.get(), info.st_size, join(m_steps));
    m_steps.pop_back();
    if (!target) {
      return target.error();
    }
    if (target.value().starts_with('/')) {
      m_steps.clear();
    }
    return std::optional<std::string>{std::move(target).value()};
  }

  // The held parent is where the walk came from, whatever has been renamed since.
  void leave() {
    if (!m_steps.empty()) {
      m_steps.pop_back();
    }
  }

  HeldPath finish() && {
    HeldPath held;
    held.location = join(m_steps);
    if (m_steps.empty()) {
      held.leaf = ".";
      held.leaf_handle.reset(::fcntl(m_root.get(), F_DUPFD_CLOEXEC, 0));
      held.folder = std::move(m_root);
      return held;
    }
    Step last = std::move(m_steps.back());
    m_steps.pop_back();
    held.leaf = std::move(last.name);
    held.leaf_handle = std::move(last.handle);
    held.leaf_error = last.missing_error;
    if (m_steps.empty()) {
      held.folder = std::move(m_root);
    } else if (m_steps.back().handle) {
      held.folder = std::move(m_steps.back().handle);
    } else {
      held.folder_error = m_steps.back().missing_error;
    }
    return held;
  }

 private:
  // The folder the next component is looked up in; -1 beneath a missing one.
  int current() const { return m_steps.empty() ? m_root.get() : m_steps.back().handle.get(); }

  UniqueFd m_root;
  std::vector<Step> m_steps;
};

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

Result<HeldPath> hold_real_location(std::string_view absolute_path) {
  UniqueFd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!root) {
    return unknown_state("/", errno);
  }
  Walk walk(std::move(root));
  std::deque<std::string> pending;
  push_components(pending, absolute_path);
  int links_followed = 0;
  while (!pending.empty()) {
    std::string component = std::move(pending.front());
    pending.pop_front();
    if (component == ".") {
      continue;
    }
    if (component == "..") {
      walk.leave();
      continue;
    }
    auto link_target = walk.enter(std::move(component));
    if (!link_target) {
      return link_target.error();
    }
    if (!link_target.value()) {
      continue;
    }
    if (++links_followed > kMaxLinks) {
      return Error{"too many links to follow in " + std::string(absolute_path)};
    }
    push_components(pending, *link_target.value());
  }
  return std::move(walk).finish();
}

Result<std::string> resolve_real_location(std::string_view absolute_path) {
  auto held = hold_real_location(absolute_path);
  if (!held) {
    return held.error();
  }
  return std::move(held.value().location);
}

}  // namespace shell
