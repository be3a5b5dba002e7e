/*
 * Turns an access setting into the resolved tables. Each permission is expanded through the
 * manifests. Every rule reached then becomes grants under "plugin:service|command" keys in allowed
 * or denied, or adds scope values to a global or command scope. make_grant compiles the setting's
 * patterns afresh for every command. The first failure anywhere stops the whole resolution and
 * returns its error, and the partly filled tables are dropped.
 */
#include "shell/core/acl/access_setting.h"

namespace shell {

namespace {

// Stops at the first pattern that fails to compile and returns its error; an empty list gives an
// empty vector, which matches no label.
Result<std::vector<GlobPattern>> compile_all(const std::vector<std::string>& texts) {
  std::vector<GlobPattern> patterns;
  patterns.reserve(texts.size());
  for (const auto& text : texts) {
    auto pattern = GlobPattern::compile(text);
    if (!pattern) {
      return pattern.error();
    }
    patterns.push_back(std::move(pattern).value());
  }
  return patterns;
}

// One grant as the setting describes it; every grant compiles its own patterns.
Result<CommandGrant> make_grant(const AccessSetting& setting, std::optional<std::uint64_t> scope) {
  auto windows = compile_all(setting.window_patterns);
  if (!windows) {
    return windows.error();
  }
  auto webviews = compile_all(setting.webview_patterns);
  if (!webviews) {
    return webviews.error();
  }
  // A grant is local by default; a remote URL pattern, when present, switches it to remote pages
  // whose URL matches.
  CallContext context = LocalContext{};
  if (setting.remote_url_pattern) {
    auto url = GlobPattern::compile(*setting.remote_url_pattern);
    if (!url) {
      return url.error();
    }
    context = RemoteContext{std::move(url).value()};
  }
  return CommandGrant{scope, std::move(windows).value(), std::move(webviews).value(),
                      std::move(context)};
}

// Appends rather than replaces, so several rules for one service pile their values into the same
// set, duplicates included.
void append_scopes(ScopeSet& scope, const PermissionRule& rule) {
  if (rule.allow_scopes) {
    scope.allow.insert(scope.allow.end(), rule.allow_scopes->begin(), rule.allow_scopes->end());
  }
  if (rule.deny_scopes) {
    scope.deny.insert(scope.deny.end(), rule.deny_scopes->begin(), rule.deny_scopes->end());
  }
}

Result<void> add_grants(CommandTable& table, std::string_view service,
                        const std::vector<std::string>& commands, const AccessSetting& setting,
                        std::optional<std::uint64_t> scope) {
  for (const auto& command : commands) {
    auto grant = make_grant(setting, scope);
    if (!grant) {
      return grant.error();
    }
    table[command_key(service, command)].push_back(std::move(grant).value());
  }
  return {};
}

}  // namespace

// Only a leading prefix is cut: "core:event" gives "event", and "fs" stays "fs".
std::string_view service_name_of(std::string_view manifest_key) {
  constexpr std::string_view core_prefix = "core:";
  if (manifest_key.starts_with(core_prefix)) {
    return manifest_key.substr(core_prefix.size());
  }
  return manifest_key;
}

std::string command_key(std::string_view service, std::string_view command) {
  std::string key = "plugin:";
  key.append(service).append("|").append(command);
  return key;
}

Result<ResolvedAccess> resolve_access_setting(const ManifestMap& manifests,
                                              const AccessSetting& setting) {
  ResolvedAccess resolved;
  // Command-scope ids start at 1 and rise by one for each rule that has both commands and scopes,
  // so they are unique within one resolution.
  std::uint64_t next_scope_id = 1;
  for (const auto& permission : setting.permissions) {
    auto reached = expand_identifier(manifests, permission);
    if (!reached) {
      return reached.error();
    }
    for (const auto& [manifest_key, rule] : reached.value()) {
      const auto service = service_name_of(manifest_key);
      const bool has_commands = !rule->allowed_commands.empty() || !rule->denied_commands.empty();
      const bool has_scopes = rule->allow_scopes.has_value() || rule->deny_scopes.has_value();
      // A rule with neither commands nor scopes adds nothing at all.
      if (!has_commands) {
        if (has_scopes) {
          append_scopes(resolved.global_scopes[std::string(service)], *rule);
        }
        continue;
      }
      std::optional<std::uint64_t> scope;
      if (has_scopes) {
        // The rule's allowed and denied grants all refer to this same id.
        scope = next_scope_id++;
        append_scopes(resolved.command_scopes[*scope], *rule);
      }
      if (auto added =
              add_grants(resolved.allowed, service, rule->allowed_commands, setting, scope);
          !added) {
        return added.error();
      }
      if (auto added = add_grants(resolved.denied, service, rule->denied_commands, setting, scope);
          !added) {
        return added.error();
      }
    }
  }
  // The setting names no own commands, so authorize_call lets local pages call them without a
  // grant.
  resolved.app_commands_checked = false;
  return resolved;
}

}  // namespace shell
