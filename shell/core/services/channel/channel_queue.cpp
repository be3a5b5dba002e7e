/*
 * Gives each pushed response a new id, counting up from 1 under one mutex, and stores it until
 * take extracts it, so an id's data can be taken at most once.
 */
#include "shell/core/services/channel/channel_queue.h"

namespace shell {

std::uint64_t ChannelQueue::push(InvokeResponse data) {
  std::lock_guard lock(m_mutex);
  const std::uint64_t id = m_next_id++;
  m_pending.emplace(id, std::move(data));
  return id;
}

std::optional<InvokeResponse> ChannelQueue::take(std::uint64_t id) {
  std::lock_guard lock(m_mutex);
  auto node = m_pending.extract(id);
  if (node.empty()) {
    return std::nullopt;
  }
  return std::move(node.mapped());
}

}  // namespace shell
