// The yardstick for the start-up benchmark: a bare GTK window with a
// WebKitGTK view on a blank page whose script posts one message, the same
// road our page's first command takes. Writes the monotonic time of that
// message to $ZORVIK_STARTUP_PROBE.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>

namespace {

void on_message(WebKitUserContentManager*, gpointer, gpointer) {
  if (const char* probe = std::getenv("ZORVIK_STARTUP_PROBE")) {
    if (FILE* f = std::fopen(probe, "a")) {
      std::fprintf(f, "first-command %lld\n", static_cast<long long>(g_get_monotonic_time()));
      std::fclose(f);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::probe", G_CALLBACK(on_message), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "probe");
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                            "<!doctype html><title>blank</title><script>"
                            "window.webkit.messageHandlers.probe.postMessage(1)</script>",
                            "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
