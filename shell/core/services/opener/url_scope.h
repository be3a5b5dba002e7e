#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "shell/core/acl/command_table.h"
#include "shell/core/acl/glob_pattern.h"
#include "shell/core/result.h"

namespace shell {

// The URLs the opener may hand to the system: {"url": pattern} values matched as glob patterns
// over the whole URL, deny values first.
class UrlScope {
 public:
  // Fails for a value of another shape or a pattern that does not compile.
  static Result<UrlScope> create(const ScopeSet& scope);

  bool admits(std::string_view url) const;

 private:
  std::vector<GlobPattern> m_allow;
  std::vector<GlobPattern> m_deny;
};

}  // namespace shell
