#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/core/acl/access_authority.h"

namespace shell {

// The shell's own data-channel fetch command; it needs no grant.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__shell_channel__|fetch";

// A granted call of a service command ("plugin:<service>|<command>").
struct ServiceCall {
  std::string service;
  std::string command;
  std::vector<const CommandGrant*> grants;  // empty for the data-channel fetch command
};

// A call of one of the program's own commands (a key without the "plugin:" prefix).
struct OwnCommand {
  std::string name;
};

// A refused call; `message` is the text the page's call is rejected with.
struct Refusal {
  std::string message;
};

using AccessDecision = std::variant<ServiceCall, OwnCommand, Refusal>;

// The access check of one page call, made after its invoke key has been accepted. The grants in
// a ServiceCall point into `authority`.
AccessDecision authorize_call(const AccessAuthority& authority, std::string_view key,
                              std::string_view window_label, std::string_view webview_label,
                              const CallerOrigin& origin);

// "Command {key} not allowed by ACL", naming the whole key.
std::string command_not_allowed_message(std::string_view key);

// "Command {name} not found": a service names the command after the "|", the program's command
// handler the whole name.
std::string command_not_found_message(std::string_view name);

}  // namespace shell
