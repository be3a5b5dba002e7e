#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>

// Plays the person in front of the screen with xdotool: finds windows by title, types and
// presses keys. Every call blocks, so it runs on a thread of its own while the test's main
// thread keeps the GTK loop turning.
namespace desktop_user {

using namespace std::chrono_literals;

// The output of a shell command (its standard output).
std::string run(const std::string& command);

// The X id of the visible window whose title matches the regular expression `title`.
std::optional<std::string> wait_for_window(const std::string& title,
                                           std::chrono::milliseconds limit = 60s);
// The X id of the visible dialog window without a title, as GTK's own questions have none.
std::optional<std::string> wait_for_untitled_dialog(std::chrono::milliseconds limit = 60s);
bool wait_until_gone(const std::string& window_id, std::chrono::milliseconds limit = 30s);

void focus(const std::string& window_id);
void press(const std::string& keys);  // "alt+y", "Escape", "ctrl+a Delete"
void type(const std::string& text);

// In a file chooser that has focus: type `path` into its location field and confirm.
// `field`: whether the name field already holds a name (the save chooser) to replace.
enum class NameField { Empty, Prefilled };
void choose_path(const std::string& chooser_id, const std::string& path, NameField field);

// An X property of a window as xprop prints it ("WM_TRANSIENT_FOR(WINDOW): window id # 0x..."),
// or in xprop's `-f NAME FORMAT DFORMAT` form when `format` is given ("32c '=$0,$1'").
std::string property(const std::string& window_id, const std::string& name,
                     const std::string& format = "");

// A window id in the decimal form xdotool prints, from xprop's hexadecimal form.
std::string decimal_id(const std::string& hex);

void screenshot(const std::string& file);

}  // namespace desktop_user
