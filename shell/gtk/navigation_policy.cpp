#include "shell/gtk/navigation_policy.h"

#include <optional>
#include <string_view>
#include <utility>

#include "shell/core/diagnostics.h"

namespace shell::gtk {
namespace {

constexpr const char* kPolicyKey = "daziv-navigation-policy";
constexpr std::size_t kLoggedUriLength = 200;

struct Origin {
  std::string scheme;
  std::string host;
  int port = -1;
  friend bool operator==(const Origin&, const Origin&) = default;
};

std::optional<Origin> origin_of(const char* uri) {
  if (uri == nullptr) {
    return std::nullopt;
  }
  g_autoptr(GUri) parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr || g_uri_get_host(parsed) == nullptr) {
    return std::nullopt;
  }
  g_autofree char* scheme = g_ascii_strdown(g_uri_get_scheme(parsed), -1);
  g_autofree char* host = g_ascii_strdown(g_uri_get_host(parsed), -1);
  return Origin{scheme, host, g_uri_get_port(parsed)};
}

struct PagePolicy {
  std::string start_url;
  std::optional<Origin> origin;
  // Set by load_start_page() and taken by the main frame's next response: that load is the
  // window's own.
  bool own_load_pending = false;
};

void refuse(WebKitPolicyDecision* decision, const char* uri, const char* what) {
  const std::string_view address = uri != nullptr ? uri : "";
  write_diagnostic("the page stays: refused ", what, " ", address.substr(0, kLoggedUriLength),
                   address.size() > kLoggedUriLength ? "..." : "");
  webkit_policy_decision_ignore(decision);
}

bool is_whole_page_step(WebKitNavigationType type) {
  return type == WEBKIT_NAVIGATION_TYPE_RELOAD || type == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD ||
         type == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
}

const char* request_uri(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

// WebKit does not say which frame a navigation is for, only, once an answer has arrived,
// whether that answer is the main frame's page. So a navigation that could only replace the page
// is refused before anything is fetched; one to the page's own origin, which a frame may make,
// is let through to its answer and refused there if it is the main frame's. (A refusal that
// late cancels whatever the page was still fetching, as leaving the page would have.)
gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  auto& policy = *static_cast<PagePolicy*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      const char* uri = request_uri(decision);
      const auto navigation = webkit_navigation_action_get_navigation_type(
          webkit_navigation_policy_decision_get_navigation_action(
              WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
      if (policy.own_load_pending && uri != nullptr && policy.start_url == uri) {
        webkit_policy_decision_use(decision);
      } else if (is_whole_page_step(navigation)) {
        refuse(decision, uri,
               navigation == WEBKIT_NAVIGATION_TYPE_RELOAD ? "a reload of" : "a history step to");
      } else if (uri != nullptr && policy.start_url == uri) {
        // The start page again, not asked for by the window: a reload in all but name (as
        // `history.go(0)` makes one). Only the main frame would load it, so it stops here.
        refuse(decision, uri, "a reload of");
      } else if (uri != nullptr && std::string_view(uri) == "about:blank") {
        // Refused like any other address (in the main frame it would empty the page), but not
        // told: the empty frame that starts a text area's fresh edit history asks for it each
        // time the page sets the text.
        webkit_policy_decision_ignore(decision);
      } else if (!policy.origin || origin_of(uri) != policy.origin) {
        refuse(decision, uri, "a navigation to");
      } else {
        webkit_policy_decision_use(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      refuse(decision, request_uri(decision), "a new window for");
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response) ||
          std::exchange(policy.own_load_pending, false)) {
        return FALSE;  // WebKit's own choice: show what it can show
      }
      refuse(decision,
             webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response)),
             "the page of");
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void delete_policy(gpointer policy) {
  delete static_cast<PagePolicy*>(policy);
}

}  // namespace

void keep_on_start_page(WebKitWebView* view, std::string start_url, Drops drops) {
  auto origin = origin_of(start_url.c_str());
  auto* policy = new PagePolicy{.start_url = std::move(start_url), .origin = std::move(origin)};
  // The view owns the policy; its signal handlers go before its data does.
  g_object_set_data_full(G_OBJECT(view), kPolicyKey, policy, delete_policy);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy_cb), policy);
  if (drops == Drops::Refused) {
    gtk_drag_dest_unset(GTK_WIDGET(view));
  }
}

void load_start_page(WebKitWebView* view) {
  auto* policy = static_cast<PagePolicy*>(g_object_get_data(G_OBJECT(view), kPolicyKey));
  if (policy == nullptr) {
    write_diagnostic(
        "internal error: a view without its navigation policy was asked to load its start page");
    return;
  }
  policy->own_load_pending = true;
  webkit_web_view_load_uri(view, policy->start_url.c_str());
}

}  // namespace shell::gtk
