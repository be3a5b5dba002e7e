/*
 * Expands a full permission identifier ("key:identifier") into the rules it reaches, following
 * groups across the manifests of a map. `expand_full` splits at the last colon and finds the
 * manifest. `expand_bare` resolves a name within that manifest as the default group, a rule or a
 * group, checked in that order. `expand_group` walks a group's members, sending bare members to
 * its own manifest and full ones back to `expand_full`. A shared stack of the groups being
 * expanded refuses a cycle.
 */
#include "shell/core/acl/permission_manifest.h"

#include <algorithm>
#include <utility>

namespace shell {

namespace {

// Groups that are being expanded, outermost first, to refuse a group that reaches itself.
using ExpansionStack = std::vector<std::pair<std::string_view, const PermissionGroup*>>;

// These functions call one another, so two of them are declared before their bodies.
Result<void> expand_group(const ManifestMap& manifests, std::string_view key,
                          const PermissionGroup& group, ExpansionStack& stack,
                          std::vector<ReachedRule>& out);

Result<void> expand_full(const ManifestMap& manifests, std::string_view full_identifier,
                         ExpansionStack& stack, std::vector<ReachedRule>& out);

Result<void> expand_bare(const ManifestMap& manifests, std::string_view key,
                         const PermissionManifest& manifest, std::string_view identifier,
                         ExpansionStack& stack, std::vector<ReachedRule>& out) {
  const std::string full = std::string(key) + ":" + std::string(identifier);
  // The default group name is tested before rules and groups, so a rule or group of that name is
  // never reached.
  if (identifier == kDefaultGroupName) {
    if (!manifest.default_group) {
      return Error{ErrorKind::Setting,
                   "permission " + full + " not found: the manifest has no default group"};
    }
    return expand_group(manifests, key, *manifest.default_group, stack, out);
  }
  if (const auto rule = manifest.rules.find(identifier); rule != manifest.rules.end()) {
    // Each reach appends, so a rule reached through two members appears twice. The entries point
    // into `manifests` and must not outlive it.
    out.push_back({key, &rule->second});
    return {};
  }
  if (const auto group = manifest.groups.find(identifier); group != manifest.groups.end()) {
    return expand_group(manifests, key, group->second, stack, out);
  }
  return Error{ErrorKind::Setting, "permission " + full + " not found"};
}

Result<void> expand_group(const ManifestMap& manifests, std::string_view key,
                          const PermissionGroup& group, ExpansionStack& stack,
                          std::vector<ReachedRule>& out) {
  // A group is identified by its key and address, so groups with equal identifiers in different
  // manifests stay distinct.
  const auto entry = std::make_pair(key, &group);
  if (std::find(stack.begin(), stack.end(), entry) != stack.end()) {
    return Error{ErrorKind::Setting, "permission group " + std::string(key) + ":" +
                                         group.identifier + " contains itself"};
  }
  stack.push_back(entry);
  const auto manifest = manifests.find(key);
  for (const auto& member : group.members) {
    // A member with a colon is a full identifier, possibly of another manifest; a bare one is
    // looked up in this group's manifest.
    auto expanded = member.find(':') == std::string::npos
                        ? expand_bare(manifests, key, manifest->second, member, stack, out)
                        : expand_full(manifests, member, stack, out);
    if (!expanded) {
      return expanded;
    }
  }
  // Popping on success lets a later sibling reach the same group again without it being taken for
  // a cycle.
  stack.pop_back();
  return {};
}

Result<void> expand_full(const ManifestMap& manifests, std::string_view full_identifier,
                         ExpansionStack& stack, std::vector<ReachedRule>& out) {
  // The split is at the last colon, so a key may itself hold colons: "a:b:c" is key "a:b" with
  // identifier "c".
  const auto colon = full_identifier.rfind(':');
  if (colon == std::string_view::npos) {
    return Error{ErrorKind::Setting,
                 "permission " + std::string(full_identifier) +
                     " is not a full identifier (manifest key, a colon and an identifier)"};
  }
  const auto key = full_identifier.substr(0, colon);
  const auto manifest = manifests.find(key);
  if (manifest == manifests.end()) {
    return Error{ErrorKind::Setting, "permission " + std::string(full_identifier) +
                                         " names no manifest \"" + std::string(key) + "\""};
  }
  // Reached rules refer to the map's own key text, which lives as long as the map.
  return expand_bare(manifests, manifest->first, manifest->second,
                     full_identifier.substr(colon + 1), stack, out);
}

}  // namespace

Result<std::vector<ReachedRule>> expand_identifier(const ManifestMap& manifests,
                                                   std::string_view full_identifier) {
  // Rules come back in the order they were reached, depth first through groups.
  std::vector<ReachedRule> reached;
  ExpansionStack stack;
  if (auto expanded = expand_full(manifests, full_identifier, stack, reached); !expanded) {
    return expanded.error();
  }
  return reached;
}

}  // namespace shell
