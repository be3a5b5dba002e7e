// The native dialogs, answered as a person would answer them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

#include "tests/integration/gtk_backend/backend_harness.h"
#include "tests/integration/gtk_backend/desktop_user.h"
#include "tests/support/temporary_folder.h"

namespace backend_test {
namespace {

namespace fs = std::filesystem;
using desktop_user::NameField;

// A single filter of .txt files; the save cases expect a typed name without an extension to gain
// ".txt" from it.
const std::vector<shell::FileFilter> kTextFilter{{"Text", {"txt"}}};

class Dialogs : public testing::Test {
 protected:
  void SetUp() override {
    // A fresh host for each test, so reports and destroy notices from an earlier test cannot
    // satisfy the waits below.
    host().reset();
    host().pages["/index.html"] = page_running("await report({loaded: true});");
    ASSERT_TRUE(open_main_window());
    // The first report means the page has loaded and its script has run.
    ASSERT_TRUE(spin_until([] { return !host().reports().empty(); }));
    // The title is anchored at both ends, so that only the main window matches and not the dialogs
    // opened later.
    const auto id = desktop_user::wait_for_window("^Daziv Uzivad【Orvane】$");
    ASSERT_TRUE(id);
    m_window_id = *id;
    // sub is the folder that the Folder case chooses.
    fs::create_directories(m_folder / "sub");
  }
  void TearDown() override {
    // A std::thread still joinable when destroyed ends the process, and the window should not
    // close under the person's keystrokes, so the thread is joined first.
    if (m_user.joinable()) {
      m_user.join();
    }
    close_main_window();
  }

  // Runs the person's part on a thread of its own while the loop turns until `answered`.
  void act(std::function<void()> user, const bool& answered) {
    // The person's thread only drives xdotool; answered is set by the dialog callback, which runs
    // on this thread while the loop spins.
    m_user = std::thread(std::move(user));
    // Longer than the person's own waits together, so that theirs fail first and say why.
    EXPECT_TRUE(spin_until([&] { return answered; }, 300s)) << "the dialog gave no answer";
    // Joined even after a timeout, so the thread's own waits decide when it ends.
    m_user.join();
  }

  // The X window the dialog names as its owner, in xdotool's decimal form.
  std::string owner_of(const std::string& dialog_id) {
    const std::string transient = desktop_user::property(dialog_id, "WM_TRANSIENT_FOR");
    // xprop prints the owner after "# 0x". With no "0x", the raw text is returned, which then
    // fails the comparison and shows up in its message.
    const auto hex = transient.find("0x");
    return hex == std::string::npos ? transient : desktop_user::decimal_id(transient.substr(hex));
  }

  std::string m_window_id;
  shell::testing::TemporaryFolder m_temporary{"daziv-dialogs"};
  // Bound to m_temporary's path during construction, so it must stay declared after m_temporary.
  const fs::path& m_folder = m_temporary.path();
  std::thread m_user;
};

struct MessageCase {
  const char* name;
  shell::MessageButtons buttons;
  shell::MessageKind kind;
  // xdotool key names, pressed once the box has focus.
  const char* keys;
  // The button name the callback is expected to receive.
  const char* answer;
};
void PrintTo(const MessageCase& row, std::ostream* out) {
  *out << row.name;
}

class MessageBox : public Dialogs, public testing::WithParamInterface<MessageCase> {};

TEST_P(MessageBox, AnswersWithTheButtonThatClosedIt) {
  const MessageCase& row = GetParam();
  shell::MessageRequest request;
  // Format directives in the text stay text.
  request.message = std::string("Line one: 100% %s %n.\n\n") + row.name;
  // The title is unique to each case, so the person's thread finds this box and no other.
  request.title = std::string("Box ") + row.name;
  request.kind = row.kind;
  request.buttons = row.buttons;

  bool answered = false;
  std::string answer;
  std::string owner;
  // The callback receives the button name; Escape gives "Cancel" even in a box that has only Ok.
  backend().dialogs().show_message("main", request, [&](std::string button) {
    answer = std::move(button);
    answered = true;
  });
  act(
      [&] {
        const auto box = desktop_user::wait_for_window("^" + request.title + "$");
        if (!box) {
          return;
        }
        // Read before answering, while the box still exists.
        owner = owner_of(*box);
        desktop_user::screenshot(std::string(DAZIV_ARTIFACTS_DIR "/message-") + row.name + ".png");
        desktop_user::focus(*box);
        desktop_user::press(row.keys);
      },
      answered);
  EXPECT_EQ(answer, row.answer);
  EXPECT_EQ(owner, m_window_id) << "the box belongs to the window";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBox,
    testing::Values(MessageCase{"YesByMnemonic", shell::MessageButtons::YesNo,
                                shell::MessageKind::Warning, "alt+y", "Yes"},
                    MessageCase{"NoByMnemonic", shell::MessageButtons::YesNo,
                                shell::MessageKind::Warning, "alt+n", "No"},
                    MessageCase{"EscapeIsCancel", shell::MessageButtons::YesNo,
                                shell::MessageKind::Warning, "Escape", "Cancel"},
                    MessageCase{"OkByReturn", shell::MessageButtons::Ok, shell::MessageKind::Info,
                                "Return", "Ok"},
                    MessageCase{"OkBoxEscapeIsCancel", shell::MessageButtons::Ok,
                                shell::MessageKind::Error, "Escape", "Cancel"}),
    [](const auto& info) { return std::string(info.param.name); });

struct OpenCase {
  const char* name;
  bool directory;
  bool in_test_folder;  // starts in the test folder and is photographed there
  const char* typed;    // relative to the test folder; null: the person cancels
  const char* chosen;
};
void PrintTo(const OpenCase& row, std::ostream* out) {
  *out << row.name;
}

class OpenChooser : public Dialogs, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenChooser, AnswersTheChosenPathOrNothing) {
  const OpenCase& row = GetParam();
  // The filter lists .txt files in any letter case and nothing else: see open-*.png.
  for (const char* name : {"chapter.txt", "B.TXT", "notes.md", "memo.txt.bak"}) {
    shell::testing::write_file(m_folder / name, "text");
  }
  shell::OpenDialogRequest request;
  request.directory = row.directory;
  // A folder chooser gets no filter.
  if (!row.directory) {
    request.filters = kTextFilter;
  }
  if (row.in_test_folder) {
    request.start_folder = m_folder.string();
  }

  bool answered = false;
  std::optional<std::vector<std::string>> chosen;
  std::string owner;
  backend().dialogs().show_open("main", request, [&](auto paths) {
    chosen = std::move(paths);
    answered = true;
  });
  // The awaited title depends on the mode.
  const std::string title = row.directory ? "^Select Folder$" : "^Open File$";
  act(
      [&] {
        const auto chooser = desktop_user::wait_for_window(title);
        if (!chooser) {
          return;
        }
        owner = owner_of(*chooser);
        if (row.in_test_folder) {
          std::this_thread::sleep_for(800ms);  // the listing fills in
          desktop_user::screenshot(std::string(DAZIV_ARTIFACTS_DIR "/open-") + row.name + ".png");
        }
        if (row.typed == nullptr) {
          desktop_user::focus(*chooser);
          desktop_user::press("Escape");
        } else {
          // The typed path is absolute, under the test folder, so it works whatever folder the
          // chooser starts in.
          desktop_user::choose_path(*chooser, (m_folder / row.typed).string(), NameField::Empty);
        }
      },
      answered);

  EXPECT_EQ(owner, m_window_id) << "the chooser belongs to the window";
  if (row.chosen == nullptr) {
    EXPECT_FALSE(chosen);
  } else {
    ASSERT_TRUE(chosen);
    // The answer is a list, and here it must hold just the one chosen path.
    EXPECT_EQ(*chosen, std::vector<std::string>{(m_folder / row.chosen).string()});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, OpenChooser,
    testing::Values(OpenCase{"File", false, false, "chapter.txt", "chapter.txt"},
                    OpenCase{"UpperCaseFileInStartFolder", false, true, "B.TXT", "B.TXT"},
                    OpenCase{"FileCancelled", false, false, nullptr, nullptr},
                    OpenCase{"Folder", true, false, "sub", "sub"},
                    OpenCase{"FolderCancelled", true, false, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The texts of the message boxes shown while it lives, read on the main thread as each appears.
class ShownBoxes {
 public:
  struct Texts {
    std::string text;
    std::string secondary;
    std::string accept;  // the label of the button that accepts
  };

  // The hook fires on every widget's "map" emission in the process and keeps this as its data
  // until the destructor removes it.
  ShownBoxes() : m_hook(g_signal_add_emission_hook(map_signal(), 0, on_map, this, nullptr)) {}
  // Not copyable, because the hook holds the address of this object.
  ShownBoxes(const ShownBoxes&) = delete;
  ShownBoxes& operator=(const ShownBoxes&) = delete;
  ~ShownBoxes() { g_signal_remove_emission_hook(map_signal(), m_hook); }

  const std::vector<Texts>& shown() const { return m_shown; }

 private:
  static guint map_signal() { return g_signal_lookup("map", GTK_TYPE_WIDGET); }

  static gboolean on_map(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    // values[0] is the widget being mapped.
    auto* widget = g_value_get_object(&values[0]);
    // Only message dialogs are recorded; choosers and windows are mapped too.
    if (GTK_IS_MESSAGE_DIALOG(widget)) {
      g_autofree char* text = nullptr;
      g_autofree char* secondary = nullptr;
      g_object_get(widget, "text", &text, "secondary-text", &secondary, nullptr);
      GtkWidget* accept =
          gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
      // A box without an accept button records an empty label.
      const char* label = GTK_IS_BUTTON(accept) ? gtk_button_get_label(GTK_BUTTON(accept)) : "";
      static_cast<ShownBoxes*>(data)->m_shown.push_back(
          {text ? text : "", secondary ? secondary : "", label ? label : ""});
    }
    return TRUE;  // stays connected
  }

  gulong m_hook;
  std::vector<Texts> m_shown;
};

// GTK's own replace question for `name` in `folder`, in the language the test runs in
// (DAZIV_DIALOG_LANGUAGE, English unless it says "ja").
ShownBoxes::Texts replace_question(const std::string& name, const std::string& folder) {
  const char* language = std::getenv("DAZIV_DIALOG_LANGUAGE");
  if (language != nullptr && std::string(language) == "ja") {
    // These texts are compared exactly with the box that is shown, quotes and spacing included.
    return {"“" + name + "”はすでに存在します。上書きしますか?",
            "“" + folder + "”にファイルがすでに存在します。すべての内容を上書きします。",
            "置き換える(_R)"};
  }
  return {"A file named “" + name + "” already exists.  Do you want to replace it?",
          "The file already exists in “" + folder + "”.  Replacing it will overwrite its contents.",
          "_Replace"};
}

// Lets EXPECT_EQ compare recorded and expected texts field by field.
bool operator==(const ShownBoxes::Texts& a, const ShownBoxes::Texts& b) {
  return a.text == b.text && a.secondary == b.secondary && a.accept == b.accept;
}
// Prints all three texts when a comparison fails.
void PrintTo(const ShownBoxes::Texts& texts, std::ostream* out) {
  *out << "{" << texts.text << " | " << texts.secondary << " | " << texts.accept << "}";
}

struct SaveCase {
  const char* name;
  const char* proposed;      // in the name field when the chooser opens
  const char* typed;         // null: keep the proposed name
  bool existing_txt;         // chapter.txt exists beforehand
  const char* replace_keys;  // the answer to the replace question, when one is asked
  const char* chosen;        // null: nothing chosen
};
void PrintTo(const SaveCase& row, std::ostream* out) {
  *out << row.name;
}

class SaveChooser : public Dialogs, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveChooser, PreparesNamesAndAsksBeforeReplacing) {
  const SaveCase& row = GetParam();
  // Only then does typing "chapter" lead to a replace question for chapter.txt.
  if (row.existing_txt) {
    shell::testing::write_file(m_folder / "chapter.txt", "text");
  }
  shell::SaveDialogRequest request;
  request.filters = kTextFilter;
  request.start_folder = m_folder.string();
  request.file_name = row.proposed;

  bool answered = false;
  std::optional<std::string> chosen;
  bool asked = false;
  // Made before show_save, so the hook is in place before any box is mapped.
  const ShownBoxes boxes;
  backend().dialogs().show_save("main", request, [&](auto path) {
    chosen = std::move(path);
    answered = true;
  });
  act(
      [&] {
        auto chooser = desktop_user::wait_for_window("^Save File$");
        if (!chooser) {
          return;
        }
        if (row.typed == nullptr) {
          desktop_user::focus(*chooser);
          // Return accepts the proposed name unchanged.
          desktop_user::press("Return");
        } else {
          // Prefilled, so the proposed name is selected and typed over.
          desktop_user::choose_path(*chooser, row.typed, NameField::Prefilled);
        }
        if (row.replace_keys == nullptr) {
          return;
        }
        // GTK's own question for the name as typed, then the same for the name with ".txt".
        const auto question = desktop_user::wait_for_untitled_dialog();
        // Recorded here so that a missing question fails with its own message rather than only a
        // timeout.
        asked = question.has_value();
        if (!question) {
          return;
        }
        const char* language = std::getenv("DAZIV_DIALOG_LANGUAGE");
        desktop_user::screenshot(std::string(DAZIV_ARTIFACTS_DIR "/save-") +
                                 (language ? language : "en") + "-" + row.name + ".png");
        desktop_user::focus(*question);
        desktop_user::press(row.replace_keys);
        // Escape declines to replace and leaves the chooser open, so the person must cancel the
        // chooser as well before any answer arrives.
        if (std::string(row.replace_keys) == "Escape") {
          // Back in the chooser with the typed name; cancel it there.
          chooser = desktop_user::wait_for_window("^Save File$");
          if (chooser) {
            desktop_user::focus(*chooser);
            desktop_user::press("Escape");
          }
        }
      },
      answered);

  if (row.replace_keys != nullptr) {
    EXPECT_TRUE(asked) << "the chooser must ask before replacing chapter.txt";
    // Exactly one question is expected, the one for the name with ".txt".
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The question names only the last component of the folder, not the full path.
    EXPECT_EQ(boxes.shown().front(), replace_question("chapter.txt", m_folder.filename().string()));
  }
  if (row.chosen == nullptr) {
    EXPECT_FALSE(chosen);
  } else {
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (m_folder / row.chosen).string());
  }
}

// A proposed name without a folder: the chooser opens in the writer's documents folder, not in
// the folder the program was started from.
TEST_F(Dialogs, SaveChooserForABareNameOpensInTheDocumentsFolder) {
  // These are the home and config folders the test process runs with, and they are written to
  // directly.
  const fs::path documents = fs::path(g_get_home_dir()) / "Documents";
  const fs::path user_dirs = fs::path(g_get_user_config_dir()) / "user-dirs.dirs";
  fs::create_directories(documents);
  fs::create_directories(user_dirs.parent_path());
  // Points the documents folder at ~/Documents; reloading the cache makes GLib read the file
  // again.
  shell::testing::write_file(user_dirs, "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
  g_reload_user_special_dirs_cache();

  shell::SaveDialogRequest request;
  request.filters = kTextFilter;
  request.file_name = "novel.txt";
  bool answered = false;
  std::optional<std::string> chosen;
  backend().dialogs().show_save("main", request, [&](auto path) {
    chosen = std::move(path);
    answered = true;
  });
  act(
      [&] {
        if (const auto chooser = desktop_user::wait_for_window("^Save File$")) {
          desktop_user::focus(*chooser);
          desktop_user::press("Return");
        }
      },
      answered);
  // Undone, with the cache reloaded, so later tests no longer see this documents folder.
  fs::remove(user_dirs);
  g_reload_user_special_dirs_cache();
  fs::remove_all(documents);
  // The proposed name joined to the documents folder, not to the current folder.
  EXPECT_EQ(chosen, (documents / "novel.txt").string());
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveChooser,
    testing::Values(
        SaveCase{"ProposedNameKept", "novel.txt", nullptr, false, nullptr, "novel.txt"},
        SaveCase{"TypedWithoutExtension", "novel.txt", "chapter", false, nullptr, "chapter.txt"},
        SaveCase{"TypedWithOtherExtension", "novel.txt", "notes.md", false, nullptr, "notes.md"},
        SaveCase{"ExtendedNameExistsReplaced", "novel.txt", "chapter", true, "alt+r",
                 "chapter.txt"},
        SaveCase{"ExtendedNameExistsKept", "novel.txt", "chapter", true, "Escape", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace backend_test
