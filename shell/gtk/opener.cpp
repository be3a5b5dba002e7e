/*
 * Opens a path or URI with the desktop's default handler: a string without a scheme must be an
 * absolute path, which is first turned into a file URI, and GIO launches it. Revealing a file
 * first asks the session bus's FileManager1 service to show it; when that call fails for any
 * reason, the URI of the parent folder is launched instead. Failures come back as Result errors
 * that carry GLib's message.
 */
#include "shell/gtk/opener.h"

#include <gio/gio.h>

#include <string>

namespace shell::gtk {
namespace {

// A relative path is refused here, before GLib is asked for a URI.
Result<std::string> file_uri(const std::string& path) {
  if (!g_path_is_absolute(path.c_str())) {
    return Error{ErrorKind::InvalidArgs, "not an absolute path: " + path};
  }
  g_autoptr(GError) error = nullptr;
  g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    return Error{ErrorKind::Platform, "cannot turn " + path + " into a URI: " + error->message};
  }
  return std::string(uri);
}

Result<void> launch(const std::string& uri) {
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    return Error{ErrorKind::Platform, "cannot open " + uri + ": " + error->message};
  }
  return {};
}

// Returns false when there is no session bus, no service, an error reply or no answer within 5000
// ms, and drops the error, so that the caller can fall back. The "(^ass)" arguments are the URI
// list and an empty startup id.
bool ask_file_manager(const std::string& uri) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    return false;
  }
  const char* uris[] = {uri.c_str(), nullptr};
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  return reply != nullptr;
}

}  // namespace

Result<void> open_with_default_handler(std::string_view uri_or_path) {
  std::string target(uri_or_path);
  if (g_uri_peek_scheme(target.c_str()) == nullptr) {
    auto uri = file_uri(target);
    if (!uri) {
      return uri.error();
    }
    target = std::move(uri).value();
  }
  return launch(target);
}

Result<void> reveal_in_file_manager(std::string_view path) {
  auto uri = file_uri(std::string(path));
  if (!uri) {
    return uri.error();
  }
  if (ask_file_manager(uri.value())) {
    return {};
  }
  // The path already passed file_uri, so it is absolute: "/home/a/novel/ch1.txt" gives
  // "/home/a/novel".
  g_autofree char* folder = g_path_get_dirname(std::string(path).c_str());
  auto folder_uri = file_uri(folder);
  if (!folder_uri) {
    return folder_uri.error();
  }
  return launch(folder_uri.value());
}

}  // namespace shell::gtk
