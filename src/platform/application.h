// The application over GTK 3 and WebKitGTK 4.1: the page origin
// zorvik://localhost/ served from the embedded assets, the zorvik-bank
// scheme, the shell handle and its commands, events to every window, the
// main window and the textbook window. The only code that includes GTK or
// WebKit lives in this folder.
#pragma once

#include <string>

#include <gtk/gtk.h>

class FileDialogs;

// Runs until the last window closes; returns the process exit code.
int run_application(int argc, char** argv);

// The GTK window of a label ("main", "textbook-reader"), or nullptr. For
// platform code that needs a parent window (file dialogs).
GtkWindow* find_app_window(const std::string& label);

// The native save and open dialogs; nullptr until they exist. Defined in
// file_dialogs_seam.cpp, which the dialogs' implementation replaces.
FileDialogs* platform_file_dialogs();
