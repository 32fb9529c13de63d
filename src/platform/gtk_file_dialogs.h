// The backup commands' save and open dialogs over GtkFileChooserNative (the
// desktop portal's chooser where there is one, GTK's own dialog elsewhere).
// Commands call from their own threads; each dialog is shown on the main
// thread and its single answer is handed back to the waiting command.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "backup/file_dialogs.h"

class GtkFileDialogs : public FileDialogs {
 public:
  // `parent` is asked on the main thread for the window the dialogs belong
  // to; it may answer nullptr.
  explicit GtkFileDialogs(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}

  DialogAnswer ask_save_path(const SaveDialogRequest& request) override;
  DialogAnswer ask_open_path(const OpenDialogRequest& request) override;

 private:
  std::function<GtkWindow*()> parent_;
};
