#pragma once

#include <functional>
#include <utility>

#include "shell/gtk/main_thread.h"

namespace shell::gtk {

// The answer of one dialog: given once. A dialog that goes away unanswered (its window destroyed
// under it) answers `fallback`, so the page never waits forever.
template <class T>
class Completion {
 public:
  Completion(std::function<void(T)> done, T fallback)
      : m_done(std::move(done)), m_fallback(std::move(fallback)) {}
  Completion(const Completion&) = delete;
  Completion& operator=(const Completion&) = delete;
  ~Completion() { complete(std::move(m_fallback)); }

  void complete(T value) {
    if (auto done = std::exchange(m_done, nullptr)) {
      run_without_throwing("a dialog's answer", [&] { done(std::move(value)); });
    }
  }

 private:
  std::function<void(T)> m_done;
  T m_fallback;
};

}  // namespace shell::gtk
