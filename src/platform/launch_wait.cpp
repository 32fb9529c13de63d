/*
 * Slices a blocking wait into turns of the main loop. A loop that calls sleep() adds each step to
 * `waited_`, and the first call that starts with SHOW_AFTER reached builds the window through
 * show(). The button and close handlers just set `stopped_`, which sleep() checks between loop
 * iterations. Nothing resets that flag, so later sleep() calls end at once with false.
 */
#include "platform/launch_wait.h"

namespace {

// A wait shorter than this (an ended copy let go a moment later, the
// running one answered) shows no window.
constexpr std::chrono::milliseconds SHOW_AFTER{1000};

}  // namespace

LaunchWait::LaunchWait(StartupWaitMessage message, std::string data_dir)
    : message_(std::move(message)), data_dir_(std::move(data_dir)) {}

LaunchWait::~LaunchWait() { close(); }

void LaunchWait::close() {
  if (!window_) return;
  GtkWidget* window = window_;
  // Cleared before the destroy, so shown() is already false while the loop below runs and a second
  // close() does nothing.
  window_ = nullptr;
  gtk_widget_destroy(window);
  // Handles what is pending without blocking, so the window's removal is processed before the
  // caller goes on.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void LaunchWait::show() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), message_.heading.c_str());
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_container_set_border_width(GTK_CONTAINER(window), 18);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  GtkWidget* top = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  GtkWidget* spinner = gtk_spinner_new();
  gtk_spinner_start(GTK_SPINNER(spinner));
  GtkWidget* heading = gtk_label_new(nullptr);
  // Escaped, because a "&" or "<" in the heading would otherwise be read as markup.
  char* markup = g_markup_printf_escaped("<b>%s</b>", message_.heading.c_str());
  gtk_label_set_markup(GTK_LABEL(heading), markup);
  g_free(markup);
  gtk_label_set_line_wrap(GTK_LABEL(heading), TRUE);
  gtk_label_set_xalign(GTK_LABEL(heading), 0);
  gtk_box_pack_start(GTK_BOX(top), spinner, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(top), heading, TRUE, TRUE, 0);

  GtkWidget* advice = gtk_label_new(message_.advice.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(advice), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(advice), 48);
  gtk_label_set_xalign(GTK_LABEL(advice), 0);
  GtkWidget* folder = gtk_label_new(data_dir_.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(folder), TRUE);
  // A path may have no spaces to break at, so it wraps at any character.
  gtk_label_set_line_wrap_mode(GTK_LABEL(folder), PANGO_WRAP_CHAR);
  gtk_label_set_xalign(GTK_LABEL(folder), 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(folder), "dim-label");

  GtkWidget* stop = gtk_button_new_with_label(message_.stop.c_str());
  gtk_widget_set_halign(stop, GTK_ALIGN_END);
  g_signal_connect(stop, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                     static_cast<LaunchWait*>(self)->stopped_ = true;
                   }),
                   this);
  // Closing the window is stopping too; the window goes when the wait ends.
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     static_cast<LaunchWait*>(self)->stopped_ = true;
                     // TRUE keeps GTK from destroying the window itself, which would leave
                     // `window_` dangling.
                     return TRUE;
                   }),
                   this);

  gtk_box_pack_start(GTK_BOX(box), top, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), advice, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), folder, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), stop, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(stop);
  window_ = window;
}

bool LaunchWait::sleep(std::chrono::milliseconds step, const std::function<bool()>& done) {
  // With steps of 250 ms, the first four calls start at 0, 250, 500 and 750; the fifth starts at
  // 1000 and shows the window.
  if (!window_ && waited_ >= SHOW_AFTER) show();
  bool elapsed = false;
  // The timer also wakes the blocking iteration below, which could otherwise sleep past the step.
  const guint timer = g_timeout_add(static_cast<guint>(step.count()), +[](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &elapsed);
  while (!elapsed && !stopped_ && !(done && done())) g_main_context_iteration(nullptr, TRUE);
  // After an early end the timer still points at the local `elapsed`, so it must go before
  // returning. A timer that fired has already removed itself.
  if (!elapsed) g_source_remove(timer);
  // Adds the full step even after an early end.
  waited_ += step;
  return !stopped_ && !(done && done());
}
