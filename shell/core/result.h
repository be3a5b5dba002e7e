#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace shell {

// What kind of failure an Error is, for the native code that treats kinds differently. The
// message is for the user or the page; code never reads it to tell kinds apart.
enum class ErrorKind {
  InvalidArgs,  // a call's arguments are missing, or of the wrong type or value
  Malformed,    // a request that cannot be read as a call
  Forbidden,    // the access check or a scope refuses it
  NotFound,     // the command, the window or the channel entry does not exist
  Refused,      // the shell declines it: an unsupported option, a size bound
  Io,           // the disk or the operating system failed
  Platform,     // the desktop failed: the display, a window, the default handler
  Setting,      // the program's compiled-in setting is invalid: a manifest, a pattern, the version
  Unsorted,     // not given a kind yet (code that still builds its errors from a text alone)
};

// A failure as the user or the page will read it: `message` is the exact text that reaches them.
struct Error {
  Error(ErrorKind error_kind, std::string text) : kind(error_kind), message(std::move(text)) {}
  explicit Error(std::string text) : Error(ErrorKind::Unsorted, std::move(text)) {}

  ErrorKind kind;
  std::string message;
  friend bool operator==(const Error&, const Error&) = default;
};

// A value or an Error. Small on purpose: construct from either, test, then take one side.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_state(std::move(value)) {}
  Result(Error error) : m_state(std::move(error)) {}

  bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(m_state); }
  const T& value() const& { return std::get<0>(m_state); }
  T&& value() && { return std::get<0>(std::move(m_state)); }
  const Error& error() const { return std::get<1>(m_state); }

 private:
  std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : m_error(std::move(error)) {}

  bool ok() const { return !m_error; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *m_error; }

 private:
  std::optional<Error> m_error;
};

}  // namespace shell
