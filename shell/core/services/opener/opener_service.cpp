#include "shell/core/services/opener/opener_service.h"

#include <glib.h>

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/page_scripts/embedded_scripts.h"
#include "shell/core/services/service_host.h"

namespace shell {

namespace {

// The page may not pick the program that opens something: that would let page input choose a
// command to run.
Result<void> refuse_chosen_program(const CallArguments& arguments, std::string_view command) {
  if (!arguments.value_or_null("with").is_null()) {
    return Error{invalid_args_text("with", command,
                                   "opening with a chosen program is not supported; the "
                                   "desktop's default handler is used")};
  }
  return {};
}

std::optional<std::string> file_uri(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) {
    return std::nullopt;
  }
  std::string text(uri);
  g_free(uri);
  return text;
}

}  // namespace

OpenerService::OpenerService() : Service("opener") {
  define_commands({
      {"open_url", RunOn::MainThread, [this](CommandRequest& r) { open_url(r); }},
      {"open_path", RunOn::MainThread, [this](CommandRequest& r) { open_path(r); }},
      {"reveal_item_in_dir", RunOn::MainThread,
       [this](CommandRequest& r) { reveal_item_in_dir(r); }},
  });
}

std::vector<std::string_view> OpenerService::page_scripts() const {
  return {embedded_scripts::kOpenerClick};
}

Result<void> OpenerService::initialize() {
  const ScopeSet* scope = host().access_authority().global_scope("opener");
  auto created = UrlScope::create(scope != nullptr ? *scope : ScopeSet{});
  if (!created) {
    return created.error();
  }
  m_url_scope = std::move(created).value();
  return {};
}

void OpenerService::open_url(CommandRequest& request) {
  const CallArguments arguments(request.body, request.command);
  auto url = arguments.required_string("url");
  if (!url) {
    return request.resolver.reject(url.error().message);
  }
  if (auto refused = refuse_chosen_program(arguments, request.command); !refused) {
    return request.resolver.reject(refused.error().message);
  }
  if (!m_url_scope->admits(url.value())) {
    return request.resolver.reject("forbidden url: " + url.value());
  }
  if (auto opened = host().backend().open_with_default_handler(url.value()); !opened) {
    return request.resolver.reject(opened.error().message);
  }
  request.resolver.resolve(Json());
}

void OpenerService::open_path(CommandRequest& request) {
  const CallArguments arguments(request.body, request.command);
  auto path = arguments.required_string("path");
  if (!path) {
    return request.resolver.reject(path.error().message);
  }
  if (auto refused = refuse_chosen_program(arguments, request.command); !refused) {
    return request.resolver.reject(refused.error().message);
  }
  auto location = host().file_system_reach().check(path.value());
  if (!location) {
    return request.resolver.reject(location.error().message);
  }
  const auto uri = file_uri(location.value());
  if (!uri) {
    return request.resolver.reject("cannot open path " + location.value() + ": not a file path");
  }
  if (auto opened = host().backend().open_with_default_handler(*uri); !opened) {
    return request.resolver.reject(opened.error().message);
  }
  request.resolver.resolve(Json());
}

void OpenerService::reveal_item_in_dir(CommandRequest& request) {
  auto path = CallArguments(request.body, request.command).required_string("path");
  if (!path) {
    return request.resolver.reject(path.error().message);
  }
  auto location = host().file_system_reach().check(path.value());
  if (!location) {
    return request.resolver.reject(location.error().message);
  }
  if (auto shown = host().backend().reveal_in_file_manager(location.value()); !shown) {
    return request.resolver.reject(shown.error().message);
  }
  request.resolver.resolve(Json());
}

}  // namespace shell
