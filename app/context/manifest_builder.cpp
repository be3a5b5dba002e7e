/*
 * Helpers that fill a permission manifest's rules, groups and default group. Rules and groups are
 * keyed by identifier and written with insert_or_assign, so a later entry with the same identifier
 * replaces an earlier one.
 */
#include "app/context/manifest_builder.h"

#include <algorithm>
#include <vector>

namespace app {

namespace {

std::string rule_name(std::string_view prefix, std::string_view command) {
  std::string name(prefix);
  name.append(command);
  // Only the command part is rewritten and the prefix stays as given. For example,
  // "read_text_file" becomes "allow-read-text-file".
  std::replace(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), '_', '-');
  return name;
}

// Copies the views into owned strings, because the manifest outlives the arrays the spans point
// into.
std::vector<std::string> texts(Names names) {
  return {names.begin(), names.end()};
}

}  // namespace

std::string allow_rule_name(std::string_view command) {
  return rule_name("allow-", command);
}
std::string deny_rule_name(std::string_view command) {
  return rule_name("deny-", command);
}

void add_rule(shell::PermissionManifest& manifest, std::string_view identifier, Names allowed,
              Names denied, const std::vector<nlohmann::json>* scopes) {
  shell::PermissionRule rule;
  rule.identifier = std::string(identifier);
  rule.allowed_commands = texts(allowed);
  rule.denied_commands = texts(denied);
  if (scopes != nullptr) {
    // The scope entries are copied into the rule, so the caller's vector may go away afterwards.
    rule.allow_scopes = *scopes;
  }
  // A later rule of the same name replaces the plain one: the exceptions to the naming rule.
  std::string key = rule.identifier;
  // The key is a copy taken before the move, so the rule stored in the map keeps its own
  // identifier.
  manifest.rules.insert_or_assign(std::move(key), std::move(rule));
}

void add_command_rules(shell::PermissionManifest& manifest, std::string_view command) {
  // A one-element array that outlives both calls below, because each span refers to it.
  const std::string_view one[] = {command};
  add_rule(manifest, allow_rule_name(command), one, {});
  add_rule(manifest, deny_rule_name(command), {}, one);
}

void add_group(shell::PermissionManifest& manifest, std::string_view identifier, Names members) {
  // The group's identifier is also its map key, and its description is left empty.
  manifest.groups.insert_or_assign(
      std::string(identifier), shell::PermissionGroup{std::string(identifier), "", texts(members)});
}

void set_default_group(shell::PermissionManifest& manifest, Names members) {
  manifest.default_group =
      shell::PermissionGroup{std::string(shell::kDefaultGroupName), "", texts(members)};
}

shell::PermissionManifest core_service_manifest(Names default_commands, Names other_commands) {
  shell::PermissionManifest manifest;
  std::vector<std::string> members;
  for (const auto command : default_commands) {
    add_command_rules(manifest, command);
    // Default group members follow the order of default_commands.
    members.push_back(allow_rule_name(command));
  }
  for (const auto command : other_commands) {
    add_command_rules(manifest, command);
  }
  // Replaces any default group the manifest already had.
  manifest.default_group =
      shell::PermissionGroup{std::string(shell::kDefaultGroupName), "", std::move(members)};
  return manifest;
}

}  // namespace app
