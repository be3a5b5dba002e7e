/*
 * Answers the page's "greet" command by taking the "name" string from a JSON body and resolving it
 * as "Hello, {name}! You're greeted by native code!". A bytes body, a body that is not an object,
 * a missing key or a non-string value rejects the call with an invalid-arguments message naming
 * the key and the command.
 */
#include "app/src/lib/handle_command.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/result.h"

namespace app {
namespace {

constexpr std::string_view kGreet = "greet";
constexpr std::string_view kNameKey = "name";
constexpr std::string_view kGreetingClose = "! You're greeted by native code!";
// With the 7 characters of "Hello, ", a greeting is name length + 39 bytes long, so "Ada" gives
// 42.
static_assert(kGreetingClose.size() == 32);

// The "name" argument's text, or the reason it cannot be had.
shell::Result<std::string> extract_name(const shell::InvokeBody& body) {
  const auto* json = std::get_if<shell::Json>(&body);
  if (json == nullptr) {
    return shell::Error{
        shell::ErrorKind::InvalidArgs,
        "command greet expected a value for key name but the IPC call used a bytes payload"};
  }
  // find is only called on an object, so an array or scalar body falls through to the same
  // missing-key error.
  const auto member = json->is_object() ? json->find(kNameKey) : json->end();
  if (!json->is_object() || member == json->end()) {
    return shell::Error{shell::ErrorKind::InvalidArgs, "command greet missing required key name"};
  }
  if (!member->is_string()) {
    return shell::Error{
        shell::ErrorKind::InvalidArgs,
        "invalid type: " + shell::describe_json_value(*member) + ", expected a borrowed string"};
  }
  return member->get<std::string>();
}

}  // namespace

bool handle_command(shell::CommandCall&& incoming) {
  // Taken into a local so the call and its resolver are destroyed when this function returns,
  // whether or not the command matched.
  shell::CommandCall call = std::move(incoming);
  if (call.command != kGreet)
    return false;

  const auto name = extract_name(call.body);
  if (!name) {
    call.resolver.reject(shell::invalid_args_text(kNameKey, kGreet, name.error().message));
  } else {
    call.resolver.resolve(shell::Json("Hello, " + name.value() + std::string(kGreetingClose)));
  }
  return true;
}

}  // namespace app
