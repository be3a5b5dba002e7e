/*
 * Compiles an opener scope's allow and deny values into glob patterns and judges URLs against
 * them. A URL is admitted only when no deny pattern matches it and at least one allow pattern
 * does, so an empty allow list admits nothing.
 */
#include "shell/core/services/opener/url_scope.h"

#include <algorithm>

namespace shell {

namespace {

Result<void> compile_values(const std::vector<nlohmann::json>& values,
                            std::vector<GlobPattern>& out) {
  for (const auto& value : values) {
    const auto url = value.is_object() ? value.find("url") : value.end();
    // Each value must be an object whose "url" is a string. The first bad value or failing pattern
    // fails the whole scope.
    if (!value.is_object() || url == value.end() || !url->is_string()) {
      return Error{ErrorKind::Setting, "invalid opener scope value " + value.dump() +
                                           ": expected an object with a \"url\" text"};
    }
    auto pattern = GlobPattern::compile(url->get<std::string>());
    if (!pattern) {
      return pattern.error();
    }
    out.push_back(std::move(pattern).value());
  }
  return {};
}

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view url) {
  return std::ranges::any_of(patterns, [url](const GlobPattern& p) { return p.matches(url); });
}

}  // namespace

Result<UrlScope> UrlScope::create(const ScopeSet& scope) {
  UrlScope result;
  if (auto compiled = compile_values(scope.allow, result.m_allow); !compiled) {
    return compiled.error();
  }
  if (auto compiled = compile_values(scope.deny, result.m_deny); !compiled) {
    return compiled.error();
  }
  return result;
}

bool UrlScope::admits(std::string_view url) const {
  return !any_matches(m_deny, url) && any_matches(m_allow, url);
}

}  // namespace shell
