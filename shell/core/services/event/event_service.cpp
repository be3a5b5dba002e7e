#include "shell/core/services/event/event_service.h"

#include <algorithm>

#include "shell/core/ipc/call_arguments.h"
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

Result<std::string> event_name(const CallArguments& arguments, std::string_view command) {
  auto name = arguments.required_string("event");
  if (name && !valid_event_name(name.value())) {
    return Error{invalid_args_text(
        "event", command, "event names hold only alphanumeric characters, '-', '/', ':' and '_'")};
  }
  return name;
}

// {"kind": "Any"}, or a kind naming a label ("Window", "Webview", ...) with its "label".
Result<EventTarget> event_target(const CallArguments& arguments, std::string_view command) {
  auto object = arguments.optional_object("target");
  if (!object) {
    return object.error();
  }
  if (object.value().empty()) {
    return EventTarget::any();
  }
  const CallArguments target(object.value(), command);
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

}  // namespace

EventService::EventService() : Service("event") {
  define_commands({
      {"listen", RunOn::MainThread, [this](CommandRequest& r) { listen(r); }},
      {"unlisten", RunOn::MainThread, [this](CommandRequest& r) { unlisten(r); }},
      {"emit", RunOn::MainThread, [this](CommandRequest& r) { emit(r); }},
      {"emit_to", RunOn::MainThread, [this](CommandRequest& r) { emit_to(r); }},
  });
}

void EventService::listen(CommandRequest& request) {
  const CallArguments arguments(request.body, request.command);
  auto event = event_name(arguments, request.command);
  if (!event) {
    return request.resolver.reject(event.error().message);
  }
  auto target = event_target(arguments, request.command);
  if (!target) {
    return request.resolver.reject(target.error().message);
  }
  auto handler = arguments.required_unsigned("handler");
  if (!handler) {
    return request.resolver.reject(handler.error().message);
  }
  const auto id = host().events().listen(std::move(event).value(), std::move(target).value(),
                                         handler.value(), request.window_label);
  request.resolver.resolve(Json(id));
}

void EventService::unlisten(CommandRequest& request) {
  const CallArguments arguments(request.body, request.command);
  auto event = event_name(arguments, request.command);
  if (!event) {
    return request.resolver.reject(event.error().message);
  }
  auto id = arguments.required_unsigned("eventId");
  if (!id) {
    return request.resolver.reject(id.error().message);
  }
  host().events().unlisten(event.value(), id.value());
  request.resolver.resolve(Json());
}

void EventService::emit(CommandRequest& request) {
  const CallArguments arguments(request.body, request.command);
  auto event = event_name(arguments, request.command);
  if (!event) {
    return request.resolver.reject(event.error().message);
  }
  host().events().emit(event.value(), arguments.value_or_null("payload"));
  request.resolver.resolve(Json());
}

void EventService::emit_to(CommandRequest& request) {
  const CallArguments arguments(request.body, request.command);
  auto event = event_name(arguments, request.command);
  if (!event) {
    return request.resolver.reject(event.error().message);
  }
  auto target = event_target(arguments, request.command);
  if (!target) {
    return request.resolver.reject(target.error().message);
  }
  host().events().emit_to(target.value(), event.value(), arguments.value_or_null("payload"));
  request.resolver.resolve(Json());
}

}  // namespace shell
