/*
 * Reads the named arguments of one IPC command from its body. member() finds a key in the JSON
 * object, and each typed getter builds on it. A missing or null key becomes a default or a
 * missing-key error, and a value of the wrong kind becomes a wrong-type error. Every error text
 * starts with the key and command, e.g. invalid args `path` for command `open`: command open
 * missing required key path.
 */
#include "shell/core/ipc/call_arguments.h"

#include "shell/core/text/concat.h"

namespace shell {

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view reason) {
  return concat("invalid args `", key, "` for command `", command, "`: ", reason);
}

// Dumps with the replace handler so that invalid UTF-8 in a string does not throw. For example,
// 3.5 reads as floating point `3.5`, "x" reads as string "x" with its quotes, and binary or
// discarded values fall to bytes.
std::string describe_json_value(const Json& value) {
  const auto dumped = [&value] {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  };
  switch (value.type()) {
    case Json::value_t::boolean:
      return concat("boolean `", dumped(), "`");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return concat("integer `", dumped(), "`");
    case Json::value_t::number_float:
      return concat("floating point `", dumped(), "`");
    case Json::value_t::null:
      return "unit value";
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::string:
      return concat("string ", dumped());
    default:
      return "bytes";
  }
}

// get_if leaves m_object null when the body is a bytes payload, and member() then reports that for
// every key.
CallArguments::CallArguments(const InvokeBody& body, std::string_view command)
    : m_object(std::get_if<Json>(&body)), m_command(command) {}

CallArguments::CallArguments(const Json& object, std::string_view command)
    : m_object(&object), m_command(command) {}

Result<const Json*> CallArguments::member(std::string_view key) const {
  if (m_object == nullptr) {
    return Error{ErrorKind::InvalidArgs,
                 invalid_args_text(key, m_command,
                                   concat("command ", m_command, " expected a value for key ", key,
                                          " but the IPC call used a bytes payload"))};
  }
  // A body that is JSON but not an object, such as an array, is treated as having no keys rather
  // than as an error.
  if (!m_object->is_object()) {
    return static_cast<const Json*>(nullptr);
  }
  const auto it = m_object->find(std::string(key));
  // An explicit null counts as absent, so optional getters return their default for it.
  if (it == m_object->end() || it->is_null()) {
    return static_cast<const Json*>(nullptr);
  }
  return &*it;
}

Error CallArguments::missing(std::string_view key) const {
  return Error{ErrorKind::InvalidArgs,
               invalid_args_text(key, m_command,
                                 concat("command ", m_command, " missing required key ", key))};
}

Error CallArguments::wrong_type(std::string_view key, const Json& value,
                                std::string_view expected) const {
  return Error{ErrorKind::InvalidArgs,
               invalid_args_text(
                   key, m_command,
                   concat("invalid type: ", describe_json_value(value), ", expected ", expected))};
}

Result<std::optional<std::string>> CallArguments::optional_string(std::string_view key) const {
  auto found = member(key);
  if (!found) {
    return found.error();
  }
  const Json* value = found.value();
  if (value == nullptr) {
    return std::optional<std::string>{};
  }
  if (!value->is_string()) {
    return wrong_type(key, *value, "a string");
  }
  return std::optional<std::string>{value->get<std::string>()};
}

Result<std::string> CallArguments::required_string(std::string_view key) const {
  auto value = optional_string(key);
  if (!value) {
    return value.error();
  }
  // Absent or null gives the missing-key error; an empty string is a present value and passes.
  if (!value.value()) {
    return missing(key);
  }
  return std::move(*value.value());
}

Result<bool> CallArguments::optional_bool(std::string_view key, bool fallback) const {
  auto found = member(key);
  if (!found) {
    return found.error();
  }
  const Json* value = found.value();
  if (value == nullptr) {
    return fallback;
  }
  if (!value->is_boolean()) {
    return wrong_type(key, *value, "a boolean");
  }
  return value->get<bool>();
}

Result<std::uint64_t> CallArguments::required_unsigned(std::string_view key) const {
  auto found = member(key);
  if (!found) {
    return found.error();
  }
  const Json* value = found.value();
  if (value == nullptr) {
    return missing(key);
  }
  // Non-negative integers parse as unsigned, so -1 fails as integer `-1` and 2.0 fails as floating
  // point `2.0`.
  if (!value->is_number_unsigned()) {
    return wrong_type(key, *value, "an unsigned integer");
  }
  return value->get<std::uint64_t>();
}

Result<Json> CallArguments::optional_object(std::string_view key) const {
  auto found = member(key);
  if (!found) {
    return found.error();
  }
  const Json* value = found.value();
  if (value == nullptr) {
    // An absent map yields an empty object, so callers can read from it without checking.
    return Json::object();
  }
  if (!value->is_object()) {
    return wrong_type(key, *value, "a map");
  }
  return *value;
}

// Any failure, the bytes-payload error included, collapses to a null value.
Json CallArguments::value_or_null(std::string_view key) const {
  auto found = member(key);
  return found && found.value() != nullptr ? *found.value() : Json();
}

}  // namespace shell
