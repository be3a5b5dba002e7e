#pragma once

#include "shell/core/services/service.h"

namespace shell {

// The core event service: the page's listen, unlisten, emit and emit_to.
class EventService final : public Service {
 public:
  EventService();

  // Tells the shell whether the page's manuscript has unsaved work.
  std::vector<std::string_view> page_scripts() const override;

 private:
  struct ListenArguments;
  struct UnlistenArguments;
  struct EmitArguments;
  struct EmitToArguments;

  void listen(CommandRequest& request, const ListenArguments& arguments);
  void unlisten(CommandRequest& request, const UnlistenArguments& arguments);
  void emit(CommandRequest& request, const EmitArguments& arguments);
  void emit_to(CommandRequest& request, const EmitToArguments& arguments);
};

}  // namespace shell
