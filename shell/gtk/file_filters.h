#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "shell/core/platform/dialog_backend.h"

namespace shell::gtk {

// A glob that matches "*.{extension}" in any letter case ("*.[tT][xX][tT]"): GTK compares
// patterns case-sensitively, and a writer's CHAPTER.TXT is a text file too.
std::string extension_glob(const std::string& extension);

// Adds one chooser filter per FileFilter, the first selected.
void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters);

}  // namespace shell::gtk
