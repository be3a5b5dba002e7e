/*
 * Classifies one page call by its key. Keys without "plugin:" are the program's own commands. Any
 * other key is checked against the grants and then split into service and command. Every refusal
 * carries the "not allowed by ACL" message naming the whole key.
 */
#include "shell/core/acl/authorize_call.h"

namespace shell {

namespace {

constexpr std::string_view kServicePrefix = "plugin:";

}  // namespace

std::string command_not_allowed_message(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

std::string command_not_found_message(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

AccessDecision authorize_call(const AccessAuthority& authority, std::string_view key,
                              std::string_view window_label, std::string_view webview_label,
                              const CallerOrigin& origin) {
  if (!key.starts_with(kServicePrefix)) {
    // Local pages call own commands freely while they are unchecked; remote pages, or a setting
    // that checks them, need a grant under the same key.
    if (origin.kind == CallerOrigin::Kind::Local && !authority.app_commands_checked()) {
      return OwnCommand{std::string(key)};
    }
    if (authority.resolve_access(key, window_label, webview_label, origin)) {
      return OwnCommand{std::string(key)};
    }
    return Refusal{command_not_allowed_message(key)};
  }

  auto grants = authority.resolve_access(key, window_label, webview_label, origin);
  const auto rest = key.substr(kServicePrefix.size());
  const auto bar = rest.find('|');
  // A key without "|" names no service command, so nothing can grant it.
  if (bar == std::string_view::npos || (!grants && key != kChannelFetchCommand)) {
    return Refusal{command_not_allowed_message(key)};
  }
  return ServiceCall{std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1)),
                     grants ? std::move(*grants) : std::vector<const CommandGrant*>{}};
}

}  // namespace shell
