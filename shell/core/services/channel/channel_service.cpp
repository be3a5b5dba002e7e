/*
 * Registers a single fetch command under the service name "__shell_channel__". fetch reads an
 * unsigned id and takes the matching data from the host's channel queue. It resolves the call with
 * that data, or rejects the call when nothing is stored under the id.
 */
#include "shell/core/services/channel/channel_service.h"

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/services/channel/channel_queue.h"
#include "shell/core/services/service_host.h"

namespace shell {

// The id the data was queued under.
struct ChannelService::FetchArguments {
  std::uint64_t id;

  static Result<FetchArguments> read(const CallArguments& arguments) {
    auto id = arguments.required_unsigned("id");
    if (!id) {
      return id.error();
    }
    return FetchArguments{id.value()};
  }
};

ChannelService::ChannelService() : Service("__shell_channel__") {
  define_commands({
      typed_command<FetchArguments>(
          "fetch", RunOn::MainThread,
          [this](CommandRequest& r, const FetchArguments& a) { fetch(r, a); }),
  });
}

void ChannelService::fetch(CommandRequest& request, const FetchArguments& arguments) {
  // take removes the entry, so a second fetch of the same id finds nothing and is rejected.
  auto data = host().channel_queue().take(arguments.id);
  if (!data) {
    return request.resolver.reject("no data in the channel under id " +
                                   std::to_string(arguments.id));
  }
  request.resolver.resolve(std::move(*data));
}

}  // namespace shell
