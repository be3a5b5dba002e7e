#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/core/platform/backend.h"

namespace shell::testing {

// The longest a fake waits for the shell: ample for a sanitizer build on a loaded machine, so it
// only ends a wait for something that never comes.
inline constexpr std::chrono::seconds kLongestWait{120};

// Dialogs that wait for the test to answer them.
class FakeDialogBackend final : public DialogBackend {
 public:
  struct OpenCall {
    std::string window_label;
    OpenDialogRequest request;
    std::function<void(std::optional<std::vector<std::string>>)> done;
  };
  struct SaveCall {
    std::string window_label;
    SaveDialogRequest request;
    std::function<void(std::optional<std::string>)> done;
  };
  struct MessageCall {
    std::string window_label;
    MessageRequest request;
    std::function<void(std::string)> done;
  };

  void show_open(std::string_view window_label, OpenDialogRequest request,
                 std::function<void(std::optional<std::vector<std::string>>)> done) override {
    opens.push_back({std::string(window_label), std::move(request), std::move(done)});
  }
  void show_save(std::string_view window_label, SaveDialogRequest request,
                 std::function<void(std::optional<std::string>)> done) override {
    saves.push_back({std::string(window_label), std::move(request), std::move(done)});
  }
  void show_message(std::string_view window_label, MessageRequest request,
                    std::function<void(std::string)> done) override {
    messages.push_back({std::string(window_label), std::move(request), std::move(done)});
  }

  std::vector<OpenCall> opens;
  std::vector<SaveCall> saves;
  std::vector<MessageCall> messages;
};

// An in-memory backend: windows are records, posted tasks wait until the test runs them, and
// scripts sent to pages are kept.
class FakeBackend final : public Backend {
 public:
  std::string_view os_name() const override { return "linux"; }
  Result<void> init() override { return init_result; }
  void join_session(std::string_view application_id) override {
    joined_session = std::string(application_id);
  }
  void register_local_scheme(std::string_view scheme, WindowHost& host) override {
    registered_scheme = std::string(scheme);
    m_host = &host;
  }
  // Runs `on_ready`, then the posted tasks until quit() is called or none are left.
  int run(std::function<void()> on_ready) override;
  void post(std::function<void()> task) override;
  void quit(int exit_code) override { quit_code = exit_code; }

  Result<void> create_window(const WindowCreateInfo& info, WindowHost& host) override;
  void destroy_window(std::string_view label) override;
  std::optional<WindowGeometry> window_geometry(std::string_view label) const override;
  std::optional<std::string> window_title(std::string_view label) const override;
  void evaluate_script(std::string_view label, std::string script) override {
    scripts.emplace_back(std::string(label), std::move(script));
  }
  DialogBackend& dialogs() override { return dialog_backend; }
  void hold_logout(std::string_view window_label, std::string_view reason) override {
    logout_holds.emplace_back("hold " + std::string(window_label) + ": " + std::string(reason));
  }
  void release_logout(std::string_view window_label) override {
    logout_holds.emplace_back("release " + std::string(window_label));
  }
  Result<void> open_with_default_handler(std::string_view uri) override {
    opened.emplace_back(uri);
    return {};
  }
  Result<void> reveal_in_file_manager(std::string_view path) override {
    revealed.emplace_back(path);
    return {};
  }

  // Runs the tasks posted so far (and those they post), on the calling thread.
  void run_posted();
  // Waits until at least `count` tasks have been posted in all (up to kLongestWait), then runs
  // them.
  void run_posted_until(std::size_t count);

  Result<void> init_result{};
  std::optional<Error> create_window_failure;
  std::optional<std::string> registered_scheme;
  std::optional<int> quit_code;
  std::map<std::string, WindowCreateInfo, std::less<>> windows;
  std::vector<std::pair<std::string, std::string>> scripts;
  std::vector<std::string> opened;
  std::vector<std::string> revealed;
  std::optional<std::string> joined_session;
  // "hold {window}: {reason}" and "release {window}", in the order asked.
  std::vector<std::string> logout_holds;
  FakeDialogBackend dialog_backend;

 private:
  WindowHost* m_host = nullptr;
  std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<std::function<void()>> m_tasks;
  std::size_t m_posted_count = 0;
};

// A scheme answer as a test sees it, once the shell has answered (or not).
class RecordedAnswer {
 public:
  // Waits for the answer, up to kLongestWait; nothing when none came.
  std::optional<SchemeResponse> wait() const;
  std::size_t answers() const;
  std::string body_text() const;
  std::optional<std::string> header(std::string_view name) const;

 private:
  friend class RecordingResponder;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_arrived;
  std::optional<SchemeResponse> m_response;
  std::size_t m_answers = 0;
};

class RecordingResponder final : public SchemeResponder {
 public:
  explicit RecordingResponder(std::shared_ptr<RecordedAnswer> answer)
      : m_answer(std::move(answer)) {}
  void respond(SchemeResponse response) override;

 private:
  std::shared_ptr<RecordedAnswer> m_answer;
};

}  // namespace shell::testing
