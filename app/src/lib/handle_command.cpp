#include "app/src/lib/handle_command.h"

#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "shell/core/result.h"

namespace app {
namespace {

constexpr std::string_view k_greet = "greet";
constexpr std::string_view k_name_key = "name";
constexpr std::string_view k_greeting_close = "! You're greeted by native code!";
static_assert(k_greeting_close.size() == 32);

std::string format_float(double number) {
  char text[64];
  const auto [end, error] = std::to_chars(std::begin(text), std::end(text), number);
  std::string formatted(text, error == std::errc{} ? end : text);
  // An integral float still reads as a float ("5.0", not "5").
  if (formatted.find_first_not_of("-0123456789") == std::string::npos)
    formatted += ".0";
  return formatted;
}

// How a JSON value of the wrong type is named in the argument error.
std::string describe_value(const shell::Json& value) {
  switch (value.type()) {
    case shell::Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case shell::Json::value_t::number_integer:
    case shell::Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case shell::Json::value_t::number_float:
      return "floating point `" + format_float(value.get<double>()) + "`";
    case shell::Json::value_t::null:
      return "unit value";
    case shell::Json::value_t::array:
      return "sequence";
    case shell::Json::value_t::object:
      return "map";
    default:
      return "string";  // only a string gets this far, and a string is never refused
  }
}

// The "name" argument's text, or the reason it cannot be had.
shell::Result<std::string> extract_name(const shell::InvokeBody& body) {
  const auto* json = std::get_if<shell::Json>(&body);
  if (json == nullptr) {
    return shell::Error{
        "command greet expected a value for key name but the IPC call used a bytes payload"};
  }
  const auto member = json->is_object() ? json->find(k_name_key) : json->end();
  if (!json->is_object() || member == json->end()) {
    return shell::Error{"command greet missing required key name"};
  }
  if (!member->is_string()) {
    return shell::Error{"invalid type: " + describe_value(*member) +
                        ", expected a borrowed string"};
  }
  return member->get<std::string>();
}

}  // namespace

bool handle_command(shell::CommandCall&& incoming) {
  shell::CommandCall call = std::move(incoming);
  if (call.command != k_greet)
    return false;

  const auto name = extract_name(call.body);
  if (!name) {
    call.resolver.reject("invalid args `name` for command `greet`: " + name.error().message);
  } else {
    call.resolver.resolve(shell::Json("Hello, " + name.value() + std::string(k_greeting_close)));
  }
  return true;
}

}  // namespace app
