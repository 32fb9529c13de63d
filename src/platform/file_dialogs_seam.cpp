// Where the GTK file dialogs plug into the commands: return the process's
// FileDialogs implementation here (it may use find_app_window for parents).
#include "platform/application.h"
#include "platform/gtk_file_dialogs.h"

FileDialogs* platform_file_dialogs() {
  static GtkFileDialogs dialogs([] { return find_app_window("main"); });
  return &dialogs;
}
