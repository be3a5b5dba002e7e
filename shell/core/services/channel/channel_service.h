#pragma once

#include "shell/core/services/service.h"

namespace shell {

// The shell's data-channel service: the page fetches queued data by id. Its one command is the
// data-channel fetch command, which needs no grant.
class ChannelService final : public Service {
 public:
  ChannelService();

 private:
  struct FetchArguments;

  void fetch(CommandRequest& request, const FetchArguments& arguments);
};

}  // namespace shell
