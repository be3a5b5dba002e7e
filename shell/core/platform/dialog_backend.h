#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot: "txt"
};

struct OpenDialogRequest {
  bool directory = false;
  bool multiple = false;
  std::optional<std::string> title;
  std::optional<std::string> start_folder;
  std::vector<FileFilter> filters;
};

// A save dialog prepared from a proposed path: start folder and name box are already split.
struct SaveDialogRequest {
  std::optional<std::string> title;
  std::optional<std::string> start_folder;
  std::optional<std::string> file_name;
  std::vector<FileFilter> filters;
};

enum class MessageKind { Info, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct MessageRequest {
  std::string message;
  std::string title;
  MessageKind kind = MessageKind::Info;
  MessageButtons buttons = MessageButtons::Ok;
};

// Native dialogs, each owned by and modal to the named window. Called on the main thread; each
// completion runs once on the main thread, and the main loop keeps running while a dialog is open.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;

  // The chosen absolute paths, or nothing on cancel or when the dialog cannot be shown.
  virtual void show_open(std::string_view window_label, OpenDialogRequest request,
                         std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
  // The chosen absolute path, or nothing on cancel or when the dialog cannot be shown. The dialog
  // asks before an existing file is replaced and appends the first filter's extension to a name
  // typed without one.
  virtual void show_save(std::string_view window_label, SaveDialogRequest request,
                         std::function<void(std::optional<std::string>)> done) = 0;
  // The button that closed the box: "Yes", "No", "Ok" or "Cancel" (Escape and the close button).
  virtual void show_message(std::string_view window_label, MessageRequest request,
                            std::function<void(std::string)> done) = 0;
};

}  // namespace shell
