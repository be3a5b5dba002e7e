#include "shell/core/services/dialog/dialog_service.h"

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/page_scripts/embedded_scripts.h"
#include "shell/core/services/dialog/save_dialog_preparation.h"
#include "shell/core/services/service_host.h"
#include "shell/core/text/ascii.h"

namespace shell {

namespace {

Result<std::vector<FileFilter>> file_filters(const Json& options, std::string_view command) {
  const auto it = options.find("filters");
  if (it == options.end() || it->is_null()) {
    return std::vector<FileFilter>{};
  }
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
  return Error{invalid_args_text(
      "buttons", command,
      "unknown variant `" + *text + "`, expected one of `Ok`, `OkCancel`, `YesNo`, `YesNoCancel`")};
}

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
};

Result<ChooserOptions> chooser_options(const CommandRequest& request) {
  auto object = CallArguments(request.body, request.command).optional_object("options");
  if (!object) {
    return object.error();
  }
  ChooserOptions options{std::move(object).value(), {}, {}, {}};
  const CallArguments members(options.object, request.command);
  auto title = members.optional_string("title");
  if (!title) {
    return title.error();
  }
  auto default_path = members.optional_string("defaultPath");
  if (!default_path) {
    return default_path.error();
  }
  auto filters = file_filters(options.object, request.command);
  if (!filters) {
    return filters.error();
  }
  options.title = std::move(title).value();
  options.default_path = std::move(default_path).value();
  options.filters = std::move(filters).value();
  return options;
}

}  // namespace

DialogService::DialogService() : Service("dialog") {
  define_commands({
      {"open", RunOn::MainThread, [this](CommandRequest& r) { open(r); }},
      {"save", RunOn::MainThread, [this](CommandRequest& r) { save(r); }},
      {"message", RunOn::MainThread, [this](CommandRequest& r) { message(r); }},
  });
}

std::vector<std::string_view> DialogService::page_scripts() const {
  return {embedded_scripts::kDialogStartup};
}

void DialogService::open(CommandRequest& request) {
  auto options = chooser_options(request);
  if (!options) {
    return request.resolver.reject(options.error().message);
  }
  const CallArguments members(options.value().object, request.command);
  auto directory = members.optional_bool("directory", false);
  auto multiple = members.optional_bool("multiple", false);
  auto recursive = members.optional_bool("recursive", false);
  for (const auto* flag : {&directory, &multiple, &recursive}) {
    if (!*flag) {
      return request.resolver.reject(flag->error().message);
    }
  }

  OpenDialogRequest dialog;
  dialog.directory = directory.value();
  dialog.multiple = multiple.value();
  dialog.title = options.value().title;
  dialog.filters = std::move(options.value().filters);
  if (options.value().default_path) {
    dialog.start_folder =
        prepare_save_dialog(*options.value().default_path, is_existing_directory).start_folder;
  }

  const DirectoryReach reach =
      recursive.value() ? DirectoryReach::Everything : DirectoryReach::DirectEntries;
  host().backend().dialogs().show_open(
      request.window_label, std::move(dialog),
      [this, resolver = request.resolver, is_directory = directory.value(),
       is_multiple = multiple.value(), reach](std::optional<std::vector<std::string>> picked) {
        if (!picked || picked->empty()) {
          return resolver.resolve(Json());
        }
        FileSystemReach& file_system = host().file_system_reach();
        for (const std::string& path : *picked) {
          auto added = is_directory ? file_system.allow_directory(path, reach)
                                    : file_system.allow_file(path);
          if (!added) {
            return resolver.reject(added.error().message);
          }
        }
        resolver.resolve(is_multiple ? Json(*picked) : Json(picked->front()));
      });
}

void DialogService::save(CommandRequest& request) {
  auto options = chooser_options(request);
  if (!options) {
    return request.resolver.reject(options.error().message);
  }
  const SaveDialogStart start =
      prepare_save_dialog(options.value().default_path.value_or(""), is_existing_directory);
  SaveDialogRequest dialog{options.value().title, start.start_folder, start.file_name,
                           std::move(options.value().filters)};
  host().backend().dialogs().show_save(
      request.window_label, std::move(dialog),
      [this, resolver = request.resolver](std::optional<std::string> picked) {
        if (!picked) {
          return resolver.resolve(Json());
        }
        if (auto added = host().file_system_reach().allow_file(*picked); !added) {
          return resolver.reject(added.error().message);
        }
        resolver.resolve(Json(*picked));
      });
}

void DialogService::message(CommandRequest& request) {
  const CallArguments arguments(request.body, request.command);
  auto text = arguments.required_string("message");
  if (!text) {
    return request.resolver.reject(text.error().message);
  }
  auto title = arguments.optional_string("title");
  if (!title) {
    return request.resolver.reject(title.error().message);
  }
  auto kind = arguments.optional_string("kind");
  if (!kind) {
    return request.resolver.reject(kind.error().message);
  }
  auto button_text = arguments.optional_string("buttons");
  if (!button_text) {
    return request.resolver.reject(button_text.error().message);
  }
  auto buttons = message_buttons(button_text.value(), request.command);
  if (!buttons) {
    return request.resolver.reject(buttons.error().message);
  }
  MessageRequest box{std::move(text).value(),
                     title.value().value_or(host().configuration().product_name),
                     message_kind(kind.value()), buttons.value()};
  host().backend().dialogs().show_message(
      request.window_label, std::move(box),
      [resolver = request.resolver](std::string answer) { resolver.resolve(Json(answer)); });
}

}  // namespace shell
