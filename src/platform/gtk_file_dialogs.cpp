#include "platform/gtk_file_dialogs.h"

#include <future>
#include <memory>
#include <string>

#include "base/main_thread.h"

namespace {

struct DialogSpec {
  GtkFileChooserAction action;
  std::string title;
  std::string accept_label;
  std::string cancel_label;
  std::filesystem::path start_folder;
  std::string proposed_name;  // save only
  FileDialogFilter filter;
};

// One shown dialog and the command waiting for it. Deleted when GTK drops
// the response handler, which happens after the answer or, for a dialog
// that never answers, when the dialog is finalised.
struct PendingDialog {
  std::promise<DialogAnswer> answer;
  bool answered = false;

  void settle(DialogAnswer value) {
    if (answered) return;
    answered = true;
    answer.set_value(std::move(value));
  }
};

DialogAnswer read_choice(GtkFileChooser* chooser) {
  GFile* file = gtk_file_chooser_get_file(chooser);
  if (file == nullptr) return {DialogOutcome::not_a_path, {}, "no file chosen"};
  DialogAnswer answer;
  if (char* path = g_file_get_path(file)) {
    answer = {DialogOutcome::chosen, std::filesystem::path(path), {}};
    g_free(path);
  } else {
    char* uri = g_file_get_uri(file);
    answer = {DialogOutcome::not_a_path, {}, std::string("not a local file: ") + (uri ? uri : "")};
    g_free(uri);
  }
  g_object_unref(file);
  return answer;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingDialog*>(data);
  if (response == GTK_RESPONSE_ACCEPT) {
    pending->settle(read_choice(GTK_FILE_CHOOSER(dialog)));
  } else {
    pending->settle({DialogOutcome::cancelled, {}, {}});
  }
  // Releases the dialog, which drops this handler and with it `pending`.
  g_object_unref(dialog);
}

void forget_pending(gpointer data, GClosure*) {
  auto* pending = static_cast<PendingDialog*>(data);
  pending->settle({DialogOutcome::dropped, {}, {}});
  delete pending;
}

// Main thread: builds and shows the dialog; the answer comes in on_response.
void show_dialog(const DialogSpec& spec, GtkWindow* parent, PendingDialog* pending) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      spec.title.c_str(), parent, spec.action, spec.accept_label.c_str(), spec.cancel_label.c_str());
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), parent != nullptr);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_current_folder(chooser, spec.start_folder.c_str());
  if (spec.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, spec.proposed_name.c_str());
  }
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, spec.filter.name.c_str());
  // Any letter case of the extension, as a user's "BACKUP.JSON" is one too.
  std::string pattern = "*.";
  for (char c : spec.filter.extension) {
    const char lower = g_ascii_tolower(c);
    const char upper = g_ascii_toupper(c);
    pattern += lower == upper ? std::string(1, c) : std::string{'[', lower, upper, ']'};
  }
  gtk_file_filter_add_pattern(filter, pattern.c_str());
  gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference

  g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), pending, forget_pending,
                        GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

DialogAnswer ask(const DialogSpec& spec, const std::function<GtkWindow*()>& parent) {
  // Waiting here on the main thread would stop the loop that shows the
  // dialog; commands never run there.
  if (g_main_context_is_owner(g_main_context_default())) return {DialogOutcome::dropped, {}, {}};
  auto* pending = new PendingDialog;
  std::future<DialogAnswer> answer = pending->answer.get_future();
  post_to_main([spec, parent, pending] { show_dialog(spec, parent ? parent() : nullptr, pending); });
  return answer.get();
}

}  // namespace

namespace {

std::string or_default(const std::string& given, const char* fallback) {
  return given.empty() ? fallback : given;
}

}  // namespace

DialogAnswer GtkFileDialogs::ask_save_path(const SaveDialogRequest& request) {
  const DialogWording& w = request.wording;
  return ask({GTK_FILE_CHOOSER_ACTION_SAVE, or_default(w.title, "Save Backup"),
              or_default(w.accept_label, "_Save"), or_default(w.cancel_label, "_Cancel"),
              request.start_folder, request.proposed_name, request.filter},
             parent_);
}

DialogAnswer GtkFileDialogs::ask_open_path(const OpenDialogRequest& request) {
  const DialogWording& w = request.wording;
  return ask({GTK_FILE_CHOOSER_ACTION_OPEN, or_default(w.title, "Open Backup"),
              or_default(w.accept_label, "_Open"), or_default(w.cancel_label, "_Cancel"),
              request.start_folder, {}, request.filter},
             parent_);
}
