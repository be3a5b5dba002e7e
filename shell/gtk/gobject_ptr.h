#pragma once

#include <glib-object.h>

#include <utility>

namespace shell::gtk {

// Owns one reference to a GObject. Move-only, so every reference has exactly one owner.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  GObjectPtr(GObjectPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) {
      reset();
      m_object = std::exchange(other.m_object, nullptr);
    }
    return *this;
  }
  ~GObjectPtr() { reset(); }

  // Takes over a reference the caller already owns (a "transfer full" result).
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  // Takes a new reference; a floating reference (a fresh widget) is sunk instead.
  static GObjectPtr retain(T* object) {
    if (object != nullptr) {
      g_object_ref_sink(object);
    }
    return GObjectPtr(object);
  }

  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }

  // Gives the reference up to the caller.
  T* release() { return std::exchange(m_object, nullptr); }
  void reset() {
    if (T* object = std::exchange(m_object, nullptr)) {
      g_object_unref(object);
    }
  }

 private:
  explicit GObjectPtr(T* object) : m_object(object) {}
  T* m_object = nullptr;
};

}  // namespace shell::gtk
