#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/acl/command_table.h"
#include "shell/core/acl/permission_manifest.h"

namespace shell {

// Where the calling page comes from: the shell's own local origin, or any other URL.
struct CallerOrigin {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::string url;  // the page's URL; informative for Local, matched for Remote

  static CallerOrigin local(std::string url = {}) { return {Kind::Local, std::move(url)}; }
  static CallerOrigin remote(std::string url) { return {Kind::Remote, std::move(url)}; }
};

// The run-time access-control state: the services' manifests (kept, never read at call time) and
// the resolved tables that every page call is checked against. Read-only after construction.
class AccessAuthority {
 public:
  AccessAuthority(ManifestMap manifests, ResolvedAccess resolved);

  // The grants of `key` that match the calling window, web view and page, or nothing when the key
  // is denied, unknown or none of its grants matches.
  std::optional<std::vector<const CommandGrant*>> resolve_access(std::string_view key,
                                                                 std::string_view window_label,
                                                                 std::string_view webview_label,
                                                                 const CallerOrigin& origin) const;

  bool app_commands_checked() const { return m_resolved.app_commands_checked; }

  // The global scope of a service ("fs", "opener"), or null when it has none.
  const ScopeSet* global_scope(std::string_view service) const;
  // The command scope that a grant's `scope_ref` names, or null.
  const ScopeSet* command_scope(std::uint64_t scope_ref) const;

  const ManifestMap& manifests() const { return m_manifests; }
  const ResolvedAccess& resolved() const { return m_resolved; }

  friend bool operator==(const AccessAuthority&, const AccessAuthority&) = default;

 private:
  ManifestMap m_manifests;
  ResolvedAccess m_resolved;
};

}  // namespace shell
