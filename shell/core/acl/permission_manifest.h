#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/result.h"

namespace shell {

// One named rule of a service: commands it allows or denies, and scope values it carries.
struct PermissionRule {
  std::string identifier{};
  std::optional<std::string> description{};
  std::vector<std::string> allowed_commands{};
  std::vector<std::string> denied_commands{};
  std::optional<std::vector<nlohmann::json>> allow_scopes{};
  std::optional<std::vector<nlohmann::json>> deny_scopes{};
  std::optional<std::vector<std::uint8_t>> platforms{};
  std::optional<std::uint64_t> version{};

  friend bool operator==(const PermissionRule&, const PermissionRule&) = default;
};

// A named list of members: bare identifiers of rules or groups of the same manifest, or full
// identifiers ("key:identifier") into another manifest.
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;

  friend bool operator==(const PermissionGroup&, const PermissionGroup&) = default;
};

// Ordered by byte-wise comparison of the identifiers.
using RuleMap = std::map<std::string, PermissionRule, std::less<>>;
using GroupMap = std::map<std::string, PermissionGroup, std::less<>>;

// One service's permissions.
struct PermissionManifest {
  std::optional<PermissionGroup> default_group;
  RuleMap rules;
  GroupMap groups;
  std::optional<nlohmann::json> global_scope_schema;

  friend bool operator==(const PermissionManifest&, const PermissionManifest&) = default;
};

// Manifest key ("core:window", "fs") to manifest, ordered byte-wise, so a key that is a prefix of
// another sorts first.
using ManifestMap = std::map<std::string, PermissionManifest, std::less<>>;

// The name of a manifest's default group, as it stands at the end of a full identifier.
inline constexpr std::string_view kDefaultGroupName = "default";

// A rule reached by an expansion, with the key of the manifest that holds it. Points into the map
// it was expanded from.
struct ReachedRule {
  std::string_view manifest_key;
  const PermissionRule* rule;
};

// The rules that a full identifier ("core:window:allow-close", "fs:default") reaches: split at
// the last colon into manifest key and bare identifier; "default" is the default group, otherwise
// a rule of that name is taken before a group; a group stands for its members in stored order,
// nested groups included. Every route counts: nothing is merged. Fails for a reference that names
// no manifest, rule or group, and for groups that contain themselves.
Result<std::vector<ReachedRule>> expand_identifier(const ManifestMap& manifests,
                                                   std::string_view full_identifier);

}  // namespace shell
