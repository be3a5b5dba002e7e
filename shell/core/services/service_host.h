#pragma once

#include <string_view>

#include "shell/core/acl/access_authority.h"
#include "shell/core/acl/file_system_reach.h"
#include "shell/core/context/app_configuration.h"
#include "shell/core/platform/backend.h"

namespace shell {

class EventHub;
class ChannelQueue;

// The shell's state as services reach it while their commands run. The configuration and the
// access authority are read-only; the reach, the event hub and the channel queue guard
// themselves. The backend may only be used on the main thread.
class ServiceHost {
 public:
  virtual ~ServiceHost() = default;

  virtual const AppConfiguration& configuration() const = 0;
  virtual const AccessAuthority& access_authority() const = 0;
  virtual FileSystemReach& file_system_reach() = 0;
  virtual Backend& backend() = 0;
  virtual EventHub& events() = 0;
  virtual ChannelQueue& channel_queue() = 0;
  // The page of a window says whether it has unsaved work (on the main thread).
  virtual void on_unsaved_work(std::string_view window_label, bool unsaved) = 0;
};

}  // namespace shell
