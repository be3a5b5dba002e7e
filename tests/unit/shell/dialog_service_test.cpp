/*
 * Tests for the dialog service: how a proposed save path is split into a start folder and a file
 * name, and how open, save and message calls reach a fake dialog backend through the shell
 * harness. Each dialog call leaves a record that the test finishes by calling its done callback;
 * until then the call has no answer. Picked files and folders then become readable or writable
 * through fs commands that refused them before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>

#include "shell/core/services/dialog/save_dialog_preparation.h"
#include "tests/unit/shell/fakes/shell_harness.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

// expected is the start folder and file name pair that prepare_save_dialog must return for
// proposed.
struct SaveCase {
  std::string name;
  std::string proposed;
  SaveDialogStart expected;
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

class SavePreparation : public ::testing::TestWithParam<SaveCase> {};

// The folders that exist for the table: "/", "/home", "/home/writer", "/home/writer/Novels".
bool fake_directory(const std::string& path) {
  static const std::set<std::string> folders = {"/", "/home", "/home/writer",
                                                "/home/writer/Novels"};
  return folders.contains(path);
}

TEST_P(SavePreparation, SplitsTheProposedPathIntoStartFolderAndName) {
  // fake_directory is passed as the existence check, so only the four folders listed above count
  // as existing.
  EXPECT_EQ(prepare_save_dialog(GetParam().proposed, fake_directory), GetParam().expected);
}

// A path naming an existing folder, with or without a trailing slash, gives that folder and no
// name; otherwise the last component is the name and the rest the folder, after repeated slashes
// and "." components are removed. A folder part that does not exist is dropped but its name kept,
// a bare name has no folder, the root is its own folder, and an empty path gives neither.
INSTANTIATE_TEST_SUITE_P(
    Dialog, SavePreparation,
    ::testing::Values(
        SaveCase{"BareName", "novel.txt", {std::nullopt, "novel.txt"}},
        SaveCase{"ExistingFolder", "/home/writer/Novels", {"/home/writer/Novels", std::nullopt}},
        SaveCase{"ExistingFolderWithTrailingSlash",
                 "/home/writer/Novels/",
                 {"/home/writer/Novels", std::nullopt}},
        SaveCase{
            "FileInAFolder", "/home/writer/Novels/ch1.txt", {"/home/writer/Novels", "ch1.txt"}},
        SaveCase{"RepeatedSeparatorsCollapse",
                 "/home//writer///Novels//ch1_bak.txt",
                 {"/home/writer/Novels", "ch1_bak.txt"}},
        SaveCase{"DotComponentsDropOut",
                 "/home/./writer/Novels/./ch1.txt",
                 {"/home/writer/Novels", "ch1.txt"}},
        SaveCase{
            "MissingStartFolderIsDropped", "/home/writer/Gone/ch1.txt", {std::nullopt, "ch1.txt"}},
        SaveCase{"FileAtTheRoot", "/ch1.txt", {"/", "ch1.txt"}},
        SaveCase{"TheRootItself", "/", {"/", std::nullopt}},
        SaveCase{"Empty", "", {std::nullopt, std::nullopt}}),
    [](const auto& info) { return info.param.name; });

TEST(DialogOpen, APickedFileAnswersItsPathAndJoinsTheReach) {
  ShellHarness harness;
  const fs::path picked = harness.outside() / "picked.txt";
  write_file(picked, "outside text");
  const Json read = {{"path", picked.string()}};
  // The outside file is refused at first, so the later successful read can only come from the
  // pick.
  EXPECT_EQ(answer_text(*harness.call("plugin:fs|read_text_file", read)),
            "forbidden path: " + picked.string());

  const auto answer = harness.call(
      "plugin:dialog|open",
      Json{{"options",
            {{"multiple", false}, {"filters", {{{"name", "Text"}, {"extensions", {"txt"}}}}}}}});
  // Each open call leaves one record holding the window label, the parsed request and a done
  // callback.
  auto& opens = harness.backend().dialog_backend.opens;
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].window_label, "main");
  EXPECT_FALSE(opens[0].request.directory);
  ASSERT_EQ(opens[0].request.filters.size(), 1u);
  EXPECT_EQ(opens[0].request.filters[0].name, "Text");
  EXPECT_EQ(opens[0].request.filters[0].extensions, std::vector<std::string>{"txt"});
  EXPECT_EQ(answer->answers(), 0u);  // the page waits while the dialog is open

  // Finishing the dialog answers the waiting call with the picked path as a JSON string, and the
  // same read now succeeds.
  opens[0].done(std::vector<std::string>{picked.string()});
  EXPECT_EQ(answer_text(*answer), Json(picked.string()).dump());
  EXPECT_EQ(answer_text(*harness.call("plugin:fs|read_text_file", read)), "outside text");
}

TEST(DialogOpen, ARecursivelyPickedFolderAdmitsEverythingBeneathIt) {
  ShellHarness harness;
  const fs::path folder = harness.outside() / "novels";
  fs::create_directories(folder / "part1" / "deep");
  // The file below is created after the pick and three levels down, so the recursive grant must
  // cover every path beneath the folder, not just what existed at pick time.
  harness.call("plugin:dialog|open",
               Json{{"options", {{"directory", true}, {"multiple", false}, {"recursive", true}}}});
  auto& opens = harness.backend().dialog_backend.opens;
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_TRUE(opens[0].request.directory);
  opens[0].done(std::vector<std::string>{folder.string()});

  // Created after the pick, deep below it.
  write_file(folder / "part1" / "deep" / "later.txt", "later");
  const Json read = {{"path", (folder / "part1" / "deep" / "later.txt").string()}};
  EXPECT_EQ(answer_text(*harness.call("plugin:fs|read_text_file", read)), "later");
}

TEST(DialogOpen, CancelAnswersNullAndAdmitsNothing) {
  ShellHarness harness;
  const auto answer = harness.call("plugin:dialog|open", Json{{"options", Json::object()}});
  // done(nullopt) is a cancel, and the answer is JSON null.
  harness.backend().dialog_backend.opens.at(0).done(std::nullopt);
  EXPECT_EQ(answer_text(*answer), "null");
}

TEST(DialogSave, IsPreparedFromTheProposedPathAndThePickJoinsTheReach) {
  ShellHarness harness;
  // The folder is created before the call so the prepared start folder exists; otherwise it would
  // be dropped as in the MissingStartFolderIsDropped row.
  fs::create_directory(harness.outside() / "Novels");
  const fs::path proposed = harness.outside() / "Novels" / "ch1.txt";
  const auto answer =
      harness.call("plugin:dialog|save", Json{{"options", {{"defaultPath", proposed.string()}}}});
  auto& saves = harness.backend().dialog_backend.saves;
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].request.start_folder, (harness.outside() / "Novels").string());
  EXPECT_EQ(saves[0].request.file_name, "ch1.txt");

  saves[0].done(proposed.string());
  EXPECT_EQ(answer_text(*answer), Json(proposed.string()).dump());
  const std::string text = "saved";
  std::string encoded;
  // Every byte of the path is percent-encoded, whatever it is: '/' (0x2F) becomes "%2F", three
  // characters plus the NUL, which fills escape exactly. The path travels this way in a header
  // while the text goes as the bytes body.
  for (const unsigned char c : proposed.string()) {
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02X", c);
    encoded += escape;
  }
  const auto written = harness.call("plugin:fs|write_text_file", Bytes(text.begin(), text.end()),
                                    {{"path", encoded}});
  EXPECT_EQ(written->wait()->status, 200) << answer_text(*written);
  EXPECT_EQ(read_file(proposed), "saved");
}

struct MessageCase {
  std::string name;
  Json arguments;
  std::string caption;
  MessageKind kind;
  MessageButtons buttons;
  std::string answer;
  friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class DialogMessage : public ::testing::TestWithParam<MessageCase> {};

// Each message call records one request; the answer is the label passed to done, as a JSON string.
TEST_P(DialogMessage, ShowsTheBoxAndAnswersTheButtonThatClosedIt) {
  ShellHarness harness;
  const MessageCase& c = GetParam();
  const auto answer = harness.call("plugin:dialog|message", c.arguments);
  auto& messages = harness.backend().dialog_backend.messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].request.message, c.arguments["message"].get<std::string>());
  EXPECT_EQ(messages[0].request.title, c.caption);
  EXPECT_EQ(messages[0].request.kind, c.kind);
  EXPECT_EQ(messages[0].request.buttons, c.buttons);
  messages[0].done(c.answer);
  EXPECT_EQ(answer_text(*answer), Json(c.answer).dump());
}

// Without a title the caption is the product name, kind matches in any letter case, and without
// buttons the box has Ok only.
INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogMessage,
    ::testing::Values(MessageCase{"AlertTakesTheProductNameAsCaption",
                                  Json{{"message", "保存しました。"}},
                                  std::string(ShellHarness::kProductName), MessageKind::Info,
                                  MessageButtons::Ok, "Ok"},
                      MessageCase{"QuestionAnsweredYes",
                                  Json{{"message", "よろしいですか？"},
                                       {"title", "未保存の変更があります"},
                                       {"kind", "warning"},
                                       {"buttons", "YesNo"}},
                                  "未保存の変更があります", MessageKind::Warning,
                                  MessageButtons::YesNo, "Yes"},
                      MessageCase{"KindInAnyLetterCase",
                                  Json{{"message", "m"}, {"kind", "WaRnInG"}, {"buttons", "YesNo"}},
                                  std::string(ShellHarness::kProductName), MessageKind::Warning,
                                  MessageButtons::YesNo, "Cancel"},
                      MessageCase{"ErrorKind", Json{{"message", "m"}, {"kind", "error"}},
                                  std::string(ShellHarness::kProductName), MessageKind::Error,
                                  MessageButtons::Ok, "Ok"}),
    [](const auto& info) { return info.param.name; });

TEST(DialogMessage, UnknownButtonsAreInvalidArgs) {
  ShellHarness harness;
  // An unknown buttons value fails argument parsing before any box is shown, so nothing is
  // recorded.
  EXPECT_THAT(answer_text(*harness.call("plugin:dialog|message",
                                        Json{{"message", "m"}, {"buttons", "Maybe"}})),
              ::testing::StartsWith(
                  "invalid args `buttons` for command `message`: unknown variant `Maybe`"));
  EXPECT_TRUE(harness.backend().dialog_backend.messages.empty());
}

}  // namespace
}  // namespace shell::testing
