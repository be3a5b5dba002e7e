/*
 * Tests typed_command and ServiceCommandTable. typed_command first reads the call's body into an
 * argument type through its static read. The handler runs only when every argument reads;
 * otherwise the request's CallResolver receives a rejection text naming the argument and the
 * command. ServiceCommandTable::build collects a service's commands by name, recording the thread
 * each runs on, and fails with a Setting error when a name repeats.
 */
#include "shell/core/services/service_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace shell {
namespace {

// A command's arguments as a service declares them: a required name and an optional flag.
struct GreetArguments {
  std::string name;
  bool loud;

  // Reads name before loud, so a body failing both reports name; an absent loud becomes false.
  static Result<GreetArguments> read(const CallArguments& arguments) {
    auto name = arguments.required_string("name");
    if (!name) {
      return name.error();
    }
    auto loud = arguments.optional_bool("loud", false);
    if (!loud) {
      return loud.error();
    }
    return GreetArguments{std::move(name).value(), loud.value()};
  }
};

struct TypedCase {
  const char* name;
  InvokeBody body;
  std::optional<std::string> handled;   // what the handler saw, when it ran
  std::optional<std::string> rejected;  // the call's rejection text, when it was rejected
  friend void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }
};

class TypedCommand : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedCommand, TheHandlerSeesOnlyArgumentsThatRead) {
  std::optional<std::string> handled;
  std::optional<std::string> rejected;
  const ServiceCommand command = typed_command<GreetArguments>(
      "greet", RunOn::MainThread, [&](CommandRequest&, const GreetArguments& arguments) {
        // Records the name plus "!" when loud and "." otherwise, so each case shows exactly which
        // arguments reached the handler.
        handled = arguments.name + (arguments.loud ? "!" : ".");
      });
  CommandRequest request{"greet",
                         GetParam().body,
                         {},
                         "main",
                         "main",
                         CallResolver([&](CallResolver::Outcome outcome) {
                           // Only a string outcome counts as a rejection; any other outcome leaves
                           // rejected empty.
                           if (const auto* text = std::get_if<std::string>(&outcome)) {
                             rejected = *text;
                           }
                         }),
                         std::nullopt};
  // The handler is called directly, so reading and rejection are seen with no dispatch in between.
  command.handler(request);
  EXPECT_EQ(handled, GetParam().handled);
  EXPECT_EQ(rejected, GetParam().rejected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedCommand,
    ::testing::Values(
        TypedCase{"AllArguments", Json{{"name", "Aiko"}, {"loud", true}}, "Aiko!", std::nullopt},
        TypedCase{"OptionalAbsent", Json{{"name", "Ren"}}, "Ren.", std::nullopt},
        TypedCase{"RequiredMissing", Json::object(), std::nullopt,
                  "invalid args `name` for command `greet`: command greet missing required key "
                  "name"},
        TypedCase{"WrongType", Json{{"name", "Ren"}, {"loud", 1}}, std::nullopt,
                  "invalid args `loud` for command `greet`: invalid type: integer `1`, expected a "
                  "boolean"},
        TypedCase{"BytesPayload", Bytes{1, 2}, std::nullopt,
                  "invalid args `name` for command `greet`: command greet expected a value for "
                  "key name but the IPC call used a bytes payload"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceCommandTable, FindsEachCommandByItsName) {
  auto table =
      ServiceCommandTable::build("notes", {{"read", RunOn::MainThread, [](CommandRequest&) {}},
                                           {"write", RunOn::WorkerPool, [](CommandRequest&) {}}});
  ASSERT_TRUE(table) << table.error().message;
  // find returns a pointer, which is null for an unknown name, as with delete below.
  ASSERT_NE(table.value().find("write"), nullptr);
  EXPECT_EQ(table.value().find("write")->run_on, RunOn::WorkerPool);
  EXPECT_EQ(table.value().find("read")->run_on, RunOn::MainThread);
  EXPECT_EQ(table.value().find("delete"), nullptr);
}

TEST(ServiceCommandTable, RefusesANameGivenTwice) {
  auto table =
      ServiceCommandTable::build("notes", {{"read", RunOn::MainThread, [](CommandRequest&) {}},
                                           {"write", RunOn::WorkerPool, [](CommandRequest&) {}},
                                           {"write", RunOn::MainThread, [](CommandRequest&) {}}});
  ASSERT_FALSE(table);
  // The error names both the service and the repeated command, and build returns no table instead
  // of keeping either entry.
  EXPECT_EQ(table.error().message, "the service notes defines the command write twice");
  EXPECT_EQ(table.error().kind, ErrorKind::Setting);
}

}  // namespace
}  // namespace shell
