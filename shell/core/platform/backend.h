#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/context/icon_image.h"
#include "shell/core/context/window_spec.h"
#include "shell/core/platform/dialog_backend.h"
#include "shell/core/result.h"
#include "shell/core/values/bytes.h"

// The seam between the portable shell core and a platform backend (GTK/WebKitGTK today). The core
// owns every decision: what a request means, who may call what, what a service does. A backend
// only shows windows, web views and dialogs and carries requests in and answers out.

namespace shell {

// A request the web view made on the shell's local scheme: a page file or a page call.
struct SchemeRequest {
  std::string method;                          // "GET", "POST", ...
  std::string uri;                             // the full address, still percent-encoded
  std::map<std::string, std::string> headers;  // lower-case names
  Bytes body;
  std::string window_label;   // the window whose web view asked
  std::string webview_label;  // the web view that asked
  // The origin of the document that sent the request, as the engine states it ("null" for an
  // opaque one); nothing when the engine names none, which it does for a same-origin request.
  // The web view's own address says nothing of the sender: a frame of any origin shares it.
  std::optional<std::string> origin;
};

struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  Bytes body;
};

// Answers one scheme request. Safe to call from any thread (the backend hands the answer to the
// main thread); respond at most once. Dropping it unanswered leaves the request pending.
class SchemeResponder {
 public:
  virtual ~SchemeResponder() = default;
  virtual void respond(SchemeResponse response) = 0;
};

// What a backend calls back into the core. Every call comes on the main thread.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void handle_scheme_request(SchemeRequest request,
                                     std::unique_ptr<SchemeResponder> responder) = 0;
  // The user or the system asks to close the window. True: the page has taken the request over
  // and the backend keeps the window open. False: the backend closes the window now.
  virtual bool on_close_requested(std::string_view window_label) = 0;
  // The page in the window's web view is gone: a new page has replaced it, or its process ended.
  // Whatever that page registered (its listeners) goes with it.
  virtual void on_page_gone(std::string_view window_label) = 0;
  // The window is gone (destroyed by the shell, the system or the page).
  virtual void on_window_destroyed(std::string_view window_label) = 0;
};

struct WindowCreateInfo {
  const WindowSpec* spec = nullptr;
  std::string webview_label;
  std::string start_url;  // for example "shell://localhost/index.html"
  // Injected at document start, in order, into the top frame of every page of `script_origin`
  // and nowhere else: they hand out the page API and its invoke key.
  std::vector<std::string> init_scripts;
  std::string script_origin;  // "shell://localhost"
  const IconImage* icon = nullptr;
};

struct WindowGeometry {
  int inner_width = 0;
  int inner_height = 0;
  int outer_x = 0;
  int outer_y = 0;
  double scale_factor = 1.0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The operating system's name as the page sees it ("linux").
  virtual std::string_view os_name() const = 0;
  // Connects to the windowing system. A failure is fatal for the program.
  virtual Result<void> init() = 0;
  // Joins the desktop's session as `application_id`, so that a logout can wait for unsaved work.
  // Never fatal: without a session (no session bus, no session manager) the program runs as it
  // would otherwise, and a logout holds nothing.
  virtual void join_session(std::string_view application_id) = 0;
  // Registers the shell's local scheme; `host` answers its requests.
  virtual void register_local_scheme(std::string_view scheme, WindowHost& host) = 0;
  // The largest request body a page can hand to the local scheme, when something bounds it. A
  // larger body would never arrive, so the page's bridge refuses it at once.
  virtual std::optional<std::size_t> largest_request_body() const { return std::nullopt; }
  // Runs the event loop on the calling (main) thread; `on_ready` runs once when it has started.
  // Returns the exit code passed to quit().
  virtual int run(std::function<void()> on_ready) = 0;
  // Runs `task` on the main thread soon. Safe to call from any thread.
  virtual void post(std::function<void()> task) = 0;
  virtual void quit(int exit_code) = 0;

  virtual Result<void> create_window(const WindowCreateInfo& info, WindowHost& host) = 0;
  virtual void destroy_window(std::string_view label) = 0;
  virtual std::optional<WindowGeometry> window_geometry(std::string_view label) const = 0;
  virtual std::optional<std::string> window_title(std::string_view label) const = 0;
  // Runs a script in the page of the window's web view, without waiting for it.
  virtual void evaluate_script(std::string_view label, std::string script) = 0;

  virtual DialogBackend& dialogs() = 0;

  // Asks the desktop's session to hold a logout while the window has unsaved work, with `reason`
  // for the user to read; release_logout lets it go. Each does nothing when the window's logout
  // is already held or already free.
  virtual void hold_logout(std::string_view window_label, std::string_view reason) = 0;
  virtual void release_logout(std::string_view window_label) = 0;

  // Opens a URL or a path with the desktop's default handler.
  virtual Result<void> open_with_default_handler(std::string_view uri) = 0;
  // Shows the item selected in the file manager.
  virtual Result<void> reveal_in_file_manager(std::string_view path) = 0;
};

// Provided by the backend library the program links (shell/gtk).
std::unique_ptr<Backend> make_platform_backend();

}  // namespace shell
