#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string_view>

namespace shell::gtk {

// Chooses how `view` draws from what its display offers, once the view is on the screen: where
// OpenGL is drawn by the processor (a software renderer such as llvmpipe, or no OpenGL at all),
// the view draws without accelerated compositing, which there only puts a software GL pass in
// front of every frame; where the GPU draws, WebKit's own choice stands.
void choose_rendering(WebKitWebView* view);

// Whether the screen's OpenGL is drawn by a GPU, as Mesa's GLX says without a GL context; no
// answer where the display is not X11 or its GLX is not Mesa's.
std::optional<bool> gl_accelerated_by_query(GdkScreen* screen);

// The same from the renderer's name of a GL context made for the purpose (GDK's, so any display
// GDK draws GL on); false where no GL context can be made.
bool gl_accelerated_by_context(GdkScreen* screen);

// Whether an OpenGL renderer's name (GL_RENDERER) is one of Mesa's software renderers; an empty
// name (no renderer) counts as software too.
bool is_software_renderer(std::string_view gl_renderer);

}  // namespace shell::gtk
