#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/values/json.h"

namespace shell {

// The event a window's page hears when the user or the system asks to close the window.
inline constexpr std::string_view kCloseRequestedEvent = "shell://close-requested";
// The event a window's page emits, true or false, when its manuscript becomes unsaved or saved.
// The shell hears it itself: a logout waits while a window has unsaved work.
inline constexpr std::string_view kUnsavedWorkEvent = "shell://unsaved-work";

// Whom an event is for: every listener, or the listeners registered for one label.
struct EventTarget {
  enum class Kind { Any, Label };
  Kind kind = Kind::Any;
  std::string label;

  static EventTarget any() { return {}; }
  static EventTarget for_label(std::string label) { return {Kind::Label, std::move(label)}; }
};

// The page listeners of the shell's events. A listener lives in the page of one window and is
// called there through the bridge's callback of the id the page registered.
class EventHub {
 public:
  // Runs a script in the page of a window (the backend's evaluate_script, on the main thread).
  using Deliver = std::function<void(const std::string& window_label, std::string script)>;

  explicit EventHub(Deliver deliver) : m_deliver(std::move(deliver)) {}

  // Returns the listener's id.
  std::uint64_t listen(std::string event, EventTarget target, std::uint64_t handler,
                       std::string window_label);
  void unlisten(std::string_view event, std::uint64_t id);

  // To every listener of the event.
  void emit(std::string_view event, const Json& payload);
  // To the listeners of the event registered for any target or for `target`'s label.
  void emit_to(const EventTarget& target, std::string_view event, const Json& payload);

  // Whether a listener of the event is registered for exactly this label.
  bool has_listener_for(std::string_view event, std::string_view label) const;

  // Drops the listeners that lived in the page of a window that is gone.
  void forget_window(std::string_view window_label);

 private:
  struct Listener {
    std::uint64_t id;
    std::string event;
    EventTarget target;
    std::uint64_t handler;
    std::string window_label;
  };

  template <class Predicate>
  void deliver_where(std::string_view event, const Json& payload, Predicate wanted);

  Deliver m_deliver;
  mutable std::mutex m_mutex;
  std::vector<Listener> m_listeners;
  std::uint64_t m_next_id = 1;
};

}  // namespace shell
