#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string_view>

#include "shell/core/platform/dialog_backend.h"

namespace shell::gtk {

// The native dialogs: GTK's file chooser (through GtkFileChooserNative, which uses the desktop's
// portal where the desktop provides one and GTK's own chooser otherwise) and message boxes.
class GtkDialogs final : public DialogBackend {
 public:
  // Finds the window a dialog belongs to; null when there is none (the dialog then stands alone).
  using ParentLookup = std::function<GtkWindow*(std::string_view window_label)>;

  explicit GtkDialogs(ParentLookup parent_of) : m_parent_of(std::move(parent_of)) {}

  void show_open(std::string_view window_label, OpenDialogRequest request,
                 std::function<void(std::optional<std::vector<std::string>>)> done) override;
  void show_save(std::string_view window_label, SaveDialogRequest request,
                 std::function<void(std::optional<std::string>)> done) override;
  void show_message(std::string_view window_label, MessageRequest request,
                    std::function<void(std::string)> done) override;

 private:
  ParentLookup m_parent_of;
};

}  // namespace shell::gtk
