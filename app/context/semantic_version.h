#pragma once

#include <string_view>

#include "shell/core/context/package_descriptor.h"
#include "shell/core/result.h"

namespace app {

// Parses a semantic version ("1.2.3", "1.0.0-rc.1+build.5"): three numbers without leading
// zeros, then an optional pre-release after "-" and optional build metadata after "+", each of
// dot-separated identifiers of ASCII letters, digits and hyphens (numeric pre-release identifiers
// without leading zeros).
shell::Result<shell::SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace app
