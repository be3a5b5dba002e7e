#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/core/platform/backend.h"

namespace backend_test {

using namespace std::chrono_literals;

// The one backend of the test process (GTK allows one start-up per process).
shell::Backend& backend();

// Stands in for the shell core: serves the pages a test gives it, records what the page reports
// to "shell://localhost/report" and hands every other request to the test.
class TestHost final : public shell::WindowHost {
 public:
  using CallHandler =
      std::function<void(shell::SchemeRequest, std::unique_ptr<shell::SchemeResponder>)>;

  void reset();

  std::map<std::string, std::string> pages;  // "/index.html" -> HTML
  CallHandler on_call;                       // POSTs other than /report
  std::function<bool(std::string_view)> on_close = [](std::string_view) { return false; };

  std::vector<nlohmann::json> reports() const;
  std::vector<std::string> destroyed() const;
  std::vector<std::string> close_requests() const;
  std::vector<std::string> pages_gone() const;
  // The paths of the pages served (GET or HEAD), in order.
  std::vector<std::string> served() const;

  void handle_scheme_request(shell::SchemeRequest request,
                             std::unique_ptr<shell::SchemeResponder> responder) override;
  bool on_close_requested(std::string_view window_label) override;
  void on_page_gone(std::string_view window_label) override;
  void on_window_destroyed(std::string_view window_label) override;

 private:
  mutable std::mutex m_mutex;
  std::vector<nlohmann::json> m_reports;
  std::vector<std::string> m_destroyed;
  std::vector<std::string> m_close_requests;
  std::vector<std::string> m_pages_gone;
  std::vector<std::string> m_served;
};

TestHost& host();

// Runs the main loop until `done` holds or `limit` passes; true when `done` held.
// The default is ample for a loaded machine: it only ends a wait for something that never comes.
bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s);
void spin_for(std::chrono::milliseconds time);

// The window every test opens: label "main", 1280 x 720 at least, on "shell://localhost/".
shell::WindowSpec main_window_spec();
shell::Result<void> open_main_window(std::vector<std::string> init_scripts = {},
                                     const shell::IconImage* icon = nullptr);
// Destroys "main" (if open) and waits until the host has been told.
void close_main_window();

// The script a page uses to report a JSON value to the host.
inline constexpr const char* kReportFunction =
    "function report(value) { return fetch('shell://localhost/report', "
    "{method: 'POST', body: JSON.stringify(value)}); }";

// A page whose module script runs `body` (async; `report` is defined).
std::string page_running(const std::string& body);

}  // namespace backend_test
