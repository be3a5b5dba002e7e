/*
 * Builds the shell that the unit tests drive. harness_context makes an access table where window
 * "main" holds each listed key, the fs scope is $HOME and everything under it, and the opener
 * scope is https URLs. ShellHarness registers the fs, dialog and opener services on a Builder and
 * points the user folders into a temporary home. It builds the shell over a FakeBackend it keeps a
 * pointer to, then registers the "shell" scheme and sets up the application. call and send shape
 * SchemeRequests the way the page bridge does and hand them to the shell; each reply lands in a
 * shared RecordedAnswer through a RecordingResponder.
 */
#include "tests/unit/shell/fakes/shell_harness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/core/acl/command_table.h"
#include "shell/core/assets/static_asset_table.h"
#include "shell/core/ipc/call_protocol.h"
#include "shell/core/page_scripts/page_api_scripts.h"
#include "shell/core/services/dialog/dialog_service.h"
#include "shell/core/services/fs/fs_service.h"
#include "shell/core/services/opener/opener_service.h"
#include "shell/core/text/ascii.h"

namespace shell::testing {

namespace {

// Every key here is granted to the main window only; a test can drop or widen one through
// adjust_access.
constexpr std::string_view kGrantedKeys[] = {
    "plugin:dialog|message",     "plugin:dialog|open",
    "plugin:dialog|save",        "plugin:event|emit",
    "plugin:event|emit_to",      "plugin:event|listen",
    "plugin:event|unlisten",     "plugin:fs|read_dir",
    "plugin:fs|read_text_file",  "plugin:fs|scope-app-index",
    "plugin:fs|write_text_file", "plugin:opener|open_path",
    "plugin:opener|open_url",    "plugin:opener|reveal_item_in_dir",
    "plugin:tray|new",           "plugin:window|destroy",
    "plugin:window|title",
};

CommandGrant main_window_grant() {
  return CommandGrant{std::nullopt, {GlobPattern::compile("main").value()}, {}, LocalContext{}};
}

}  // namespace

AppContext harness_context(const std::function<void(ResolvedAccess&)>& adjust_access) {
  ResolvedAccess access;
  for (std::string_view key : kGrantedKeys) {
    // operator[] creates the key's grant list, and each key gets exactly one grant.
    access.allowed[std::string(key)].push_back(main_window_grant());
  }
  access.global_scopes["fs"] =
      ScopeSet{{nlohmann::json{{"path", "$HOME"}}, nlohmann::json{{"path", "$HOME/**"}}}, {}};
  access.global_scopes["opener"] = ScopeSet{{nlohmann::json{{"url", "https://*"}}}, {}};
  // Called after the defaults are filled in, so it sees them and can remove, replace or add
  // entries.
  if (adjust_access) {
    adjust_access(access);
  }

  AppConfiguration configuration;
  configuration.product_name = std::string(ShellHarness::kProductName);
  WindowSpec main_window;
  main_window.title = "Test Window";
  configuration.windows.push_back(main_window);
  configuration.with_global_page_api = true;

  // The context's other parts are empty or default, so only the access table, one window and the
  // global page API shape behaviour.
  return AppContext{std::move(configuration),
                    PackageDescriptor{},
                    std::nullopt,
                    std::nullopt,
                    AccessAuthority(ManifestMap{}, std::move(access)),
                    make_asset_table(AssetTableDescriptor{}),
                    page_api_scripts()};
}

namespace {

// As the bridge's encodeURIComponent writes a command name.
std::string encode_component(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Keeps the unreserved characters and writes every other byte as %XX in upper-case hex. For
    // example ':' is 0x3A, so byte >> 4 gives '3' and byte & 0xF gives 'A', and
    // "plugin:fs|read_dir" becomes "plugin%3Afs%7Cread_dir".
    if (shell::is_ascii_alnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded.push_back(c);
    } else {
      encoded += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
  }
  return encoded;
}

// The program command handler of the tests: "echo" answers with its arguments.
bool echo_handler(CommandCall&& call) {
  if (call.command != "echo") {
    return false;
  }
  // std::get throws std::bad_variant_access if "echo" arrives with a body that is not Json.
  call.resolver.resolve(std::get<Json>(call.body));
  return true;
}

}  // namespace

// Forks with a pipe between the two processes. The child runs body, writes its text and leaves
// through _exit(0), so no atexit handler or test teardown runs twice. The parent closes its write
// end, so read sees end of file once the child is gone; without that close the loop would never
// end. It then collects the exit status with waitpid. Failing to create the pipe or to fork throws
// std::runtime_error.
ChildReport run_in_child(const std::function<std::string()>& body) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  const pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("cannot fork");
  }
  if (child == 0) {
    ::close(pipe_ends[0]);
    const std::string text = body();
    (void)!::write(pipe_ends[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  ChildReport report;
  char chunk[512];
  for (ssize_t n; (n = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0;) {
    report.text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(pipe_ends[0]);
  ::waitpid(child, &report.status, 0);
  return report;
}

// Every byte is escaped, letters included: "/a" becomes "%2F%61". The buffer of 4 holds '%', two
// hex digits and the terminating NUL.
std::vector<std::pair<std::string, std::string>> path_header(const std::filesystem::path& path) {
  std::string encoded;
  for (const unsigned char c : path.string()) {
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02X", c);
    encoded += escape;
  }
  return {{"path", encoded}};
}

// The default shell uses harness_context with no changes and echo_handler.
ShellHarness::ShellHarness() : ShellHarness([] { return harness_context({}); }, echo_handler) {}

ShellHarness::ShellHarness(std::function<AppContext()> make_context,
                           ProgramCommandHandler command_handler) {
  // The registrations are checked with EXPECT_TRUE, so a failure is reported but construction goes
  // on.
  auto builder = Builder::create().value();
  EXPECT_TRUE(builder.register_service(std::make_unique<FsService>()));
  EXPECT_TRUE(builder.register_service(std::make_unique<DialogService>()));
  EXPECT_TRUE(builder.register_service(std::make_unique<OpenerService>()));
  builder.set_command_handler(std::move(command_handler));
  const BaseFolders folders{m_home.path().string(), (m_home.path() / "Documents").string(),
                            (m_home.path() / "Desktop").string(),
                            (m_home.path() / "Downloads").string()};
  builder.set_settings(ShellSettings{folders, 4});
  // Read before build, because build consumes the builder.
  m_invoke_key = builder.invoke_key();

  auto backend = std::make_unique<FakeBackend>();
  // A raw pointer taken before ownership moves into the shell; it stays valid only while m_shell
  // lives.
  m_backend = backend.get();
  auto built = std::move(builder).build(make_context(), std::move(backend));
  // A build error becomes an exception, so a test built on a broken context fails at construction.
  if (!built) {
    throw std::runtime_error("the test shell could not be built: " + built.error().message);
  }
  m_shell = std::move(built).value();
  // Must follow build because the shell itself is the scheme's host.
  m_backend->register_local_scheme("shell", *m_shell);
  m_shell->set_up_application();
}

ShellHarness::~ShellHarness() = default;

std::shared_ptr<RecordedAnswer> ShellHarness::call(
    std::string_view command, const InvokeBody& body,
    std::vector<std::pair<std::string, std::string>> headers, std::optional<std::string> origin,
    std::string_view window_label) {
  SchemeRequest request;
  request.method = "POST";
  request.uri = "shell://localhost/__ipc__/" + encode_component(command);
  request.window_label = std::string(window_label);
  request.webview_label = std::string(window_label);
  request.origin = std::move(origin);
  // The run's own key; call_with_key swaps it temporarily to test a wrong one.
  request.headers[std::string(call_protocol::kInvokeKeyHeader)] = m_invoke_key;
  // A Json body is sent as its dump() text with a JSON content type, and a Bytes body is sent raw
  // as octet-stream.
  if (const auto* json = std::get_if<Json>(&body)) {
    request.headers["content-type"] = "application/json";
    const std::string text = json->dump();
    request.body.assign(text.begin(), text.end());
  } else {
    request.headers["content-type"] = "application/octet-stream";
    request.body = std::get<Bytes>(body);
  }
  // Applied last, so a caller's headers replace the invoke key or content type when they use the
  // same name.
  for (auto& [name, value] : headers) {
    request.headers[name] = value;
  }
  auto answer = std::make_shared<RecordedAnswer>();
  // The test keeps the shared answer after the responder has been handed to the shell, and waits
  // on it there.
  m_shell->handle_scheme_request(std::move(request), std::make_unique<RecordingResponder>(answer));
  return answer;
}

std::shared_ptr<RecordedAnswer> ShellHarness::send(SchemeRequest request) {
  // Any invoke key already in the request is overwritten, and the labels are forced to "main"
  // whatever the request carried.
  request.headers[std::string(call_protocol::kInvokeKeyHeader)] = m_invoke_key;
  request.window_label = "main";
  request.webview_label = "main";
  auto answer = std::make_shared<RecordedAnswer>();
  m_shell->handle_scheme_request(std::move(request), std::make_unique<RecordingResponder>(answer));
  return answer;
}

std::shared_ptr<RecordedAnswer> ShellHarness::call_with_key(std::string_view key,
                                                            std::string_view command,
                                                            const InvokeBody& body) {
  // The real key is restored after the call so later calls on the same harness use it again.
  const std::string saved = std::exchange(m_invoke_key, std::string(key));
  auto answer = call(command, body);
  m_invoke_key = saved;
  return answer;
}

std::string answer_text(const RecordedAnswer& answer) {
  return answer.body_text();
}

}  // namespace shell::testing
