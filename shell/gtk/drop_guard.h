#pragma once

#include <webkit2/webkit2.h>

namespace shell::gtk {

// Makes every document of the views on `scripts` take dropped data only into a text field. WebKit
// turns data dropped anywhere else into a navigation to the address it carries (a link, a file,
// a javascript: address); outside a text field a drop is refused and does nothing.
void take_drops_only_in_text_fields(WebKitUserContentManager* scripts);

}  // namespace shell::gtk
