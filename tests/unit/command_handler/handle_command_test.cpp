/*
 * Drives app::handle_command with greet calls and a CallResolver whose callback records the
 * settled outcome and counts settlements. A handled call must settle exactly once, either with a
 * JSON string greeting or with a rejection text. A call for another command must return false and
 * leave the outcome unset. The cases pin the exact greeting, the exact wording of each argument
 * error, and that command names match only exactly.
 */
#include "app/src/lib/handle_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using shell::Json;

constexpr std::string_view kClosing = "! You're greeted by native code!";
// Every rejection in these cases starts with this prefix. When the name is present but has the
// wrong JSON type, the rest comes from wrong_type.
const std::string kInvalidArgs = "invalid args `name` for command `greet`: ";

struct GreetCase {
  const char* name;
  std::string command;
  shell::InvokeBody body;
  bool handled;
  std::optional<std::string> greeting;  // the resolved text
  std::optional<std::string> error;     // the rejection text
  friend void PrintTo(const GreetCase& c, std::ostream* out) { *out << c.name; }
};

GreetCase greets(const char* name, Json body, std::string greeting) {
  return {name, "greet", std::move(body), true, std::move(greeting), std::nullopt};
}
GreetCase refuses(const char* name, shell::InvokeBody body, std::string reason) {
  return {name, "greet", std::move(body), true, std::nullopt, kInvalidArgs + reason};
}
// The body carries a valid name, so only the command string decides that the call is not handled.
GreetCase not_mine(const char* name, const char* command) {
  return {name, command, Json{{"name", "x"}}, false, std::nullopt, std::nullopt};
}

std::string wrong_type(const std::string& description) {
  return "invalid type: " + description + ", expected a borrowed string";
}

class Greet : public testing::TestWithParam<GreetCase> {};

TEST_P(Greet, AnswersAsTheCommandTableSays) {
  const GreetCase& c = GetParam();
  std::optional<shell::CallResolver::Outcome> outcome;
  int settlements = 0;
  // Counting settlements catches a handler that answers twice, which the last-write-wins outcome
  // alone would hide.
  shell::CallResolver resolver([&](shell::CallResolver::Outcome settled) {
    ++settlements;
    outcome = std::move(settled);
  });

  const bool handled = app::handle_command(shell::CommandCall{c.command, c.body, {}, resolver});

  EXPECT_EQ(handled, c.handled);
  if (!c.handled) {
    EXPECT_FALSE(outcome.has_value()) << "a command that is not ours must stay unanswered";
    return;
  }
  ASSERT_EQ(settlements, 1);
  if (c.greeting) {
    // An answer is an InvokeResponse whose Json alternative must equal the greeting as a JSON
    // string, while a rejection holds its text directly.
    const auto* value = std::get_if<shell::InvokeResponse>(&*outcome);
    ASSERT_NE(value, nullptr) << "rejected: " << std::get<std::string>(*outcome);
    EXPECT_EQ(std::get<Json>(*value), Json(*c.greeting));
  } else {
    const auto* text = std::get_if<std::string>(&*outcome);
    ASSERT_NE(text, nullptr) << "the call was answered, not rejected";
    EXPECT_EQ(*text, *c.error);
  }
}

// The greeting is "Hello, " plus the name exactly as sent, blanks, markup and newlines included,
// plus kClosing, so an empty name gives "Hello, ! You're greeted by native code!". Only the exact
// key name counts and extra members are ignored. A 5.0 parsed from text stays a floating point. A
// body that is not an object holding that key is refused as missing it, and a bytes payload gets
// its own message. Command names must match greet byte for byte, with no case folding, trimming or
// service prefix.
INSTANTIATE_TEST_SUITE_P(
    Calls, Greet,
    testing::Values(
        greets("plain_name", {{"name", "Aiko"}}, "Hello, Aiko" + std::string(kClosing)),
        greets("empty_name", {{"name", ""}}, "Hello, " + std::string(kClosing)),
        greets("escaped_quote", Json::parse(R"({"name":"say \"hi\""})"),
               "Hello, say \"hi\"" + std::string(kClosing)),
        greets("name_kept_as_sent", {{"name", " 佐藤 <b>\n"}},
               "Hello,  佐藤 <b>\n" + std::string(kClosing)),
        greets("extra_members_ignored", {{"name", "Ren"}, {"Name", 1}, {"other", {1, 2}}},
               "Hello, Ren" + std::string(kClosing)),
        refuses("integer", Json{{"name", 5}}, wrong_type("integer `5`")),
        refuses("negative_integer", Json{{"name", -12}}, wrong_type("integer `-12`")),
        refuses("null", Json{{"name", nullptr}}, wrong_type("unit value")),
        refuses("true", Json{{"name", true}}, wrong_type("boolean `true`")),
        refuses("false", Json{{"name", false}}, wrong_type("boolean `false`")),
        refuses("float", Json{{"name", 1.5}}, wrong_type("floating point `1.5`")),
        refuses("integral_float", Json::parse(R"({"name":5.0})"),
                wrong_type("floating point `5.0`")),
        refuses("array_member", Json{{"name", Json::array({"a"})}}, wrong_type("sequence")),
        refuses("object_member", Json{{"name", Json::object()}}, wrong_type("map")),
        refuses("empty_object", Json::object(), "command greet missing required key name"),
        refuses("array_arguments", Json::array({"Aiko"}),
                "command greet missing required key name"),
        refuses("string_arguments", Json("Aiko"), "command greet missing required key name"),
        refuses("capital_key", Json{{"Name", "Aiko"}}, "command greet missing required key name"),
        refuses("raw_bytes", shell::Bytes{'{', '}'},
                "command greet expected a value for key name but the IPC call used a bytes "
                "payload"),
        refuses("raw_bytes_empty", shell::Bytes{},
                "command greet expected a value for key name but the IPC call used a bytes "
                "payload"),
        not_mine("other_case", "Greet"), not_mine("trailing_blank", "greet "),
        not_mine("longer", "greeting"), not_mine("shorter", "gree"), not_mine("empty_command", ""),
        not_mine("service_prefix", "plugin:app|greet")),
    [](const auto& info) { return info.param.name; });

}  // namespace
