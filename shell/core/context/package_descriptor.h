/*
 * Holds the package identity: a name, a semantic version split into three numbers plus pre-release
 * and build text, and borrowed author, description and package-name views. Equality compares all
 * of them, build metadata included.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build_metadata;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

struct PackageDescriptor {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
  friend bool operator==(const PackageDescriptor&, const PackageDescriptor&) = default;
};

}  // namespace shell
