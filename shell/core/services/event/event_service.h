#pragma once

#include "shell/core/services/service.h"

namespace shell {

// The core event service: the page's listen, unlisten, emit and emit_to.
class EventService final : public Service {
 public:
  EventService();

 private:
  void listen(CommandRequest& request);
  void unlisten(CommandRequest& request);
  void emit(CommandRequest& request);
  void emit_to(CommandRequest& request);
};

}  // namespace shell
