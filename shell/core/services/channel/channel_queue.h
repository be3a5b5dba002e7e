#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "shell/core/values/call_body.h"

namespace shell {

// Data a service hands to the page out of band: kept under an id until the page fetches it once.
class ChannelQueue {
 public:
  std::uint64_t push(InvokeResponse data);
  // The data stored under `id`, removed from the queue; nothing for an unknown id.
  std::optional<InvokeResponse> take(std::uint64_t id);

 private:
  std::mutex m_mutex;
  std::map<std::uint64_t, InvokeResponse> m_pending;
  std::uint64_t m_next_id = 1;
};

}  // namespace shell
