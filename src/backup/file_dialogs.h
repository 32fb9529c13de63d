// The native save and open dialogs, as the backup commands see them. The
// platform layer implements this over GTK's native file chooser; tests use a
// fake. Both calls block the calling thread until the user answers and are
// made from command threads, never from the main thread.
#pragma once

#include <filesystem>
#include <string>

struct FileDialogFilter {
  std::string name;       // "JSON"
  std::string extension;  // "json", without the dot
};

// What the dialog says, in the page's interface language; an empty text
// leaves the platform's English one.
struct DialogWording {
  std::string title;
  std::string accept_label;
  std::string cancel_label;
};

struct SaveDialogRequest {
  std::filesystem::path start_folder;
  std::string proposed_name;
  FileDialogFilter filter;
  DialogWording wording;
};

struct OpenDialogRequest {
  std::filesystem::path start_folder;
  FileDialogFilter filter;
  DialogWording wording;
};

enum class DialogOutcome {
  chosen,      // `path` holds the chosen file
  cancelled,   // the user closed the dialog without choosing
  dropped,     // the dialog went away without answering
  not_a_path,  // the choice is not a local file; `problem` says why
};

struct DialogAnswer {
  DialogOutcome outcome = DialogOutcome::dropped;
  std::filesystem::path path;
  std::string problem;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual DialogAnswer ask_save_path(const SaveDialogRequest& request) = 0;
  virtual DialogAnswer ask_open_path(const OpenDialogRequest& request) = 0;
};
