// Where a page-supplied path really leads, whether the file-system reach admits it, and whether
// the folder and entry it holds open are the ones at that location. The harness builds a writer's
// home inside a fresh temporary folder, with links that stay inside, climb out, loop and dangle,
// and a folder whose name holds glob metacharacters, and reads every input relative to that home.
// Only lookups, lstat and readlink run on what the inputs name: nothing is written outside the
// temporary folder, and inputs that would climb above it are passed over. Input: a path (leading
// "/"s are dropped: it is always read from the home).

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "shell/core/acl/file_system_reach.h"
#include "shell/core/acl/path_glob.h"
#include "shell/core/acl/path_resolution.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

struct Home {
  shell::testing::TemporaryFolder folder{"daziv-path-fuzz"};  // removed at exit, with the home
  std::string base = folder.path().string();
  std::string home;            // base + "/home/wri*ter"
  std::string novels;          // home + "/nov[e]ls": admitted with everything beneath it
  std::string private_folder;  // novels + "/private": refused
  std::unique_ptr<shell::FileSystemReach> reach;
};

Home* g_home = nullptr;

void make_link(const std::string& target, const std::string& link) {
  if (::symlink(target.c_str(), link.c_str()) != 0) {
    std::perror(("symlink " + link).c_str());
    std::abort();
  }
}

void build_home(Home& h) {
  fs::create_directories(h.novels + "/book1");
  fs::create_directories(h.private_folder);
  fs::create_directories(h.home + "/novels");  // the name "nov[e]ls" matches when not escaped
  fs::create_directories(h.base + "/outside");
  shell::testing::write_file(h.novels + "/book1/chapter1.txt", "第一章");
  shell::testing::write_file(h.novels + "/book1/第二章.txt", "第二章");
  shell::testing::write_file(h.private_folder + "/diary.txt", "secret");
  shell::testing::write_file(h.home + "/novels/decoy.txt", "decoy");
  shell::testing::write_file(h.base + "/outside/secret.txt", "outside");

  make_link("book1", h.novels + "/link_to_book");
  make_link(h.novels + "/book1", h.novels + "/absolute_link");
  make_link("../../../outside", h.novels + "/escape");
  make_link(h.base + "/outside/secret.txt", h.novels + "/absolute_escape");
  make_link("private", h.novels + "/to_private");
  make_link("loop", h.novels + "/loop");
  make_link("pong", h.novels + "/ping");
  make_link("ping", h.novels + "/pong");
  make_link("missing/deeper", h.novels + "/dangling");
  make_link("..", h.novels + "/book1/up");
  make_link("book1/chapter1.txt", h.novels + "/file_link");
  make_link("link_to_book/../to_private", h.novels + "/dot_dot_after_link");
  make_link("../novels", h.novels + "/sibling");
}

Home* make_home() {
  auto* h = new Home;
  h->home = h->base + "/home/wri*ter";
  h->novels = h->home + "/nov[e]ls";
  h->private_folder = h->novels + "/private";
  build_home(*h);

  shell::ScopeSet scope;
  const std::string novels = "$HOME/" + shell::escape_for_path_glob("nov[e]ls");
  scope.allow.push_back({{"path", novels}});
  scope.allow.push_back({{"path", novels + "/**"}});
  scope.deny.push_back({{"path", novels + "/private"}});
  scope.deny.push_back({{"path", novels + "/private/**"}});
  shell::BaseFolders folders;
  folders.home = h->home;
  auto reach = shell::FileSystemReach::create(scope, folders);
  FUZZ_CHECK(reach, "reach over the fixture: " + reach.error().message);
  h->reach = std::move(reach).value();
  std::atexit([] { delete g_home; });
  return h;
}

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// True when reading `relative` from the home never climbs above the temporary folder, the two
// levels above the home.
bool stays_inside(std::string_view relative) {
  int depth = 2;
  for (const auto part : components(relative)) {
    if (part == "..") {
      if (--depth < 0) {
        return false;
      }
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
  }
  return true;
}

bool is_under(const std::string& path, const std::string& folder) {
  return path == folder || path.starts_with(folder + "/");
}

void check_resolution(const std::string& absolute) {
  const auto resolved = shell::resolve_real_location(absolute);
  if (!resolved) {
    const std::string& message = resolved.error().message;
    FUZZ_CHECK(message.starts_with("too many links to follow in ") ||
                   message.starts_with("cannot read link ") ||
                   message.starts_with("cannot find the real location of "),
               "resolution refusal " + fuzz::shown(message));
    return;
  }
  const std::string& location = resolved.value();
  FUZZ_CHECK(location.starts_with('/'), "not absolute: " + fuzz::shown(location));
  if (location != "/") {
    const auto parts = components(location);
    for (std::size_t i = 1; i < parts.size(); ++i) {
      FUZZ_CHECK(!parts[i].empty() && parts[i] != "." && parts[i] != "..",
                 fuzz::shown(absolute) + " resolved to " + fuzz::shown(location));
    }
  }
  const auto again = shell::resolve_real_location(location);
  FUZZ_CHECK(again && again.value() == location,
             "resolution not stable: " + fuzz::shown(absolute) + " -> " + fuzz::shown(location));

  // Where the whole path exists, the system's own resolution is the reference.
  char real[PATH_MAX];
  if (::realpath(absolute.c_str(), real) != nullptr) {
    FUZZ_CHECK(location == real, fuzz::shown(absolute) + ": ours " + fuzz::shown(location) +
                                     ", the system's " + fuzz::shown(real));
  }
}

bool same_file(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The held folder is the one at the location's parent, the leaf is the location's last
// component, and the leaf is held exactly when something is there. Nothing changes the tree
// while the fuzzer runs, so the held descriptors and the names must agree.
void check_held(const std::string& absolute) {
  const auto held = shell::hold_real_location(absolute);
  if (!held) {
    return;  // refusals are checked by check_resolution
  }
  const shell::HeldPath& path = held.value();
  if (path.location == "/") {
    FUZZ_CHECK(path.leaf == "." && same_file(path.folder.get(), "/"),
               "the root held wrongly for " + fuzz::shown(absolute));
    return;
  }
  const auto slash = path.location.rfind('/');
  const std::string parent = slash == 0 ? "/" : path.location.substr(0, slash);
  FUZZ_CHECK(path.leaf == path.location.substr(slash + 1),
             "leaf " + fuzz::shown(path.leaf) + " of " + fuzz::shown(path.location));
  struct stat parent_info {};
  if (::lstat(parent.c_str(), &parent_info) == 0) {
    FUZZ_CHECK(path.folder && same_file(path.folder.get(), parent),
               "held folder is not " + fuzz::shown(parent) + " for " + fuzz::shown(absolute));
  } else {
    FUZZ_CHECK(!path.folder && path.folder_error != 0,
               "a folder held where none is: " + fuzz::shown(parent));
  }
  struct stat leaf_info {};
  const bool exists = ::lstat(path.location.c_str(), &leaf_info) == 0;
  FUZZ_CHECK(exists == static_cast<bool>(path.leaf_handle),
             "leaf held " + std::string(path.leaf_handle ? "" : "not ") + "though " +
                 std::string(exists ? "there: " : "missing: ") + fuzz::shown(path.location));
  if (exists) {
    FUZZ_CHECK(same_file(path.leaf_handle.get(), path.location),
               "held leaf is not " + fuzz::shown(path.location));
  }
}

// The reach reads a relative path from the working directory. The home is the working directory
// only while the check runs: the fuzzer itself reads and writes its corpus from the caller's.
shell::Result<std::string> check_from_home(std::string_view input) {
  const fs::path caller = fs::current_path();
  fs::current_path(g_home->home);
  auto admitted = g_home->reach->check(input);
  fs::current_path(caller);
  return admitted;
}

void check_reach(std::string_view input, const std::string& absolute) {
  const auto admitted = check_from_home(input);
  if (input.find('\0') != std::string_view::npos) {
    FUZZ_CHECK(!admitted, "admitted a path with a NUL byte: " + fuzz::shown(input));
    return;
  }
  if (!admitted) {
    FUZZ_CHECK(admitted.error().message == "forbidden path: " + absolute,
               "refusal " + fuzz::shown(admitted.error().message) + " for " + fuzz::shown(input));
    return;
  }
  const std::string& location = admitted.value();
  FUZZ_CHECK(is_under(location, g_home->novels) && !is_under(location, g_home->private_folder),
             fuzz::shown(input) + " admitted as " + fuzz::shown(location));
  const auto resolved = shell::resolve_real_location(absolute);
  FUZZ_CHECK(resolved && resolved.value() == location,
             "admitted location is not where " + fuzz::shown(input) + " leads");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_home = make_home();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzz::as_text(data, size);
  while (input.starts_with('/')) {
    input.remove_prefix(1);
  }
  if (!stays_inside(input)) {
    return -1;  // not kept in the corpus
  }
  const std::string absolute =
      input.empty() ? g_home->home : g_home->home + "/" + std::string(input);
  if (input.find('\0') == std::string_view::npos) {
    check_resolution(absolute);
    check_held(absolute);
  }
  check_reach(input.empty() ? std::string_view(g_home->home) : input, absolute);
  return 0;
}
