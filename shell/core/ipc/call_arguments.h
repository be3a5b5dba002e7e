#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/core/result.h"
#include "shell/core/values/call_body.h"

// Typed reads of a call's JSON arguments. Every failure is the full page-facing text
// "invalid args `{key}` for command `{command}`: {reason}".

namespace shell {

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view reason);

// How a value that has the wrong type is named in a reason: "integer `5`", "unit value", ...
std::string describe_json_value(const Json& value);

// Reads members of a call's arguments (or of an options object inside them). Borrows the JSON it
// reads; a null member counts as absent.
class CallArguments {
 public:
  CallArguments(const InvokeBody& body, std::string_view command);
  CallArguments(const Json& object, std::string_view command);

  // The command the arguments are for, as argument errors name it.
  const std::string& command() const { return m_command; }

  Result<std::string> required_string(std::string_view key) const;
  Result<std::optional<std::string>> optional_string(std::string_view key) const;
  Result<bool> optional_bool(std::string_view key, bool fallback) const;
  Result<std::uint64_t> required_unsigned(std::string_view key) const;
  // An object member; absent reads as an empty object.
  Result<Json> optional_object(std::string_view key) const;
  // Any JSON value; absent reads as null.
  Json value_or_null(std::string_view key) const;

 private:
  // The member, or null when absent; an Error when the call carried raw bytes.
  Result<const Json*> member(std::string_view key) const;
  Error missing(std::string_view key) const;
  Error wrong_type(std::string_view key, const Json& value, std::string_view expected) const;

  const Json* m_object = nullptr;  // null when the call carried raw bytes
  std::string m_command;
};

}  // namespace shell
