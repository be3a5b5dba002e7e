/*
 * Answers run-time access questions from the resolved tables. resolve_access refuses a denied key
 * outright, then keeps only those grants of the allowed key whose call context and labels fit the
 * caller. The scope lookups hand out pointers into the held tables. Every pointer returned points
 * into the authority's own state, so it stays valid only while the authority lives.
 */
#include "shell/core/acl/access_authority.h"

#include <algorithm>

namespace shell {

namespace {

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [label](const GlobPattern& p) { return p.matches(label); });
}

bool context_matches(const CallContext& context, const CallerOrigin& origin) {
  if (std::holds_alternative<LocalContext>(context)) {
    return origin.kind == CallerOrigin::Kind::Local;
  }
  // A remote grant needs a remote caller whose URL matches its pattern, while a local grant
  // accepts any local caller whatever its URL.
  return origin.kind == CallerOrigin::Kind::Remote &&
         std::get<RemoteContext>(context).url_pattern.matches(origin.url);
}

}  // namespace

AccessAuthority::AccessAuthority(ManifestMap manifests, ResolvedAccess resolved)
    : m_manifests(std::move(manifests)), m_resolved(std::move(resolved)) {}

std::optional<std::vector<const CommandGrant*>> AccessAuthority::resolve_access(
    std::string_view key, std::string_view window_label, std::string_view webview_label,
    const CallerOrigin& origin) const {
  // The denied table wins: a key listed there is refused even when allowed also grants it to this
  // caller.
  if (m_resolved.denied.contains(key)) {
    return std::nullopt;
  }
  const auto entry = m_resolved.allowed.find(key);
  if (entry == m_resolved.allowed.end()) {
    return std::nullopt;
  }
  std::vector<const CommandGrant*> matching;
  for (const auto& grant : entry->second) {
    // A grant fits when its context matches and either of its label lists matches, so a grant
    // whose two lists are both empty never fits.
    if (context_matches(grant.call_context, origin) &&
        (any_matches(grant.webview_patterns, webview_label) ||
         any_matches(grant.window_patterns, window_label))) {
      matching.push_back(&grant);
    }
  }
  if (matching.empty()) {
    return std::nullopt;
  }
  return matching;
}

const ScopeSet* AccessAuthority::global_scope(std::string_view service) const {
  const auto entry = m_resolved.global_scopes.find(service);
  return entry == m_resolved.global_scopes.end() ? nullptr : &entry->second;
}

const ScopeSet* AccessAuthority::command_scope(std::uint64_t scope_ref) const {
  const auto entry = m_resolved.command_scopes.find(scope_ref);
  return entry == m_resolved.command_scopes.end() ? nullptr : &entry->second;
}

}  // namespace shell
