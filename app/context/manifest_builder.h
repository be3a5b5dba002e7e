#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "shell/core/acl/permission_manifest.h"

namespace app {

using Names = std::span<const std::string_view>;

// "allow-" or "deny-" followed by the command with each underscore written as a hyphen.
std::string allow_rule_name(std::string_view command);
std::string deny_rule_name(std::string_view command);

// Adds a rule; `allow_scopes` absent when `scopes` is null.
void add_rule(shell::PermissionManifest& manifest, std::string_view identifier, Names allowed,
              Names denied, const std::vector<nlohmann::json>* scopes = nullptr);

// Adds the plain pair of rules of a command: allow-<command> and deny-<command>.
void add_command_rules(shell::PermissionManifest& manifest, std::string_view command);

void add_group(shell::PermissionManifest& manifest, std::string_view identifier, Names members);

// The default group, "default", with an empty description.
void set_default_group(shell::PermissionManifest& manifest, Names members);

// A core service's manifest: the rule pair of every command, the default group of the allow rules
// of `default_commands` in that order. `other_commands` have their rules and no group.
shell::PermissionManifest core_service_manifest(Names default_commands, Names other_commands);

}  // namespace app
