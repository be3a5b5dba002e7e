#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/acl/command_table.h"
#include "shell/core/acl/permission_manifest.h"
#include "shell/core/result.h"

namespace shell {

// A program's access-control setting: the windows and web views it applies to, the kind of page,
// and the permissions it grants, as full identifiers into the manifests.
struct AccessSetting {
  std::vector<std::string> window_patterns{};
  std::vector<std::string> webview_patterns{};
  // Absent: the shell's local pages only. Present: remote pages whose URL matches.
  std::optional<std::string> remote_url_pattern{};
  std::vector<std::string> permissions{};
};

// The service name that a manifest key gives command keys: the key without a leading "core:".
std::string_view service_name_of(std::string_view manifest_key);

// "plugin:" + service + "|" + command.
std::string command_key(std::string_view service, std::string_view command);

// Resolves `setting` through `manifests`. Every rule reached adds one grant per allowed command
// (to `allowed`) and per denied command (to `denied`), with freshly compiled patterns. A rule
// without commands adds its scope values to its service's global scope; a rule with both gets a
// command scope that its grants refer to. The setting names none of the program's own commands,
// so they stay unchecked. Fails for an unknown permission or a pattern that does not compile.
Result<ResolvedAccess> resolve_access_setting(const ManifestMap& manifests,
                                              const AccessSetting& setting);

}  // namespace shell
