/*
 * Turns the shell's file filters into GTK chooser filters, one glob per extension that matches any
 * letter case.
 */
#include "shell/gtk/file_filters.h"

#include <glib.h>

namespace shell::gtk {

std::string extension_glob(const std::string& extension) {
  // A lone "*" stays "*" and matches every name, extensionless ones too, where "*.*" would not.
  if (extension == "*") {
    return "*";
  }
  std::string glob = "*.";
  for (const char c : extension) {
    // Only letters get a bracket pair, so "md5" becomes "*.[mM][dD]5" and digits and dots are kept
    // as they are.
    if (g_ascii_isalpha(c)) {
      glob += '[';
      glob += g_ascii_tolower(c);
      glob += g_ascii_toupper(c);
      glob += ']';
    } else {
      glob += c;
    }
  }
  return glob;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();  // floating; the chooser sinks it
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, extension_glob(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
}

}  // namespace shell::gtk
