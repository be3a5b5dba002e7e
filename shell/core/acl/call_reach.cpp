/*
 * Binds the shared file-system reach to one call's grant scopes and forwards each check with them.
 */
#include "shell/core/acl/call_reach.h"

namespace shell {

CallReach::CallReach(const FileSystemReach& shared, const AccessAuthority& authority,
                     const std::vector<const CommandGrant*>& grants)
    : m_shared(&shared) {
  for (const CommandGrant* grant : grants) {
    // A grant without a scope, or one whose id names no command scope, adds nothing.
    if (!grant->scope_ref) {
      continue;
    }
    if (const ScopeSet* scope = authority.command_scope(*grant->scope_ref)) {
      m_grant_scopes.push_back(scope);
    }
  }
}

Result<HeldPath> CallReach::hold(std::string_view path) const {
  return m_shared->hold(path, m_grant_scopes);
}

Result<std::string> CallReach::check(std::string_view path) const {
  return m_shared->check(path, m_grant_scopes);
}

}  // namespace shell
