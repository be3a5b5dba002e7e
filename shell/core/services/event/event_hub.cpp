/*
 * Keeps the page listeners in a vector under one mutex. Each listener holds an id, an event name,
 * a target, the page's callback handler and the window it was registered from. Emitting builds a
 * callback script for each matching listener while the lock is held, then passes each script to
 * the deliver function after unlocking. Listeners leave one by one through unlisten, or all
 * together when their window is forgotten.
 */
#include "shell/core/services/event/event_hub.h"

#include <algorithm>
#include <utility>

namespace shell {

namespace {

// The call of the page's callback; every value is written by the JSON serialiser. The script's
// own value is undefined: what the handler returns stays in the page.
std::string callback_script(std::uint64_t handler, const Json& event) {
  // The payload is dumped with ASCII escaping, and invalid UTF-8 is replaced instead of throwing,
  // so the script text stays ASCII.
  return "void window.__SHELL_INTERNALS__.runCallback(" + std::to_string(handler) + ", " +
         event.dump(-1, ' ', /*ensure_ascii=*/true, Json::error_handler_t::replace) + ");";
}

}  // namespace

std::uint64_t EventHub::listen(std::string event, EventTarget target, std::uint64_t handler,
                               std::string window_label) {
  std::lock_guard lock(m_mutex);
  // Ids start at 1 and are shared by all events.
  const std::uint64_t id = m_next_id++;
  m_listeners.push_back(
      {id, std::move(event), std::move(target), handler, std::move(window_label)});
  return id;
}

void EventHub::unlisten(std::string_view event, std::uint64_t id) {
  std::lock_guard lock(m_mutex);
  // Both the id and the event must match, so unlisten with the wrong event name leaves the
  // listener in place.
  std::erase_if(m_listeners, [&](const Listener& l) { return l.id == id && l.event == event; });
}

template <class Predicate>
void EventHub::deliver_where(std::string_view event, const Json& payload, Predicate wanted) {
  std::vector<std::pair<std::string, std::string>> scripts;
  {
    std::lock_guard lock(m_mutex);
    for (const Listener& listener : m_listeners) {
      if (listener.event == event && wanted(listener)) {
        // Each listener gets its own message, which carries its own id beside the event and the
        // payload.
        const Json message = {{"event", listener.event}, {"id", listener.id}, {"payload", payload}};
        scripts.emplace_back(listener.window_label, callback_script(listener.handler, message));
      }
    }
  }
  // Outside the lock: delivering may lead back into the hub.
  for (auto& [window_label, script] : scripts) {
    m_deliver(window_label, std::move(script));
  }
}

void EventHub::emit(std::string_view event, const Json& payload) {
  deliver_where(event, payload, [](const Listener&) { return true; });
}

void EventHub::emit_to(const EventTarget& target, std::string_view event, const Json& payload) {
  // A listener matches if either side is Any or the labels are equal. For example, a listener for
  // "main" hears emit_to(any()) and emit_to(for_label("main")), but not for_label("other").
  deliver_where(event, payload, [&target](const Listener& listener) {
    return target.kind == EventTarget::Kind::Any ||
           listener.target.kind == EventTarget::Kind::Any || listener.target.label == target.label;
  });
}

bool EventHub::has_listener_for(std::string_view event, std::string_view label) const {
  std::lock_guard lock(m_mutex);
  return std::ranges::any_of(m_listeners, [&](const Listener& listener) {
    // Listeners registered for Any do not count here, unlike in emit_to.
    return listener.event == event && listener.target.kind == EventTarget::Kind::Label &&
           listener.target.label == label;
  });
}

void EventHub::forget_window(std::string_view window_label) {
  std::lock_guard lock(m_mutex);
  // Matches the window a listener was registered from, not its target label.
  std::erase_if(m_listeners,
                [&](const Listener& listener) { return listener.window_label == window_label; });
}

}  // namespace shell
