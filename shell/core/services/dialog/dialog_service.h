#pragma once

#include "shell/core/services/service.h"

namespace shell {

// The dialog service: the file and folder chooser (open), the save chooser (save) and the message
// box (message). Dialogs are set up on the main thread and answer the call when they close, so
// the page and the main loop never wait. A picked file or folder joins the file-system reach for
// the rest of the run.
class DialogService final : public Service {
 public:
  DialogService();

  std::vector<std::string_view> page_scripts() const override;

 private:
  struct OpenArguments;
  struct SaveArguments;
  struct MessageArguments;

  void open(CommandRequest& request, const OpenArguments& arguments);
  void save(CommandRequest& request, const SaveArguments& arguments);
  void message(CommandRequest& request, const MessageArguments& arguments);
};

}  // namespace shell
