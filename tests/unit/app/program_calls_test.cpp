/*
 * Runs the program's own context, built from the embedded asset table, and its command handler
 * behind ShellHarness, then compares each answer's status and body text. The table cases cover an
 * unknown command, a wrongly typed argument, commands outside the access table, a granted scope
 * name that is not a command, and a granted window query. Two more tests check greet's echo of the
 * name and file access that reaches the harness home folder but refuses a path outside it.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/context/build_context.h"
#include "app/src/lib/handle_command.h"
#include "daziv_assets/embedded_asset_table.h"
#include "tests/unit/shell/fakes/shell_harness.h"

namespace app {
namespace {

using shell::Json;
using shell::testing::answer_text;
using shell::testing::ShellHarness;

shell::AppContext program_context() {
  // build_context fills the slot, and the context is then moved out. The function is handed to
  // ShellHarness as a factory.
  std::optional<shell::AppContext> slot;
  build_context(slot, embedded_asset_table());
  return std::move(*slot);
}

struct ProgramCallCase {
  std::string name;
  std::string command;
  Json arguments;
  int status;
  // status is compared as a number, such as 400 or 200, and body with answer_text's rendering of
  // the answer.
  std::string body;
  friend void PrintTo(const ProgramCallCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramCall : public ::testing::TestWithParam<ProgramCallCase> {};

// The program's own access table and command handler behind the shell's dispatch.
TEST_P(ProgramCall, IsAnsweredAsTheProgramsTablesSay) {
  ShellHarness harness(program_context, handle_command);
  const ProgramCallCase& c = GetParam();
  const auto answer = harness.call(c.command, c.arguments);
  // The awaited result must exist before its status is read on the next line.
  ASSERT_TRUE(answer->wait());
  EXPECT_EQ(answer->wait()->status, c.status);
  EXPECT_EQ(answer_text(*answer), c.body);
}

// "plugin:fs|scope-app-recursive" passes the access check but then fails as "Command
// scope-app-recursive not found", naming only the part after "|". So access is checked before the
// command lookup. The granted title's body is a JSON string, so the expected text includes its
// quotes.
INSTANTIATE_TEST_SUITE_P(
    Program, ProgramCall,
    ::testing::Values(
        ProgramCallCase{"GreetingIsNotACommand", "greeting", Json{{"name", "x"}}, 400,
                        "Command greeting not found"},
        ProgramCallCase{"GreetWithANumber", "greet", Json{{"name", 5}}, 400,
                        "invalid args `name` for command `greet`: invalid type: integer `5`, "
                        "expected a borrowed string"},
        ProgramCallCase{"SetTitleIsNotGranted", "plugin:window|set_title", Json{{"title", "x"}},
                        400, "Command plugin:window|set_title not allowed by ACL"},
        ProgramCallCase{"ConfirmIsNotGranted", "plugin:dialog|confirm", Json{{"message", "x"}}, 400,
                        "Command plugin:dialog|confirm not allowed by ACL"},
        ProgramCallCase{"OpenPathIsNotGranted", "plugin:opener|open_path", Json{{"path", "/"}}, 400,
                        "Command plugin:opener|open_path not allowed by ACL"},
        ProgramCallCase{"ScopeNameIsGrantedButNoCommand", "plugin:fs|scope-app-recursive",
                        Json::object(), 400, "Command scope-app-recursive not found"},
        ProgramCallCase{"GrantedWindowQuery", "plugin:window|title", Json::object(), 200,
                        R"("Daziv Uzivad【Orvane】")"}),
    [](const auto& info) { return info.param.name; });

TEST(ProgramCalls, GreetAnswersTheNameAsReceived) {
  ShellHarness harness(program_context, handle_command);
  // The name itself contains quotes. Parsing the answer as JSON decodes them back, so only the
  // decoded prefix is compared.
  const auto answer = harness.call("greet", Json{{"name", "\"writer\""}});
  const Json greeting = Json::parse(answer_text(*answer));
  ASSERT_TRUE(greeting.is_string());
  EXPECT_TRUE(greeting.get<std::string>().starts_with("Hello, \"writer\"! "));
}

TEST(ProgramCalls, TheHomeFolderIsInReachWithoutADialog) {
  ShellHarness harness(program_context, handle_command);
  // The file is written under the harness's home folder and is then read back with no dialog step
  // in between.
  shell::testing::write_file(harness.home() / "ch1.txt", "本文");
  const auto read = harness.call("plugin:fs|read_text_file",
                                 Json{{"path", (harness.home() / "ch1.txt").string()}});
  EXPECT_EQ(answer_text(*read), "本文");
  const auto listing = harness.call("plugin:fs|read_dir", Json{{"path", harness.home().string()}});
  EXPECT_EQ(answer_text(*listing),
            R"([{"name":"ch1.txt","isDirectory":false,"isFile":true,"isSymlink":false}])");
  const auto outside =
      harness.call("plugin:fs|read_dir", Json{{"path", harness.outside().string()}});
  // A path outside the home folder is refused with "forbidden path: " followed by the path as
  // given.
  EXPECT_EQ(answer_text(*outside), "forbidden path: " + harness.outside().string());
}

}  // namespace
}  // namespace app
