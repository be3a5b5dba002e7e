#include "shell/core/services/channel/channel_service.h"

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/services/channel/channel_queue.h"
#include "shell/core/services/service_host.h"

namespace shell {

ChannelService::ChannelService() : Service("__shell_channel__") {
  define_commands({
      {"fetch", RunOn::MainThread, [this](CommandRequest& r) { fetch(r); }},
  });
}

void ChannelService::fetch(CommandRequest& request) {
  auto id = CallArguments(request.body, request.command).required_unsigned("id");
  if (!id) {
    return request.resolver.reject(id.error().message);
  }
  auto data = host().channel_queue().take(id.value());
  if (!data) {
    return request.resolver.reject("no data in the channel under id " + std::to_string(id.value()));
  }
  request.resolver.resolve(std::move(*data));
}

}  // namespace shell
