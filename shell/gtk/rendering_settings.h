#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace shell::gtk {

// Chooses how `view` draws from what its display offers, once the view is on the screen: where
// OpenGL is drawn by the processor (a software renderer such as llvmpipe, or no OpenGL at all),
// the view draws without accelerated compositing, which there only puts a software GL pass in
// front of every frame; where the GPU draws, WebKit's own choice stands.
void choose_rendering(WebKitWebView* view);

// Whether an OpenGL renderer's name (GL_RENDERER) is one of Mesa's software renderers; an empty
// name (no renderer) counts as software too.
bool is_software_renderer(std::string_view gl_renderer);

}  // namespace shell::gtk
