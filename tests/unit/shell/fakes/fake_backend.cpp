/*
 * Runs posted tasks in the order they were posted, under one mutex. Each task is taken out of the
 * queue before it is called, so a task can post more tasks without deadlocking. Windows are kept
 * as records by label, and geometry and title are answered from those records. A RecordedAnswer
 * waits on a condition variable until a RecordingResponder stores a response.
 */
#include "tests/unit/shell/fakes/fake_backend.h"

#include <chrono>

namespace shell::testing {

int FakeBackend::run(std::function<void()> on_ready) {
  on_ready();
  // Stops once quit() has set quit_code or the queue is empty; a task posted later from another
  // thread is left for run_posted.
  while (!quit_code) {
    std::function<void()> task;
    {
      std::lock_guard lock(m_mutex);
      if (m_tasks.empty()) {
        break;
      }
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    task();
  }
  // -1 means the queue ran dry before any quit() call.
  return quit_code.value_or(-1);
}

void FakeBackend::post(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
    ++m_posted_count;
  }
  // Notifies outside the lock. run_posted_until wakes and rechecks m_posted_count, which counts
  // every post ever made, not the current queue length.
  m_posted.notify_all();
}

void FakeBackend::run_posted() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(m_mutex);
      if (m_tasks.empty()) {
        return;
      }
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    task();
  }
}

void FakeBackend::run_posted_until(std::size_t count) {
  {
    std::unique_lock lock(m_mutex);
    // The predicate tests the running total, so posts made before the wait began count too. After
    // kLongestWait it gives up and runs whatever is queued.
    m_posted.wait_for(lock, kLongestWait, [&] { return m_posted_count >= count; });
  }
  run_posted();
}

Result<void> FakeBackend::create_window(const WindowCreateInfo& info, WindowHost& host) {
  if (create_window_failure) {
    // A failure leaves windows and m_host unchanged.
    return *create_window_failure;
  }
  m_host = &host;
  windows.emplace(info.spec->label, info);
  return {};
}

void FakeBackend::destroy_window(std::string_view label) {
  if (const auto it = windows.find(label); it != windows.end()) {
    windows.erase(it);
    // Only a recorded label reaches the host, so destroying an unknown or already destroyed window
    // does nothing; m_host must have been set by create_window or register_local_scheme.
    m_host->on_window_destroyed(label);
  }
}

std::optional<WindowGeometry> FakeBackend::window_geometry(std::string_view label) const {
  if (!windows.contains(label)) {
    return std::nullopt;
  }
  // The same fixed geometry for every recorded window.
  return WindowGeometry{1280, 720, 10, 20, 1.0};
}

std::optional<std::string> FakeBackend::window_title(std::string_view label) const {
  const auto it = windows.find(label);
  if (it == windows.end()) {
    return std::nullopt;
  }
  return it->second.spec->title;
}

std::optional<SchemeResponse> RecordedAnswer::wait() const {
  std::unique_lock lock(m_mutex);
  m_arrived.wait_for(lock, kLongestWait, [this] { return m_response.has_value(); });
  return m_response;
}

std::size_t RecordedAnswer::answers() const {
  std::lock_guard lock(m_mutex);
  return m_answers;
}

std::string RecordedAnswer::body_text() const {
  const auto response = wait();
  return response ? std::string(response->body.begin(), response->body.end()) : "<no answer>";
}

std::optional<std::string> RecordedAnswer::header(std::string_view name) const {
  const auto response = wait();
  if (!response) {
    return std::nullopt;
  }
  for (const auto& [key, value] : response->headers) {
    if (key == name) {
      return value;
    }
  }
  return std::nullopt;
}

void RecordingResponder::respond(SchemeResponse response) {
  {
    std::lock_guard lock(m_answer->m_mutex);
    ++m_answer->m_answers;
    // Only the first response is kept while m_answers counts them all, so a test can catch a
    // request that was answered twice.
    if (!m_answer->m_response) {
      m_answer->m_response = std::move(response);
    }
  }
  m_answer->m_arrived.notify_all();
}

}  // namespace shell::testing
