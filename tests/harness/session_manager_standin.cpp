// A desktop session manager as a program under test meets it on its session bus: it owns
// org.gnome.SessionManager, registers clients, and hands out and takes back inhibitors. Every call
// is written to standard output as one JSON line, and {"ready":true} once the name is owned:
//   session_manager_standin   (on the bus that DBUS_SESSION_BUS_ADDRESS names)
// It runs until it is ended by a signal.
#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// RegisterClient hands every caller this one client path, so all registered clients share a single
// ClientPrivate object.
constexpr const char* kManagerPath = "/org/gnome/SessionManager";
constexpr const char* kClientPath = "/org/gnome/SessionManager/Client1";

// Parsed in main, where the first interface is exported at the manager path and the second at the
// client path, so their order here must match those indexes.
constexpr const char* kInterfaces = R"(
<node>
  <interface name="org.gnome.SessionManager">
    <method name="RegisterClient">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="client_startup_id" direction="in"/>
      <arg type="o" name="client_id" direction="out"/>
    </method>
    <method name="UnregisterClient">
      <arg type="o" name="client_id" direction="in"/>
    </method>
    <method name="Inhibit">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="u" name="toplevel_xid" direction="in"/>
      <arg type="s" name="reason" direction="in"/>
      <arg type="u" name="flags" direction="in"/>
      <arg type="u" name="inhibit_cookie" direction="out"/>
    </method>
    <method name="Uninhibit">
      <arg type="u" name="inhibit_cookie" direction="in"/>
    </method>
    <method name="IsInhibited">
      <arg type="u" name="flags" direction="in"/>
      <arg type="b" name="is_inhibited" direction="out"/>
    </method>
  </interface>
  <interface name="org.gnome.SessionManager.ClientPrivate">
    <method name="EndSessionResponse">
      <arg type="b" name="is_ok" direction="in"/>
      <arg type="s" name="reason" direction="in"/>
    </method>
    <signal name="Stop"/>
    <signal name="QueryEndSession"><arg type="u" name="flags"/></signal>
    <signal name="EndSession"><arg type="u" name="flags"/></signal>
    <signal name="CancelEndSession"/>
  </interface>
</node>)";

// held maps each cookie still given out to its flags, both stored in pointers; next_cookie starts
// at 1 and rises by one per Inhibit, so cookies run 1, 2, 3 and are not given out again.
struct Manager {
  GHashTable* held = g_hash_table_new(g_direct_hash, g_direct_equal);  // cookie -> flags
  guint next_cookie = 1;
};

std::string json_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Flushed after each line because standard output to a pipe is fully buffered; without it a test
// reading the lines would wait for calls already answered.
void record(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Each branch unpacks the arguments with the signature the introspection data declares, writes one
// JSON line carrying the sender's bus name, and replies.
void manager_call(GDBusConnection*, const char* sender, const char*, const char*,
                  const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                  gpointer data) {
  auto* manager = static_cast<Manager*>(data);
  const std::string from = "\"sender\":" + json_text(sender);
  if (g_str_equal(method, "RegisterClient")) {
    const char* app_id = nullptr;
    const char* startup_id = nullptr;
    // &s borrows the strings from parameters, so they stay valid only as long as parameters does,
    // which is long enough for record.
    g_variant_get(parameters, "(&s&s)", &app_id, &startup_id);
    record("{\"call\":\"RegisterClient\",\"app_id\":" + json_text(app_id) + "," + from + "}");
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kClientPath));
  } else if (g_str_equal(method, "UnregisterClient")) {
    record("{\"call\":\"UnregisterClient\"," + from + "}");
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (g_str_equal(method, "Inhibit")) {
    const char* app_id = nullptr;
    const char* reason = nullptr;
    guint32 xid = 0;
    guint32 flags = 0;
    g_variant_get(parameters, "(&su&su)", &app_id, &xid, &reason, &flags);
    // The cookie is taken before the increment: the first Inhibit gets 1 and leaves next_cookie at
    // 2.
    const guint cookie = manager->next_cookie++;
    g_hash_table_insert(manager->held, GUINT_TO_POINTER(cookie), GUINT_TO_POINTER(flags));
    record("{\"call\":\"Inhibit\",\"app_id\":" + json_text(app_id) +
           ",\"toplevel_xid\":" + std::to_string(xid) + ",\"reason\":" + json_text(reason) +
           ",\"flags\":" + std::to_string(flags) + ",\"cookie\":" + std::to_string(cookie) + "," +
           from + "}");
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", cookie));
  } else if (g_str_equal(method, "Uninhibit")) {
    guint32 cookie = 0;
    g_variant_get(parameters, "(u)", &cookie);
    // was_held is false for a cookie never given out or already given back, so a test can see a
    // second Uninhibit in the output.
    const bool was_held = g_hash_table_remove(manager->held, GUINT_TO_POINTER(cookie)) != FALSE;
    record("{\"call\":\"Uninhibit\",\"cookie\":" + std::to_string(cookie) +
           ",\"was_held\":" + (was_held ? "true" : "false") + "," + from + "}");
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (g_str_equal(method, "IsInhibited")) {
    guint32 asked = 0;
    g_variant_get(parameters, "(u)", &asked);
    bool inhibited = false;
    GHashTableIter each;
    gpointer flags = nullptr;
    g_hash_table_iter_init(&each, manager->held);
    while (g_hash_table_iter_next(&each, nullptr, &flags)) {
      inhibited = inhibited || (GPOINTER_TO_UINT(flags) & asked) != 0;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", inhibited));
  }
}

// Only EndSessionResponse is recorded, but every method on the client path gets an empty reply.
void client_call(GDBusConnection*, const char* sender, const char*, const char*, const char* method,
                 GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  if (g_str_equal(method, "EndSessionResponse")) {
    gboolean ok = FALSE;
    const char* reason = nullptr;
    g_variant_get(parameters, "(b&s)", &ok, &reason);
    record(std::string("{\"call\":\"EndSessionResponse\",\"is_ok\":") + (ok ? "true" : "false") +
           ",\"reason\":" + json_text(reason) + ",\"sender\":" + json_text(sender) + "}");
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

const GDBusInterfaceVTable kManagerTable = {manager_call, nullptr, nullptr, {}};
const GDBusInterfaceVTable kClientTable = {client_call, nullptr, nullptr, {}};

}  // namespace

int main() {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "session_manager_standin: no session bus: %s\n", error->message);
    return 1;
  }
  g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kInterfaces, &error);
  if (node == nullptr) {
    std::fprintf(stderr, "session_manager_standin: %s\n", error->message);
    return 1;
  }
  Manager manager;
  // Both objects exist before the name is requested, so once a client can find
  // org.gnome.SessionManager its calls reach a handler; a failed registration returns 0 and sets
  // error.
  if (g_dbus_connection_register_object(bus, kManagerPath, node->interfaces[0], &kManagerTable,
                                        &manager, nullptr, &error) == 0 ||
      g_dbus_connection_register_object(bus, kClientPath, node->interfaces[1], &kClientTable,
                                        &manager, nullptr, &error) == 0) {
    std::fprintf(stderr, "session_manager_standin: %s\n", error->message);
    return 1;
  }
  // A null reply leaves answer at 0, so the check below treats a failed call like a name that
  // another owner keeps.
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.gnome.SessionManager", 4u /* DO_NOT_QUEUE */),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  guint32 answer = 0;
  if (reply != nullptr) {
    g_variant_get(reply, "(u)", &answer);
  }
  if (answer != 1 /* PRIMARY_OWNER */) {
    std::fprintf(stderr, "session_manager_standin: org.gnome.SessionManager is not ours: %s\n",
                 error != nullptr ? error->message : "another owner has it");
    return 1;
  }
  // Written only once the name is owned and both objects exist, so a test waiting for this line
  // can call at once.
  record("{\"ready\":true}");

  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  // The lambda captures nothing and so converts to the function pointer g_unix_signal_add takes;
  // one quit ends the loop, so the source is removed.
  const auto stop = [](gpointer data) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGTERM, stop, loop);
  g_unix_signal_add(SIGINT, stop, loop);
  g_main_loop_run(loop);
  // Reached after SIGTERM or SIGINT quits the loop, so the table is freed and the g_autoptr values
  // are released instead of the default handler ending the process.
  g_hash_table_unref(manager.held);
  return 0;
}
