#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/core/app/builder.h"
#include "tests/support/temporary_folder.h"
#include "tests/unit/shell/fakes/fake_backend.h"

namespace shell::testing {

// What a child process reported and how it ended (as waitpid tells it).
struct ChildReport {
  std::string text;
  int status = 0;
};
// Runs `body` in a forked child, for what must not touch this process (a lowered limit, a mount
// namespace of its own, a signal that ends it), and answers the text it returned.
ChildReport run_in_child(const std::function<std::string()>& body);

// The path header of a write, every byte percent-encoded, as the page API may send it.
std::vector<std::pair<std::string, std::string>> path_header(const std::filesystem::path& path);

// The harness's own context (see ShellHarness), with its access table changed by `adjust_access`.
AppContext harness_context(const std::function<void(ResolvedAccess&)>& adjust_access);

// A shell over a fake backend with a small access table of its own: the window "main" of a
// local page may call the keys of `kGrantedKeys`; the file-system scope is a temporary home and
// everything beneath it, whose "Documents", "Desktop" and "Downloads" (not created) are the user
// folders; the opener may open https URLs. The program's services are the
// file-system, dialog and opener services, and its command handler knows only "echo" (it answers
// with the arguments).
class ShellHarness {
 public:
  static constexpr std::string_view kProductName = "Test Product";

  ShellHarness();
  // A shell over another context and command handler (the program's own, say), with the
  // harness's temporary home as the home folder.
  ShellHarness(std::function<AppContext()> make_context, ProgramCommandHandler command_handler);
  ~ShellHarness();

  // Sends one page call as the bridge would. `origin`: the sender's origin as the engine names
  // it; none for a call of the local page itself, which the engine sends without one.
  std::shared_ptr<RecordedAnswer> call(
      std::string_view command, const InvokeBody& body,
      std::vector<std::pair<std::string, std::string>> headers = {},
      std::optional<std::string> origin = std::nullopt, std::string_view window_label = "main");
  // Sends a request as it is, with the run's invoke key added, from the main window's local page.
  std::shared_ptr<RecordedAnswer> send(SchemeRequest request);
  // The same with a key of the caller's choice.
  std::shared_ptr<RecordedAnswer> call_with_key(std::string_view key, std::string_view command,
                                                const InvokeBody& body);

  Shell& shell() { return *m_shell; }
  FakeBackend& backend() { return *m_backend; }
  const std::filesystem::path& home() const { return m_home.path(); }
  // A folder outside the file-system scope.
  const std::filesystem::path& outside() const { return m_outside.path(); }

 private:
  TemporaryFolder m_home;
  TemporaryFolder m_outside;
  FakeBackend* m_backend = nullptr;
  std::string m_invoke_key;
  std::unique_ptr<Shell> m_shell;
};

// The text of a JSON answer, or the error text of a rejected call.
std::string answer_text(const RecordedAnswer& answer);

}  // namespace shell::testing
