/*
 * Reads and checks the page's event calls, then forwards them to the host's EventHub, which stores
 * listeners and delivers events. Event names must be non-empty and hold only ASCII alphanumerics,
 * '-', '/', ':' and '_'. An empty target object or the kind "Any" addresses every listener. The
 * unsaved-work event is treated specially: its payload must be a boolean, and emit tells the host
 * about it before any listener hears it.
 */
#include "shell/core/services/event/event_service.h"

#include <algorithm>

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/page_scripts/embedded_scripts.h"
#include "shell/core/services/event/event_hub.h"
#include "shell/core/services/service_host.h"
#include "shell/core/text/ascii.h"

namespace shell {

namespace {

bool valid_event_name(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return is_ascii_alnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

Result<std::string> event_name(const CallArguments& arguments) {
  auto name = arguments.required_string("event");
  // A name that could not be read is returned as it is below, so only a readable but invalid name
  // gets this InvalidArgs error.
  if (name && !valid_event_name(name.value())) {
    return Error{ErrorKind::InvalidArgs,
                 invalid_args_text("event", arguments.command(),
                                   "event names hold only alphanumeric characters, '-', '/', ':' "
                                   "and '_'")};
  }
  return name;
}

// {"kind": "Any"}, or a kind naming a label ("Window", "Webview", ...) with its "label".
Result<EventTarget> event_target(const CallArguments& arguments) {
  auto object = arguments.optional_object("target");
  if (!object) {
    return object.error();
  }
  // Any kind other than "Any" is not checked further and only needs a label, so "Window" and
  // "Webview" both become a label target.
  if (object.value().empty()) {
    return EventTarget::any();
  }
  const CallArguments target(object.value(), arguments.command());
  auto kind = target.required_string("kind");
  if (!kind) {
    return kind.error();
  }
  if (kind.value() == "Any") {
    return EventTarget::any();
  }
  auto label = target.required_string("label");
  if (!label) {
    return label.error();
  }
  return EventTarget::for_label(std::move(label).value());
}

// The event and the target a call names, read in that order.
struct AddressedEvent {
  std::string event;
  EventTarget target;
};

// The event is read before the target, so a bad name is the error reported when both are wrong.
Result<AddressedEvent> addressed_event(const CallArguments& arguments) {
  auto event = event_name(arguments);
  if (!event) {
    return event.error();
  }
  auto target = event_target(arguments);
  if (!target) {
    return target.error();
  }
  return AddressedEvent{std::move(event).value(), std::move(target).value()};
}

}  // namespace

struct EventService::ListenArguments {
  std::string event;
  EventTarget target;
  std::uint64_t handler;

  static Result<ListenArguments> read(const CallArguments& arguments) {
    auto addressed = addressed_event(arguments);
    if (!addressed) {
      return addressed.error();
    }
    // handler is the page's callback id, which later goes to runCallback when the event fires.
    auto handler = arguments.required_unsigned("handler");
    if (!handler) {
      return handler.error();
    }
    return ListenArguments{std::move(addressed.value().event), std::move(addressed.value().target),
                           handler.value()};
  }
};

struct EventService::UnlistenArguments {
  std::string event;
  std::uint64_t event_id;

  static Result<UnlistenArguments> read(const CallArguments& arguments) {
    auto event = event_name(arguments);
    if (!event) {
      return event.error();
    }
    // eventId is the id that listen returned.
    auto id = arguments.required_unsigned("eventId");
    if (!id) {
      return id.error();
    }
    return UnlistenArguments{std::move(event).value(), id.value()};
  }
};

struct EventService::EmitArguments {
  std::string event;
  Json payload;

  static Result<EmitArguments> read(const CallArguments& arguments) {
    auto event = event_name(arguments);
    if (!event) {
      return event.error();
    }
    Json payload = arguments.value_or_null("payload");
    // Checked here so that emit can call get<bool>() on the payload without a type failure.
    if (event.value() == kUnsavedWorkEvent && !payload.is_boolean()) {
      return Error{ErrorKind::InvalidArgs,
                   invalid_args_text("payload", arguments.command(),
                                     "the unsaved-work event carries true or false")};
    }
    return EmitArguments{std::move(event).value(), std::move(payload)};
  }
};

struct EventService::EmitToArguments {
  std::string event;
  EventTarget target;
  Json payload;

  static Result<EmitToArguments> read(const CallArguments& arguments) {
    auto addressed = addressed_event(arguments);
    if (!addressed) {
      return addressed.error();
    }
    return EmitToArguments{std::move(addressed.value().event), std::move(addressed.value().target),
                           arguments.value_or_null("payload")};
  }
};

EventService::EventService() : Service("event") {
  define_commands({
      typed_command<ListenArguments>(
          "listen", RunOn::MainThread,
          [this](CommandRequest& r, const ListenArguments& a) { listen(r, a); }),
      typed_command<UnlistenArguments>(
          "unlisten", RunOn::MainThread,
          [this](CommandRequest& r, const UnlistenArguments& a) { unlisten(r, a); }),
      typed_command<EmitArguments>(
          "emit", RunOn::MainThread,
          [this](CommandRequest& r, const EmitArguments& a) { emit(r, a); }),
      typed_command<EmitToArguments>(
          "emit_to", RunOn::MainThread,
          [this](CommandRequest& r, const EmitToArguments& a) { emit_to(r, a); }),
  });
}

std::vector<std::string_view> EventService::page_scripts() const {
  return {embedded_scripts::kUnsavedWork};
}

void EventService::listen(CommandRequest& request, const ListenArguments& arguments) {
  // The listener is tied to the calling window, so forget_window drops it when that window goes.
  const auto id = host().events().listen(arguments.event, arguments.target, arguments.handler,
                                         request.window_label);
  // The page needs this id to unlisten later.
  request.resolver.resolve(Json(id));
}

void EventService::unlisten(CommandRequest& request, const UnlistenArguments& arguments) {
  // Resolves with null whether or not a listener was removed.
  host().events().unlisten(arguments.event, arguments.event_id);
  request.resolver.resolve(Json());
}

void EventService::emit(CommandRequest& request, const EmitArguments& arguments) {
  if (arguments.event == kUnsavedWorkEvent) {
    // The host hears the flag before any page listener is called.
    host().on_unsaved_work(request.window_label, arguments.payload.get<bool>());
  }
  host().events().emit(arguments.event, arguments.payload);
  request.resolver.resolve(Json());
}

void EventService::emit_to(CommandRequest& request, const EmitToArguments& arguments) {
  // Only emit checks the unsaved-work payload and tells the host; emit_to passes every event
  // straight to the hub.
  host().events().emit_to(arguments.target, arguments.event, arguments.payload);
  request.resolver.resolve(Json());
}

}  // namespace shell
