#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/core/acl/access_authority.h"
#include "shell/core/acl/file_system_reach.h"
#include "shell/core/acl/held_path.h"
#include "shell/core/result.h"

namespace shell {

// The file-system reach of one call: the shared reach (the file-system service's global scope
// and what the user picked) together with the scopes that the grants which allowed the call name.
// Borrows the reach and the authority's scopes, which outlive every call.
class CallReach {
 public:
  CallReach(const FileSystemReach& shared, const AccessAuthority& authority,
            const std::vector<const CommandGrant*>& grants);

  // As FileSystemReach::hold and check, with the grants' scopes beside the global one.
  Result<HeldPath> hold(std::string_view path) const;
  Result<std::string> check(std::string_view path) const;

  // The folders the scopes' variables stand for (see FileSystemReach::folders).
  const BaseFolders& folders() const { return m_shared->folders(); }

 private:
  const FileSystemReach* m_shared;
  std::vector<const ScopeSet*> m_grant_scopes;
};

}  // namespace shell
