/*
 * Drives the X desktop from tests by running xdotool and xprop through a shell and reading their
 * standard output. The waiting functions poll every 50 ms until a deadline, so each one blocks its
 * caller. Text passed to the shell is wrapped by quoted, while window ids go in as they stand.
 */
#include "tests/integration/gtk_backend/desktop_user.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

namespace desktop_user {
namespace {

// Single-quotes text for the shell; an embedded quote closes the quoting, is escaped, and reopens
// it, so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Strips only trailing newlines and spaces, so the last line of command output compares cleanly.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::string run(const std::string& command) {
  // With pclose as the deleter, the command is waited for when the pipe goes out of scope.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  // A command that cannot be started yields empty output, the same as one that prints nothing.
  if (!pipe) {
    return output;
  }
  std::array<char, 4096> buffer{};
  // fgets stops at each newline or after 4095 characters, so the pieces are appended in order
  // until the output ends.
  while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
    output += buffer.data();
  }
  return output;
}

std::optional<std::string> wait_for_window(const std::string& title,
                                           std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::string found =
        trimmed(run("xdotool search --onlyvisible --name " + quoted(title) + " 2>/dev/null"));
    if (!found.empty()) {
      // Several matches come one per line, and only the first is returned.
      return found.substr(0, found.find('\n'));
    }
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

std::optional<std::string> wait_for_untitled_dialog(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // '^$' matches windows whose title is empty; each one is then kept only if its window type is
    // a dialog.
    std::istringstream found(run("xdotool search --onlyvisible --name '^$' 2>/dev/null"));
    for (std::string id; std::getline(found, id);) {
      if (property(id, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG") !=
          std::string::npos) {
        return id;
      }
    }
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

bool wait_until_gone(const std::string& window_id, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // The window counts as gone once its id no longer appears in the list of all visible windows.
    if (run("xdotool search --onlyvisible --name '.*' 2>/dev/null").find(window_id) ==
        std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

void focus(const std::string& window_id) {
  run("xdotool windowfocus --sync " + window_id + " 2>/dev/null");
}

void press(const std::string& keys) {
  run("xdotool key " + keys);
}

void type(const std::string& text) {
  run("xdotool type --delay 5 " + quoted(text));
}

void choose_path(const std::string& chooser_id, const std::string& path, NameField field) {
  focus(chooser_id);
  // Ctrl+A selects the prefilled name so the typing replaces it; Ctrl+L opens the location field
  // of an empty chooser.
  press(field == NameField::Prefilled ? "ctrl+a" : "ctrl+l");
  type(path);
  // Gives the inline completion time to appear before Delete removes it.
  std::this_thread::sleep_for(400ms);
  press("Delete");  // drops the chooser's inline completion
  press("Return");
  // The chooser now and then takes the first Return for its completion popup.
  if (!wait_until_gone(chooser_id, 1500ms)) {
    focus(chooser_id);
    press("Return");
  }
}

std::string property(const std::string& window_id, const std::string& name,
                     const std::string& format) {
  const std::string formatted = format.empty() ? "" : " -notype -f " + name + " " + format;
  return trimmed(run("xprop -id " + window_id + formatted + " " + name + " 2>/dev/null"));
}

std::string decimal_id(const std::string& hex) {
  // Base 16 accepts the 0x prefix, so "0x1e00007" gives "31457287"; text that is not hexadecimal
  // makes stoul throw.
  return std::to_string(std::stoul(hex, nullptr, 16));
}

void screenshot(const std::string& file) {
  // The target folder is created first, parents included.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  run("import -window root " + quoted(file));
}

}  // namespace desktop_user
