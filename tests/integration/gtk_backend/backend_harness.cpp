#include "tests/integration/gtk_backend/backend_harness.h"

#include <glib.h>

#include <regex>

namespace backend_test {
namespace {

// Path prefix of the split-out scripts; a full script path is this prefix, then the page path,
// then "/N.js".
constexpr std::string_view kScriptFolder = "/script-of";

// The web view runs no inline script, so each script written into a page is served as a file of
// its own: "<script ...>body</script>" becomes "<script ... src='/script-of/PAGE/N.js'></script>".
std::string with_scripts_as_files(const std::string& path, const std::string& html) {
  // Group 1 keeps the tag's attributes, such as type='module', so they survive on the new tag.
  // Group 2, the body, is dropped here and served later by script_of. The lazy body match ends
  // each script at its own closing tag.
  static const std::regex inline_script("<script([^>]*)>([\\s\\S]*?)</script>");
  std::string result;
  // Scripts are numbered from 0 in document order, and script_of must count the same matches the
  // same way for the numbers to line up.
  int index = 0;
  auto last = html.cbegin();
  for (std::sregex_iterator it(html.begin(), html.end(), inline_script), end; it != end; ++it) {
    const std::smatch& match = *it;
    result.append(last, match[0].first);
    result += "<script" + match[1].str() + " src='" + std::string(kScriptFolder) + path + "/" +
              std::to_string(index++) + ".js'></script>";
    // Copying resumes after the matched script, so the text between scripts is kept unchanged.
    last = match[0].second;
  }
  // The tail after the last script, or the whole page when it has no script.
  result.append(last, html.cend());
  return result;
}

// The body of the script `name` ("PAGE/N.js") of one of the pages, if there is one.
std::optional<std::string> script_of(const std::map<std::string, std::string>& pages,
                                     std::string_view name) {
  // Matches the same spans as the pattern in with_scripts_as_files, with the body as group 1. For
  // example, "/index.html/0.js" splits at its last slash into page "/index.html" and file "0.js",
  // which is the first script of that page.
  static const std::regex inline_script("<script[^>]*>([\\s\\S]*?)</script>");
  // Splitting at the last slash lets page paths hold slashes of their own.
  const auto slash = name.rfind('/');
  if (slash == std::string_view::npos) {
    return std::nullopt;
  }
  const auto page = pages.find(std::string(name.substr(0, slash)));
  if (page == pages.end()) {
    return std::nullopt;
  }
  const std::string wanted(name.substr(slash + 1));
  int index = 0;
  for (std::sregex_iterator it(page->second.begin(), page->second.end(), inline_script), end;
       it != end; ++it) {
    // Counts through the scripts until the Nth; an index past the last script falls through to
    // nullopt.
    if (std::to_string(index++) + ".js" == wanted) {
      return (*it)[1].str();
    }
  }
  return std::nullopt;
}

}  // namespace

shell::Backend& backend() {
  // Made on first use and kept for the whole process, so every test shares one backend.
  static std::unique_ptr<shell::Backend> instance = shell::make_platform_backend();
  return *instance;
}

TestHost& host() {
  static TestHost instance;
  return instance;
}

void TestHost::reset() {
  std::lock_guard lock(m_mutex);
  pages.clear();
  on_call = nullptr;
  // Back to refusing every close, as in the field's initializer.
  on_close = [](std::string_view) { return false; };
  m_reports.clear();
  m_destroyed.clear();
  m_close_requests.clear();
  m_pages_gone.clear();
  m_served.clear();
}

std::vector<nlohmann::json> TestHost::reports() const {
  std::lock_guard lock(m_mutex);
  return m_reports;
}

std::vector<std::string> TestHost::destroyed() const {
  std::lock_guard lock(m_mutex);
  return m_destroyed;
}

std::vector<std::string> TestHost::close_requests() const {
  std::lock_guard lock(m_mutex);
  return m_close_requests;
}

void TestHost::handle_scheme_request(shell::SchemeRequest request,
                                     std::unique_ptr<shell::SchemeResponder> responder) {
  const std::string prefix = "shell://localhost";
  const std::string path = request.uri.substr(prefix.size());
  // Reports are checked before on_call, so a test's handler never sees them.
  if (request.method == "POST" && path == "/report") {
    {
      std::lock_guard lock(m_mutex);
      m_reports.push_back(nlohmann::json::parse(request.body.begin(), request.body.end()));
    }
    responder->respond(shell::SchemeResponse{});
    return;
  }
  // Without an on_call, a POST falls through and is served like any other request.
  if (request.method == "POST" && on_call) {
    on_call(std::move(request), std::move(responder));
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    // Each request that gets this far is recorded before the lookup, whether it is found or not.
    m_served.push_back(path);
  }
  shell::SchemeResponse response;
  if (const auto page = pages.find(path); page != pages.end()) {
    response.content_type = "text/html";
    const std::string html = with_scripts_as_files(path, page->second);
    response.body.assign(html.begin(), html.end());
  } else if (const auto script = path.starts_with(kScriptFolder)
                                     ? script_of(pages, path.substr(kScriptFolder.size()))
                                     : std::nullopt) {
    response.content_type = "text/javascript";
    response.body.assign(script->begin(), script->end());
  } else {
    response.status = 404;
  }
  responder->respond(std::move(response));
}

bool TestHost::on_close_requested(std::string_view window_label) {
  {
    std::lock_guard lock(m_mutex);
    m_close_requests.emplace_back(window_label);
  }
  // The lock is already released here, so the test's handler may call the getters without
  // deadlocking on the non-recursive mutex.
  return on_close(window_label);
}

void TestHost::on_page_gone(std::string_view window_label) {
  std::lock_guard lock(m_mutex);
  m_pages_gone.emplace_back(window_label);
}

std::vector<std::string> TestHost::pages_gone() const {
  std::lock_guard lock(m_mutex);
  return m_pages_gone;
}

std::vector<std::string> TestHost::served() const {
  std::lock_guard lock(m_mutex);
  return m_served;
}

void TestHost::on_window_destroyed(std::string_view window_label) {
  std::lock_guard lock(m_mutex);
  m_destroyed.emplace_back(window_label);
}

bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // A condition that already holds returns at once, without turning the loop.
  if (done()) {
    return true;
  }
  struct Poll {
    const std::function<bool()>* done;
    std::chrono::steady_clock::time_point deadline;
  } poll{&done, std::chrono::steady_clock::now() + limit};
  // Checks every 10 ms, and quits the loop once either the condition holds or the deadline has
  // passed.
  g_timeout_add(
      10,
      [](gpointer data) -> gboolean {
        auto& state = *static_cast<Poll*>(data);
        if ((*state.done)() || std::chrono::steady_clock::now() >= state.deadline) {
          backend().quit(0);
          return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
      },
      &poll);
  (void)backend().run([] {});
  // Evaluated again, so a timeout returns false unless the condition came true in the meantime.
  return done();
}

void spin_for(std::chrono::milliseconds time) {
  const auto until = std::chrono::steady_clock::now() + time;
  // The limit is one second longer than the wait, so the deadline rather than the limit ends it;
  // spin_for(200ms) quits after about 200 ms against a 1.2 s limit.
  spin_until([&] { return std::chrono::steady_clock::now() >= until; }, time + 1s);
}

shell::WindowSpec main_window_spec() {
  shell::WindowSpec spec;
  spec.title = "Daziv Uzivad【Orvane】";
  spec.width = 1280;
  spec.height = 720;
  spec.min_width = 1280;
  spec.min_height = 720;
  return spec;
}

shell::Result<void> open_main_window(std::vector<std::string> init_scripts,
                                     const shell::IconImage* icon) {
  // Static, so the address stored in info.spec stays valid after this function returns.
  static const shell::WindowSpec spec = main_window_spec();
  shell::WindowCreateInfo info;
  info.spec = &spec;
  info.webview_label = "main";
  info.start_url = "shell://localhost/index.html";
  info.script_origin = "shell://localhost";
  info.init_scripts = std::move(init_scripts);
  info.icon = icon;
  return backend().create_window(info, host());
}

void close_main_window() {
  // When window_title gives nothing for "main", there is no window to close.
  if (!backend().window_title("main")) {
    return;
  }
  backend().destroy_window("main");
  // Waits up to 5 s for any destroy notice recorded since the last reset.
  spin_until([] { return !host().destroyed().empty(); }, 5s);
}

std::string page_running(const std::string& body) {
  // report is defined first in the same module so that body can call it; a rejection from body is
  // reported as {error: "..."}.
  return std::string("<!doctype html><html><head><meta charset='utf-8'><title>probe</title>") +
         "<script type='module'>" + kReportFunction + "\n(async () => {\n" + body +
         "\n})().catch(error => report({error: String(error)}));</script></head>" +
         "<body><h1>backend probe</h1></body></html>";
}

}  // namespace backend_test
