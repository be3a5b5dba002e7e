#include "shell/gtk/local_scheme.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <utility>

#include "shell/core/diagnostics.h"
#include "shell/core/text/ascii.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/main_thread.h"

namespace shell::gtk {
namespace {

// One request WebKit is waiting on. It holds the request's reference until it is answered or
// given up; the last reference is always dropped on the main thread, since WebKit objects belong
// to it.
class PendingRequest {
 public:
  explicit PendingRequest(GObjectPtr<WebKitURISchemeRequest> request)
      : m_request(std::move(request)) {}
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;
  ~PendingRequest() {
    if (m_request && !on_main_thread()) {
      auto* request = m_request.release();
      post_to_main([request] { g_object_unref(request); });
    }
  }

  WebKitURISchemeRequest* request() const { return m_request.get(); }

  // True for the first caller only: a request is answered at most once.
  bool claim_answer() { return !m_answered.exchange(true); }

 private:
  GObjectPtr<WebKitURISchemeRequest> m_request;
  std::atomic<bool> m_answered = false;
};

void finish_with(WebKitURISchemeRequest* request, SchemeResponse response) {
  auto* body = new Bytes(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<Bytes*>(data); }, body);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);

  auto answer = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(
      answer.get(), static_cast<guint>(response.status),
      soup_status_get_phrase(static_cast<guint>(response.status)));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  bool has_content_type = false;
  for (const auto& [name, value] : response.headers) {
    has_content_type = has_content_type || ascii_lower(name) == "content-type";
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  if (!response.content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(answer.get(), response.content_type.c_str());
    // The content type alone does not reach the page's Response.headers; the header does.
    if (!has_content_type) {
      soup_message_headers_append(headers, "Content-Type", response.content_type.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

class GtkSchemeResponder final : public SchemeResponder {
 public:
  explicit GtkSchemeResponder(std::shared_ptr<PendingRequest> pending)
      : m_pending(std::move(pending)) {}

  void respond(SchemeResponse response) override {
    if (!m_pending->claim_answer()) {
      return;
    }
    post_to_main([pending = m_pending, response = std::move(response)]() mutable {
      finish_with(pending->request(), std::move(response));
    });
  }

 private:
  std::shared_ptr<PendingRequest> m_pending;
};

struct SchemeState {
  WindowHost* host = nullptr;
  ViewLabelLookup lookup;
};

SchemeRequest describe(WebKitURISchemeRequest* request, const ViewLabelLookup& lookup) {
  SchemeRequest described;
  if (const char* method = webkit_uri_scheme_request_get_http_method(request)) {
    described.method = method;
  } else {
    described.method = "GET";
  }
  described.uri = webkit_uri_scheme_request_get_uri(request);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    // WebKitGTK tells nothing of the frame that sent a request; its Origin header names the
    // frame's origin. Several values join into one, which is no origin at all.
    if (const char* origin = soup_message_headers_get_list(headers, "Origin")) {
      described.origin = origin;
    }
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
          auto& out = *static_cast<std::map<std::string, std::string>*>(data);
          auto [slot, inserted] = out.try_emplace(ascii_lower(name), value);
          if (!inserted) {
            slot->second.append(", ").append(value);
          }
        },
        &described.headers);
  }
  if (WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request)) {
    if (auto labels = lookup(view)) {
      described.window_label = std::move(labels->window_label);
      described.webview_label = std::move(labels->webview_label);
    }
  }
  return described;
}

void hand_to_host(const SchemeState& state, SchemeRequest described,
                  const std::shared_ptr<PendingRequest>& pending) {
  const std::string uri = described.uri;
  try {
    state.host->handle_scheme_request(std::move(described),
                                      std::make_unique<GtkSchemeResponder>(pending));
  } catch (const std::exception& error) {
    write_diagnostic("internal error while serving ", uri, ": ", error.what());
    const std::string_view text = error.what();
    SchemeResponse failure;
    failure.status = 500;
    failure.content_type = "text/plain";
    failure.body.assign(text.begin(), text.end());
    GtkSchemeResponder(pending).respond(std::move(failure));
  }
}

// A request whose body is still being read, straight into the request's own buffer.
struct BodyRead {
  const SchemeState* state = nullptr;
  SchemeRequest described;
  std::shared_ptr<PendingRequest> pending;
  GObjectPtr<GInputStream> source;
};

// The body stream's asynchronous read never completes, so the body is read synchronously on a
// worker thread, in large reads straight into the request's buffer, which grows eightfold so that
// a large body is copied few times.
constexpr std::size_t kBodyReadSize = std::size_t{1} << 20;
constexpr std::size_t kBodyGrowth = 8;

bool read_body_into(GInputStream* source, Bytes& body, GError** error) {
  std::size_t filled = 0;
  for (;;) {
    if (body.capacity() < filled + kBodyReadSize) {
      body.reserve(std::max(body.capacity() * kBodyGrowth, filled + kBodyReadSize));
    }
    body.resize(filled + kBodyReadSize);
    const gssize count =
        g_input_stream_read(source, body.data() + filled, kBodyReadSize, nullptr, error);
    if (count < 0) {
      return false;
    }
    if (count == 0) {
      body.resize(filled);
      return true;
    }
    filled += static_cast<std::size_t>(count);
  }
}

void read_body_on_worker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto& read = *static_cast<BodyRead*>(data);
  Bytes& body = read.described.body;
  GError* error = nullptr;
  const bool done = read_body_into(read.source.get(), body, &error);
  g_input_stream_close(read.source.get(), nullptr, nullptr);
  if (!done) {
    Bytes().swap(body);
    return g_task_return_error(task, error);
  }
  g_task_return_boolean(task, TRUE);
}

// Runs on the main thread and owns the read from here on.
void body_read_cb(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<BodyRead> owned(static_cast<BodyRead*>(data));
  run_without_throwing("reading a page request's body", [&] {
    BodyRead& read = *owned;
    g_autoptr(GError) error = nullptr;
    if (!g_task_propagate_boolean(G_TASK(result), &error)) {
      write_diagnostic("cannot read the body of ", read.described.uri, ": ", error->message);
      // The call never reached the shell: the page's request fails as one that was not
      // delivered, instead of reading as the shell's answer.
      if (read.pending->claim_answer()) {
        webkit_uri_scheme_request_finish_error(read.pending->request(), error);
      }
      return;
    }
    hand_to_host(*read.state, std::move(read.described), read.pending);
  });
}

void read_body(std::unique_ptr<BodyRead> read) {
  // The worker uses the read until it returns the task's outcome; the callback then owns it.
  BodyRead* shared = read.release();
  auto task = GObjectPtr<GTask>::adopt(g_task_new(nullptr, nullptr, body_read_cb, shared));
  g_task_set_task_data(task.get(), shared, nullptr);
  g_task_run_in_thread(task.get(), read_body_on_worker);
}

void scheme_request_cb(WebKitURISchemeRequest* request, gpointer data) {
  run_without_throwing("serving a page request", [&] {
    const auto& state = *static_cast<const SchemeState*>(data);
    auto pending =
        std::make_shared<PendingRequest>(GObjectPtr<WebKitURISchemeRequest>::retain(request));
    SchemeRequest described = describe(request, state.lookup);

    auto body = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
    if (!body) {
      hand_to_host(state, std::move(described), pending);
      return;
    }
    // Read the body asynchronously so a large upload never stalls the main loop.
    read_body(std::make_unique<BodyRead>(BodyRead{
        .state = &state,
        .described = std::move(described),
        .pending = std::move(pending),
        .source = std::move(body),
    }));
  });
}

}  // namespace

void register_local_scheme(WebKitWebContext* context, const std::string& scheme, WindowHost& host,
                           ViewLabelLookup lookup) {
  auto* state = new SchemeState{.host = &host, .lookup = std::move(lookup)};
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), scheme_request_cb, state,
      [](gpointer data) { delete static_cast<SchemeState*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace shell::gtk
