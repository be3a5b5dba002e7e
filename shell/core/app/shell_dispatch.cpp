// How the shell answers the requests of its web views: page files from the asset table, page
// calls through the invoke-key check, the access check and then a service or the program's
// command handler. Every call that passes the key check is settled exactly once.

#include <exception>

#include "shell/core/acl/authorize_call.h"
#include "shell/core/app/shell.h"
#include "shell/core/assets/asset_request.h"
#include "shell/core/diagnostics.h"
#include "shell/core/ipc/call_protocol.h"
#include "shell/core/ipc/invoke_key.h"
#include "shell/core/ipc/local_origin.h"

namespace shell {

namespace {

template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

SchemeResponse method_not_allowed() {
  const std::string_view text = "method not allowed";
  return SchemeResponse{405,
                        "text/plain; charset=utf-8",
                        {{"Content-Type", "text/plain; charset=utf-8"}},
                        Bytes(text.begin(), text.end())};
}

// Runs a command so that nothing it throws escapes into the event loop or a worker thread: the
// call is rejected with what went wrong, and the fault is written to standard error.
template <class Body>
void run_guarded(std::string_view command, const CallResolver& resolver, Body&& body) {
  try {
    body();
  } catch (const std::exception& fault) {
    write_diagnostic("command ", command, " failed: ", fault.what());
    resolver.reject("command " + std::string(command) + " failed: " + fault.what());
  } catch (...) {
    write_diagnostic("command ", command, " failed with an unknown fault");
    resolver.reject("command " + std::string(command) + " failed");
  }
}

}  // namespace

void Shell::handle_scheme_request(SchemeRequest request,
                                  std::unique_ptr<SchemeResponder> responder) {
  if (call_protocol::is_call_request(request)) {
    return dispatch_call(std::move(request), std::move(responder));
  }
  if (request.method != "GET" && request.method != "HEAD") {
    return responder->respond(method_not_allowed());
  }
  AssetResponse asset = serve_asset(*m_context.assets, request.uri);
  responder->respond(SchemeResponse{asset.status,
                                    asset.content_type,
                                    {{"Content-Type", asset.content_type}},
                                    std::move(asset.body)});
}

void Shell::dispatch_call(SchemeRequest request, std::unique_ptr<SchemeResponder> responder) {
  // A call without the run's key gets no answer at all: whoever sent it learns nothing.
  if (!invoke_key_matches(m_bridge.invoke_key, call_protocol::invoke_key_of(request))) {
    write_diagnostic("dropped a page call that carried a wrong invoke key");
    return;
  }
  auto envelope = call_protocol::parse_call_request(request, std::move(request.body));
  if (!envelope) {
    return responder->respond(call_protocol::malformed_call_response(envelope.error()));
  }

  std::shared_ptr<SchemeResponder> channel = std::move(responder);
  const CallResolver resolver([channel](CallResolver::Outcome outcome) {
    channel->respond(call_protocol::serialize_outcome(std::move(outcome)));
  });
  // Judged by the sender the request names, not by the address of the view that carried it: a
  // frame of another origin inside the local page gets no grant of the page.
  const CallerOrigin origin = call_protocol::is_sent_from_local_origin(request)
                                  ? CallerOrigin::local(std::string(kLocalOrigin))
                                  : CallerOrigin::remote(*request.origin);
  AccessDecision decision = authorize_call(m_context.access_authority, envelope.value().command,
                                           request.window_label, request.webview_label, origin);

  std::visit(
      Overloaded{
          [&](const Refusal& refusal) { resolver.reject(refusal.message); },
          [&](const ServiceCall& call) {
            run_service_command(
                call.service, call.command,
                CommandRequest{call.command, std::move(envelope.value().body),
                               std::move(envelope.value().headers), request.window_label,
                               request.webview_label, resolver,
                               CallReach(*m_reach, m_context.access_authority, call.grants)});
          },
          [&](const OwnCommand&) {
            run_own_command(call_protocol::to_command_call(std::move(envelope).value(), resolver));
          },
      },
      decision);
}

void Shell::run_service_command(std::string_view service_name, std::string_view command_name,
                                CommandRequest request) {
  const Service* service = m_services.find(service_name);
  const ServiceCommand* command =
      service != nullptr ? service->find_command(command_name) : nullptr;
  if (command == nullptr) {
    return request.resolver.reject(command_not_found_message(command_name));
  }
  if (command->run_on == RunOn::MainThread) {
    return run_guarded(command_name, request.resolver, [&] { command->handler(request); });
  }
  m_pool->submit([command, request = std::move(request)]() mutable {
    run_guarded(request.command, request.resolver, [&] { command->handler(request); });
  });
}

void Shell::run_own_command(CommandCall call) {
  const std::string name = call.command;
  const CallResolver resolver = call.resolver;
  bool handled = true;
  run_guarded(name, resolver, [&] { handled = m_command_handler(std::move(call)); });
  // The handler released a call it does not know without answering; the shell still holds the
  // call's answer channel.
  if (!handled) {
    resolver.reject(command_not_found_message(name));
  }
}

}  // namespace shell
