/*
 * Reads the page's arguments for the open, save and message commands into typed structs and hands
 * them to the backend's dialogs. Each call is answered from the dialog's callback. Each argument
 * reader stops at the first member that fails and returns its error. Open and save add each picked
 * path to the host's file-system reach before answering, and reject the call if adding a path
 * fails; no pick resolves with null. The default path goes through prepare_save_dialog to choose a
 * start folder.
 */
#include "shell/core/services/dialog/dialog_service.h"

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/page_scripts/embedded_scripts.h"
#include "shell/core/services/dialog/save_dialog_preparation.h"
#include "shell/core/services/service_host.h"
#include "shell/core/text/ascii.h"

namespace shell {

namespace {

// A missing or null filters member means no filters. Otherwise filters must be an array of
// objects, each with a string name and an array of string extensions. One bad entry or extension
// fails the whole list, e.g. [{"name":"Text","extensions":["txt",1]}] fails on the 1.
Result<std::vector<FileFilter>> file_filters(const Json& options, std::string_view command) {
  const auto it = options.find("filters");
  if (it == options.end() || it->is_null()) {
    return std::vector<FileFilter>{};
  }
  // Built from text alone, so its kind is Unsorted, unlike the InvalidArgs errors elsewhere in
  // this file.
  const Error malformed{invalid_args_text(
      "options", command, "filters must be a list of {name, extensions} with texts")};
  if (!it->is_array()) {
    return malformed;
  }
  std::vector<FileFilter> filters;
  for (const Json& entry : *it) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        !entry.contains("extensions") || !entry["extensions"].is_array()) {
      return malformed;
    }
    FileFilter filter{entry["name"].get<std::string>(), {}};
    for (const Json& extension : entry["extensions"]) {
      if (!extension.is_string()) {
        return malformed;
      }
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// An absent value and "Ok" both give Ok. Matching is exact and case-sensitive, so "ok" is refused
// with an InvalidArgs error that lists the accepted spellings.
Result<MessageButtons> message_buttons(const std::optional<std::string>& text,
                                       std::string_view command) {
  if (!text || *text == "Ok") {
    return MessageButtons::Ok;
  }
  if (*text == "OkCancel") {
    return MessageButtons::OkCancel;
  }
  if (*text == "YesNo") {
    return MessageButtons::YesNo;
  }
  if (*text == "YesNoCancel") {
    return MessageButtons::YesNoCancel;
  }
  return Error{
      ErrorKind::InvalidArgs,
      invalid_args_text("buttons", command,
                        "unknown variant `" + *text +
                            "`, expected one of `Ok`, `OkCancel`, `YesNo`, `YesNoCancel`")};
}

// Unlike buttons, the kind is matched case-insensitively and never fails: "WARNING" gives Warning,
// and absent or unknown text such as "question" falls back to Info.
MessageKind message_kind(const std::optional<std::string>& text) {
  const std::string kind = ascii_lower(text.value_or(""));
  if (kind == "warning") {
    return MessageKind::Warning;
  }
  if (kind == "error") {
    return MessageKind::Error;
  }
  return MessageKind::Info;
}

// The options object of open and save, with the members both read.
struct ChooserOptions {
  Json object;
  std::optional<std::string> title;
  std::optional<std::string> default_path;
  std::vector<FileFilter> filters;

  // title and defaultPath are read as members of the options object, not of the call itself. The
  // fields are filled only after all three reads succeed. The object is kept so that OpenArguments
  // can read its flags from it too.
  static Result<ChooserOptions> read(const CallArguments& arguments) {
    auto object = arguments.optional_object("options");
    if (!object) {
      return object.error();
    }
    ChooserOptions options{std::move(object).value(), {}, {}, {}};
    const CallArguments members(options.object, arguments.command());
    auto title = members.optional_string("title");
    if (!title) {
      return title.error();
    }
    auto default_path = members.optional_string("defaultPath");
    if (!default_path) {
      return default_path.error();
    }
    auto filters = file_filters(options.object, arguments.command());
    if (!filters) {
      return filters.error();
    }
    options.title = std::move(title).value();
    options.default_path = std::move(default_path).value();
    options.filters = std::move(filters).value();
    return options;
  }
};

}  // namespace

struct DialogService::OpenArguments {
  ChooserOptions options;
  bool directory;
  bool multiple;
  bool recursive;

  static Result<OpenArguments> read(const CallArguments& arguments) {
    auto options = ChooserOptions::read(arguments);
    if (!options) {
      return options.error();
    }
    // directory, multiple and recursive are read from inside the options object, each defaulting
    // to false.
    const CallArguments members(options.value().object, arguments.command());
    auto directory = members.optional_bool("directory", false);
    auto multiple = members.optional_bool("multiple", false);
    auto recursive = members.optional_bool("recursive", false);
    // The flags are checked in the order directory, multiple, recursive, so the error returned is
    // that of the first one that failed.
    for (const auto* flag : {&directory, &multiple, &recursive}) {
      if (!*flag) {
        return flag->error();
      }
    }
    return OpenArguments{std::move(options).value(), directory.value(), multiple.value(),
                         recursive.value()};
  }
};

struct DialogService::SaveArguments {
  ChooserOptions options;

  static Result<SaveArguments> read(const CallArguments& arguments) {
    auto options = ChooserOptions::read(arguments);
    if (!options) {
      return options.error();
    }
    return SaveArguments{std::move(options).value()};
  }
};

struct DialogService::MessageArguments {
  std::string text;
  std::optional<std::string> title;
  MessageKind kind;
  MessageButtons buttons;

  static Result<MessageArguments> read(const CallArguments& arguments) {
    auto text = arguments.required_string("message");
    if (!text) {
      return text.error();
    }
    auto title = arguments.optional_string("title");
    if (!title) {
      return title.error();
    }
    auto kind = arguments.optional_string("kind");
    if (!kind) {
      return kind.error();
    }
    auto button_text = arguments.optional_string("buttons");
    if (!button_text) {
      return button_text.error();
    }
    // The raw text is read as a string first, so a non-string fails as a type error before
    // message_buttons judges its value.
    auto buttons = message_buttons(button_text.value(), arguments.command());
    if (!buttons) {
      return buttons.error();
    }
    return MessageArguments{std::move(text).value(), std::move(title).value(),
                            message_kind(kind.value()), buttons.value()};
  }
};

DialogService::DialogService() : Service("dialog") {
  define_commands({
      typed_command<OpenArguments>(
          "open", RunOn::MainThread,
          [this](CommandRequest& r, const OpenArguments& a) { open(r, a); }),
      typed_command<SaveArguments>(
          "save", RunOn::MainThread,
          [this](CommandRequest& r, const SaveArguments& a) { save(r, a); }),
      typed_command<MessageArguments>(
          "message", RunOn::MainThread,
          [this](CommandRequest& r, const MessageArguments& a) { message(r, a); }),
  });
}

std::vector<std::string_view> DialogService::page_scripts() const {
  return {embedded_scripts::kDialogStartup};
}

void DialogService::open(CommandRequest& request, const OpenArguments& arguments) {
  const ChooserOptions& options = arguments.options;
  OpenDialogRequest dialog;
  dialog.directory = arguments.directory;
  dialog.multiple = arguments.multiple;
  dialog.title = options.title;
  dialog.filters = options.filters;
  // Only the start folder is used. A default path naming a file opens the chooser in that file's
  // existing parent folder, and the name is dropped.
  if (options.default_path) {
    dialog.start_folder =
        prepare_save_dialog(*options.default_path, is_existing_directory).start_folder;
  }

  // The reach is passed only to allow_directory, so recursive has no effect when files are picked.
  const DirectoryReach reach =
      arguments.recursive ? DirectoryReach::Everything : DirectoryReach::DirectEntries;
  // The callback copies the resolver and the flags it needs instead of referring to request or
  // arguments, because it runs later, when the dialog closes.
  host().backend().dialogs().show_open(
      request.window_label, std::move(dialog),
      [this, resolver = request.resolver, is_directory = arguments.directory,
       is_multiple = arguments.multiple, reach](std::optional<std::vector<std::string>> picked) {
        // No pick and an empty list both resolve with null.
        if (!picked || picked->empty()) {
          return resolver.resolve(Json());
        }
        FileSystemReach& file_system = host().file_system_reach();
        // Paths are added one at a time. A failure rejects the call with that error's message, and
        // nothing here removes the paths already added.
        for (const std::string& path : *picked) {
          auto added = is_directory ? file_system.allow_directory(path, reach)
                                    : file_system.allow_file(path);
          if (!added) {
            return resolver.reject(added.error().message);
          }
        }
        // With multiple, the answer is the whole list; otherwise it is only the first path, e.g.
        // ["/a","/b"] resolves to "/a". Every picked path was still added above.
        resolver.resolve(is_multiple ? Json(*picked) : Json(picked->front()));
      });
}

void DialogService::save(CommandRequest& request, const SaveArguments& arguments) {
  const ChooserOptions& options = arguments.options;
  // An absent default path is passed as empty text, which yields neither a start folder nor a
  // name.
  const SaveDialogStart start =
      prepare_save_dialog(options.default_path.value_or(""), is_existing_directory);
  SaveDialogRequest dialog{options.title, start.start_folder, start.file_name, options.filters};
  host().backend().dialogs().show_save(
      request.window_label, std::move(dialog),
      [this, resolver = request.resolver](std::optional<std::string> picked) {
        if (!picked) {
          return resolver.resolve(Json());
        }
        // Only the chosen file joins the reach, not its folder.
        if (auto added = host().file_system_reach().allow_file(*picked); !added) {
          return resolver.reject(added.error().message);
        }
        resolver.resolve(Json(*picked));
      });
}

void DialogService::message(CommandRequest& request, const MessageArguments& arguments) {
  // Without a title, the box shows the configured product name.
  MessageRequest box{arguments.text, arguments.title.value_or(host().configuration().product_name),
                     arguments.kind, arguments.buttons};
  // The answer text from the backend reaches the page unchanged.
  host().backend().dialogs().show_message(
      request.window_label, std::move(box),
      [resolver = request.resolver](std::string answer) { resolver.resolve(Json(answer)); });
}

}  // namespace shell
