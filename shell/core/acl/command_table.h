#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/core/acl/glob_pattern.h"

namespace shell {

// The kind of page a grant applies to: one the shell serves from its local origin, or a remote
// page whose URL matches a pattern.
struct LocalContext {
  friend bool operator==(const LocalContext&, const LocalContext&) = default;
};
struct RemoteContext {
  GlobPattern url_pattern;
  friend bool operator==(const RemoteContext&, const RemoteContext&) = default;
};
using CallContext = std::variant<LocalContext, RemoteContext>;

// Permission to call one command, for the windows and web views whose labels match the patterns
// and for pages of the given context.
struct CommandGrant {
  std::optional<std::uint64_t> scope_ref;
  std::vector<GlobPattern> window_patterns;
  std::vector<GlobPattern> webview_patterns;
  CallContext call_context;

  friend bool operator==(const CommandGrant&, const CommandGrant&) = default;
};

// CommandKey ("plugin:fs|read_dir") to its grants, one for each rule that granted it (never
// merged). Keys are ordered byte-wise.
using CommandTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// Scope values a service may reach: objects such as {"path": "$HOME/**"} or {"url": "https://*"}.
struct ScopeSet {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;

  friend bool operator==(const ScopeSet&, const ScopeSet&) = default;
};

// The access-control tables that every page call is checked against.
struct ResolvedAccess {
  CommandTable allowed;
  CommandTable denied;
  std::map<std::uint64_t, ScopeSet> command_scopes;
  std::map<std::string, ScopeSet, std::less<>> global_scopes;  // service name -> scope
  // Whether the program's own commands need grants like service commands.
  bool app_commands_checked = false;

  friend bool operator==(const ResolvedAccess&, const ResolvedAccess&) = default;
};

}  // namespace shell
