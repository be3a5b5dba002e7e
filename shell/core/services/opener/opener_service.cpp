/*
 * Offers three main-thread commands: hand a URL or a file to the desktop's default handler, or
 * show an item in the file manager. Each command's argument struct reads and checks the call
 * before its handler runs. A `with` value is refused, and a path is replaced by the real location
 * the call's reach judged, so handlers only see checked text. initialize builds the URL scope from
 * the global "opener" scope, and open_url consults it, so setup must run before any command.
 */
#include "shell/core/services/opener/opener_service.h"

#include <glib.h>

#include "shell/core/ipc/call_arguments.h"
#include "shell/core/page_scripts/embedded_scripts.h"
#include "shell/core/services/path_arguments.h"
#include "shell/core/services/service_host.h"

namespace shell {

namespace {

// The page may not pick the program that opens something: that would let page input choose a
// command to run.
Result<void> refuse_chosen_program(const CallArguments& arguments) {
  // Any non-null `with` is refused, even an empty one; an absent or null `with` passes.
  if (!arguments.value_or_null("with").is_null()) {
    return Error{ErrorKind::InvalidArgs,
                 invalid_args_text("with", arguments.command(),
                                   "opening with a chosen program is not supported; the "
                                   "desktop's default handler is used")};
  }
  return {};
}

std::optional<std::string> file_uri(const std::string& path) {
  // GLib gives null for a path it cannot turn into a file URI, such as a relative one; open_path
  // reports that as not a file path.
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) {
    return std::nullopt;
  }
  std::string text(uri);
  // The URI belongs to GLib, so it is copied into the string before being freed.
  g_free(uri);
  return text;
}

}  // namespace

// What open_url opens; the page may not choose the program (`with`).
struct OpenerService::UrlArguments {
  std::string url;

  static Result<UrlArguments> read(const CallArguments& arguments) {
    auto url = arguments.required_string("url");
    if (!url) {
      return url.error();
    }
    // The URL itself is not judged here; open_url checks it against the scope when the command
    // runs.
    if (auto refused = refuse_chosen_program(arguments); !refused) {
      return refused.error();
    }
    return UrlArguments{std::move(url).value()};
  }
};

// The item reveal_item_in_dir shows: its real location, checked by the call's reach.
struct OpenerService::RevealItemArguments {
  std::string location;

  static Result<RevealItemArguments> read(const CallArguments& arguments,
                                          const CommandRequest& request) {
    auto path = arguments.required_string("path");
    if (!path) {
      return path.error();
    }
    auto location = check_path_argument(request, path.value());
    if (!location) {
      return location.error();
    }
    return RevealItemArguments{std::move(location).value()};
  }
};

// What open_path opens: its real location, checked by the call's reach; the page may not choose
// the program (`with`).
struct OpenerService::OpenPathArguments {
  std::string location;

  static Result<OpenPathArguments> read(const CallArguments& arguments,
                                        const CommandRequest& request) {
    auto path = arguments.required_string("path");
    if (!path) {
      return path.error();
    }
    // `with` is refused before the reach is asked, so such a call gets the argument error even for
    // a path outside the reach.
    if (auto refused = refuse_chosen_program(arguments); !refused) {
      return refused.error();
    }
    auto location = check_path_argument(request, path.value());
    if (!location) {
      return location.error();
    }
    return OpenPathArguments{std::move(location).value()};
  }
};

OpenerService::OpenerService() : Service("opener") {
  define_commands({
      typed_command<UrlArguments>(
          "open_url", RunOn::MainThread,
          [this](CommandRequest& r, const UrlArguments& a) { open_url(r, a); }),
      typed_command<OpenPathArguments>(
          "open_path", RunOn::MainThread,
          [this](CommandRequest& r, const OpenPathArguments& a) { open_path(r, a); }),
      typed_command<RevealItemArguments>(
          "reveal_item_in_dir", RunOn::MainThread,
          [this](CommandRequest& r, const RevealItemArguments& a) { reveal_item_in_dir(r, a); }),
  });
}

std::vector<std::string_view> OpenerService::page_scripts() const {
  return {embedded_scripts::kOpenerClick};
}

Result<void> OpenerService::initialize() {
  const ScopeSet* scope = host().access_authority().global_scope("opener");
  // With no opener scope configured, the URL scope is built from an empty set, which admits no URL
  // at all.
  auto created = UrlScope::create(scope != nullptr ? *scope : ScopeSet{});
  if (!created) {
    return created.error();
  }
  m_url_scope = std::move(created).value();
  return {};
}

void OpenerService::open_url(CommandRequest& request, const UrlArguments& arguments) {
  // m_url_scope is set by initialize. An admitted URL goes to the handler exactly as the page gave
  // it.
  if (!m_url_scope->admits(arguments.url)) {
    return request.resolver.reject("forbidden url: " + arguments.url);
  }
  if (auto opened = host().backend().open_with_default_handler(arguments.url); !opened) {
    return request.resolver.reject(opened.error().message);
  }
  request.resolver.resolve(Json());
}

void OpenerService::open_path(CommandRequest& request, const OpenPathArguments& arguments) {
  const auto uri = file_uri(arguments.location);
  if (!uri) {
    // A location GLib cannot express as a file URI is rejected before anything reaches the
    // desktop.
    return request.resolver.reject("cannot open path " + arguments.location + ": not a file path");
  }
  if (auto opened = host().backend().open_with_default_handler(*uri); !opened) {
    return request.resolver.reject(opened.error().message);
  }
  request.resolver.resolve(Json());
}

void OpenerService::reveal_item_in_dir(CommandRequest& request,
                                       const RevealItemArguments& arguments) {
  if (auto shown = host().backend().reveal_in_file_manager(arguments.location); !shown) {
    return request.resolver.reject(shown.error().message);
  }
  request.resolver.resolve(Json());
}

}  // namespace shell
