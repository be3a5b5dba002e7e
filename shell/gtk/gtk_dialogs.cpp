#include "shell/gtk/gtk_dialogs.h"

#include <memory>
#include <string>
#include <utility>

#include "shell/gtk/completion.h"
#include "shell/gtk/file_filters.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/save_name.h"

namespace shell::gtk {
namespace {

// GTK's own texts (button captions, its questions) in the desktop's language, from its catalogue.
const char* gtk_text(const char* text) {
  return g_dgettext("gtk30", text);
}

using Paths = std::optional<std::vector<std::string>>;
using Path = std::optional<std::string>;

// Connects `handler` to `signal` of `instance`; `state` lives as long as the connection.
template <class State>
void connect_owned(gpointer instance, const char* signal, GCallback handler,
                   std::unique_ptr<State> state) {
  g_signal_connect_data(
      instance, signal, handler, state.release(),
      [](gpointer data, GClosure*) { delete static_cast<State*>(data); }, GConnectFlags{});
}

GtkFileChooserNative* new_chooser(GtkWindow* parent, const std::optional<std::string>& title,
                                  const char* fallback_title, GtkFileChooserAction action) {
  // GTK's accept button reads "Open" unless told otherwise, also when choosing a folder.
  const char* accept =
      action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? gtk_text("_Select") : nullptr;
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title ? title->c_str() : fallback_title, parent, action, accept, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  return chooser;
}

// ---- the open and folder choosers ----

struct OpenState {
  Completion<Paths> completion;
};

void open_response_cb(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto& state = *static_cast<OpenState*>(data);
  Paths chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    std::vector<std::string> paths;
    GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
    for (GSList* item = files; item != nullptr; item = item->next) {
      // An item without a local path (a remote location) cannot be read by the file service.
      if (g_autofree char* path = g_file_get_path(G_FILE(item->data))) {
        paths.emplace_back(path);
      }
    }
    g_slist_free_full(files, g_object_unref);
    if (!paths.empty()) {
      chosen = std::move(paths);
    }
  }
  state.completion.complete(std::move(chosen));
  g_object_unref(dialog);  // the reference taken when it was shown; freed after this handler
}

// ---- the save chooser ----

struct SaveState {
  Completion<Path> completion;
  std::optional<std::string> extension;
  GtkWindow* parent = nullptr;
};

void finish_save(GtkNativeDialog* dialog, SaveState& state, Path chosen) {
  state.completion.complete(std::move(chosen));
  g_object_unref(dialog);
}

struct ReplaceQuestion {
  GtkNativeDialog* chooser = nullptr;  // the chooser's state lives on while the question is open
  SaveState* state = nullptr;
  std::string path;
  std::string typed_name;
};

void replace_response_cb(GtkDialog* box, gint response, gpointer data) {
  auto& question = *static_cast<ReplaceQuestion*>(data);
  GtkNativeDialog* chooser = question.chooser;
  SaveState& state = *question.state;
  const std::string path = question.path;
  const std::string typed_name = question.typed_name;
  gtk_widget_destroy(GTK_WIDGET(box));  // frees `question`
  if (response == GTK_RESPONSE_ACCEPT) {
    finish_save(chooser, state, path);
    return;
  }
  // Back to the chooser, as its own question does, with the writer's folder and name.
  g_autofree char* folder = g_path_get_dirname(path.c_str());
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), typed_name.c_str());
  gtk_native_dialog_show(chooser);
}

// The chooser asks before replacing the file it was given; a name we extended was never asked
// about (GTK appends no extension), so ask GTK's own question for it, in GTK's words: untitled,
// the folder by its name, Replace as the default answer.
void ask_before_replacing(GtkNativeDialog* chooser, SaveState& state, std::string path,
                          std::string typed_name) {
  g_autofree char* name = g_filename_display_basename(path.c_str());
  g_autofree char* folder_path = g_path_get_dirname(path.c_str());
  g_autofree char* folder = g_filename_display_basename(folder_path);
  GtkWidget* box = gtk_message_dialog_new(
      state.parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
      gtk_text("A file named “%s” already exists.  Do you want to replace it?"), name);
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(box),
      gtk_text("The file already exists in “%s”.  Replacing it will overwrite its contents."),
      folder);
  gtk_dialog_add_buttons(GTK_DIALOG(box), gtk_text("_Cancel"), GTK_RESPONSE_CANCEL,
                         gtk_text("_Replace"), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT);
  connect_owned(box, "response", G_CALLBACK(replace_response_cb),
                std::make_unique<ReplaceQuestion>(ReplaceQuestion{
                    .chooser = chooser,
                    .state = &state,
                    .path = std::move(path),
                    .typed_name = std::move(typed_name),
                }));
  gtk_widget_show_all(box);
}

void save_response_cb(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto& state = *static_cast<SaveState*>(data);
  if (response != GTK_RESPONSE_ACCEPT) {
    finish_save(dialog, state, std::nullopt);
    return;
  }
  g_autoptr(GFile) file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
  g_autofree char* typed = file != nullptr ? g_file_get_path(file) : nullptr;
  if (typed == nullptr) {
    finish_save(dialog, state, std::nullopt);
    return;
  }
  std::string path = typed;
  if (state.extension) {
    path = with_default_extension(path, *state.extension);
  }
  if (path != typed && g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
    g_autofree char* typed_name = g_path_get_basename(typed);
    ask_before_replacing(dialog, state, std::move(path), typed_name);
    return;
  }
  finish_save(dialog, state, std::move(path));
}

// ---- message boxes ----

const char* icon_name(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return "dialog-warning";
    case MessageKind::Error:
      return "dialog-error";
    case MessageKind::Info:
      break;
  }
  return "dialog-information";
}

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
      return GTK_MESSAGE_ERROR;
    case MessageKind::Info:
      break;
  }
  return GTK_MESSAGE_INFO;
}

void add_buttons(GtkDialog* box, MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      gtk_dialog_add_button(box, gtk_text("_OK"), GTK_RESPONSE_OK);
      break;
    case MessageButtons::OkCancel:
      gtk_dialog_add_buttons(box, gtk_text("_Cancel"), GTK_RESPONSE_CANCEL, gtk_text("_OK"),
                             GTK_RESPONSE_OK, nullptr);
      break;
    case MessageButtons::YesNo:
      gtk_dialog_add_buttons(box, gtk_text("_No"), GTK_RESPONSE_NO, gtk_text("_Yes"),
                             GTK_RESPONSE_YES, nullptr);
      break;
    case MessageButtons::YesNoCancel:
      gtk_dialog_add_buttons(box, gtk_text("_Cancel"), GTK_RESPONSE_CANCEL, gtk_text("_No"),
                             GTK_RESPONSE_NO, gtk_text("_Yes"), GTK_RESPONSE_YES, nullptr);
      break;
  }
}

std::string answer_of(gint response) {
  switch (response) {
    case GTK_RESPONSE_YES:
      return "Yes";
    case GTK_RESPONSE_NO:
      return "No";
    case GTK_RESPONSE_OK:
      return "Ok";
    default:
      return "Cancel";  // the Cancel button, Escape and the close button
  }
}

struct MessageState {
  Completion<std::string> completion;
};

void message_response_cb(GtkDialog* box, gint response, gpointer data) {
  static_cast<MessageState*>(data)->completion.complete(answer_of(response));
  gtk_widget_destroy(GTK_WIDGET(box));
}

}  // namespace

void GtkDialogs::show_open(std::string_view window_label, OpenDialogRequest request,
                           std::function<void(Paths)> done) {
  const auto action =
      request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* chooser =
      new_chooser(m_parent_of(window_label), request.title,
                  request.directory ? "Select Folder" : "Open File", action);
  auto* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(files, request.multiple);
  gtk_file_chooser_set_local_only(files, TRUE);
  if (request.start_folder) {
    gtk_file_chooser_set_current_folder(files, request.start_folder->c_str());
  } else if (request.directory) {
    // GTK would start in its list of recent files, which holds no folders to choose.
    gtk_file_chooser_set_current_folder(files, g_get_home_dir());
  }
  if (!request.directory) {
    add_filters(files, request.filters);
  }
  connect_owned(chooser, "response", G_CALLBACK(open_response_cb),
                std::unique_ptr<OpenState>(new OpenState{{std::move(done), std::nullopt}}));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkDialogs::show_save(std::string_view window_label, SaveDialogRequest request,
                           std::function<void(Path)> done) {
  GtkWindow* parent = m_parent_of(window_label);
  GtkFileChooserNative* chooser =
      new_chooser(parent, request.title, "Save File", GTK_FILE_CHOOSER_ACTION_SAVE);
  auto* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_local_only(files, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  // A start folder the chooser cannot open is ignored; the chooser opens all the same. A bare
  // name gets the writer's documents folder, not the folder the program was started from.
  const std::string start_folder =
      request.start_folder
          ? *request.start_folder
          : folder_for_a_bare_name(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS),
                                   g_get_home_dir());
  gtk_file_chooser_set_current_folder(files, start_folder.c_str());
  if (request.file_name) {
    gtk_file_chooser_set_current_name(files, request.file_name->c_str());
  }
  add_filters(files, request.filters);
  connect_owned(chooser, "response", G_CALLBACK(save_response_cb),
                std::unique_ptr<SaveState>(new SaveState{
                    .completion = {std::move(done), std::nullopt},
                    .extension = default_extension(request.filters),
                    .parent = parent,
                }));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkDialogs::show_message(std::string_view window_label, MessageRequest request,
                              std::function<void(std::string)> done) {
  // The text is an argument, never the format: a page's "%s" stays text.
  GtkWidget* box = gtk_message_dialog_new(
      m_parent_of(window_label),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      message_type(request.kind), GTK_BUTTONS_NONE, "%s", request.message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), request.title.c_str());
  add_buttons(GTK_DIALOG(box), request.buttons);
  // GTK 3 no longer draws the kind's icon by itself; the box shows it as the desktop's boxes do.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(
      GTK_MESSAGE_DIALOG(box),
      gtk_image_new_from_icon_name(icon_name(request.kind), GTK_ICON_SIZE_DIALOG));
  G_GNUC_END_IGNORE_DEPRECATIONS
  connect_owned(box, "response", G_CALLBACK(message_response_cb),
                std::unique_ptr<MessageState>(new MessageState{{std::move(done), "Cancel"}}));
  gtk_widget_show_all(box);
}

}  // namespace shell::gtk
