/*
 * Decides which absolute paths the file-system service may touch. `create` compiles the global
 * scope's allow and deny values into PathGlobs, and the allow side is compiled against the
 * home-confined folders. `hold` makes a path absolute, walks it to its real location with
 * hold_real_location, then judges that location with `admits`. `admits` refuses on any deny glob,
 * then accepts on a static or extra allow glob, then falls back to the run-time allow list under
 * its mutex. `allow_file` and `allow_directory` only ever append to that run-time list.
 */
#include "shell/core/acl/file_system_reach.h"

#include <algorithm>
#include <optional>

#include "shell/core/acl/path_resolution.h"

namespace shell {

namespace {

// Every refusal in `hold` reads the same, whether the path was unusable, could not be walked or
// was out of reach.
Error forbidden(std::string_view shown) {
  return Error{ErrorKind::Forbidden, "forbidden path: " + std::string(shown)};
}

// The real location of a folder when it can be found, else the folder as given.
std::string canonical_or_given(const std::string& folder) {
  // The folder is resolved so that patterns are written in the same real-location terms that
  // `hold` judges; when the walk fails, the given text is used unchanged.
  auto real = resolve_real_location(folder);
  return real ? std::move(real).value() : folder;
}

// The pattern text with its leading base-folder variable replaced; nothing when the variable's
// folder is unknown.
std::optional<std::string> substitute_variable(const std::string& pattern,
                                               const BaseFolders& folders) {
  // Only a pattern beginning with "$" names a variable; anything else is compiled exactly as
  // written.
  if (!pattern.starts_with('$')) {
    return pattern;
  }
  const auto end = std::min(pattern.find_first_of("/\\"), pattern.size());
  const auto folder = folders.folder_for(std::string_view(pattern).substr(1, end - 1));
  if (!folder) {
    return std::nullopt;
  }
  return escape_for_path_glob(canonical_or_given(*folder)) + pattern.substr(end);
}

Result<void> compile_values(const std::vector<nlohmann::json>& values, const BaseFolders& folders,
                            std::vector<PathGlob>& out) {
  for (const auto& value : values) {
    // A value must be a JSON object with a string "path". Any other shape fails the whole scope
    // rather than being skipped.
    const auto path = value.is_object() ? value.find("path") : value.end();
    if (!value.is_object() || path == value.end() || !path->is_string()) {
      return Error{ErrorKind::Setting, "invalid file-system scope value " + value.dump() +
                                           ": expected an object with a \"path\" text"};
    }
    const auto text = substitute_variable(path->get<std::string>(), folders);
    // A value whose variable has no folder is dropped silently, unlike a malformed value.
    if (!text) {
      continue;
    }
    auto glob = PathGlob::compile(*text);
    if (!glob) {
      return glob.error();
    }
    // `out` is appended to, not replaced, so `hold` can compile several extra scopes into one
    // Globs.
    out.push_back(std::move(glob).value());
  }
  return {};
}

bool any_matches(const std::vector<PathGlob>& globs, std::string_view path) {
  return std::any_of(globs.begin(), globs.end(),
                     [path](const PathGlob& glob) { return glob.matches(path); });
}

}  // namespace

Result<void> FileSystemReach::compile_scope(const ScopeSet& scope, const BaseFolders& folders,
                                            Globs& out) {
  // Only what may be admitted is confined: a deny value keeps every folder it names.
  if (auto compiled = compile_values(scope.allow, folders.confined_to_home(), out.allow);
      !compiled) {
    return compiled;
  }
  // When the allow side fails, the deny side is not compiled at all.
  return compile_values(scope.deny, folders, out.deny);
}

Result<std::unique_ptr<FileSystemReach>> FileSystemReach::create(const ScopeSet& scope,
                                                                 const BaseFolders& folders) {
  Globs globs;
  // A value that fails to compile fails creation outright, so no reach with a partial scope is
  // returned.
  if (auto compiled = compile_scope(scope, folders, globs); !compiled) {
    return compiled.error();
  }
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<FileSystemReach>(new FileSystemReach(std::move(globs), folders));
}

Result<HeldPath> FileSystemReach::hold(std::string_view path) const {
  return hold(path, {});
}

Result<std::string> FileSystemReach::check(std::string_view path) const {
  return check(path, {});
}

Result<HeldPath> FileSystemReach::hold(std::string_view path,
                                       const std::vector<const ScopeSet*>& extra) const {
  // Extra scopes are compiled afresh on every call, against the stored folders, and live only for
  // this one judgement.
  Globs extra_globs;
  for (const ScopeSet* scope : extra) {
    if (auto compiled = compile_scope(*scope, m_folders, extra_globs); !compiled) {
      return compiled.error();
    }
  }
  // A relative path is resolved against the working directory as it is at the time of the call.
  auto absolute = make_absolute(path);
  if (!absolute) {
    return forbidden(path);
  }
  auto held = hold_real_location(*absolute);
  // Judging the walked location rather than the given text means a link inside an allowed folder
  // that points into a denied one is judged at its target.
  if (!held || !admits(held.value().location, extra_globs)) {
    return forbidden(*absolute);
  }
  // `shown` keeps the caller's absolute spelling for failure texts, while `location` stays the
  // walked one.
  held.value().shown = std::move(*absolute);
  return held;
}

Result<std::string> FileSystemReach::check(std::string_view path,
                                           const std::vector<const ScopeSet*>& extra) const {
  auto held = hold(path, extra);
  if (!held) {
    return held.error();
  }
  return std::move(held.value().location);
}

bool FileSystemReach::admits(const std::string& location, const Globs& extra) const {
  // Deny is checked first across static and extra globs, so a deny in any scope beats every allow,
  // run-time allows included.
  if (any_matches(m_deny, location) || any_matches(extra.deny, location)) {
    return false;
  }
  if (any_matches(m_allow, location) || any_matches(extra.allow, location)) {
    return true;
  }
  // Only the run-time list changes after creation, so it alone is read under the lock.
  std::lock_guard lock(m_runtime_mutex);
  return any_matches(m_runtime_allow, location);
}

Result<void> FileSystemReach::allow_file(std::string_view path) {
  return add_runtime(path, "");
}

Result<void> FileSystemReach::allow_directory(std::string_view path, DirectoryReach reach) {
  if (auto added = add_runtime(path, ""); !added) {
    return added;
  }
  return add_runtime(path, reach == DirectoryReach::Everything ? "/**" : "/*");
}

Result<void> FileSystemReach::add_runtime(std::string_view path, std::string_view suffix) {
  const auto absolute = make_absolute(path);
  if (!absolute) {
    return Error{ErrorKind::InvalidArgs,
                 "cannot admit path \"" + std::string(path) + "\": not a usable path"};
  }
  // The glob names the real location, so picking a link admits its target, matching how `hold`
  // judges.
  auto real = resolve_real_location(*absolute);
  if (!real) {
    return Error{ErrorKind::Io, "cannot admit path " + *absolute + ": " + real.error().message};
  }
  std::string text = escape_for_path_glob(real.value());
  if (text != "/") {
    text.append(suffix);
  } else if (!suffix.empty()) {
    text = std::string(suffix);
  }
  auto glob = PathGlob::compile(text);
  if (!glob) {
    return glob.error();
  }
  // The lock is held only for the push; resolving the path and compiling happen outside it.
  std::lock_guard lock(m_runtime_mutex);
  m_runtime_allow.push_back(std::move(glob).value());
  return {};
}

}  // namespace shell
