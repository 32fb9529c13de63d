// Windows: creation, geometry hints (minimum size and the 16:10 aspect that
// stands in for a content aspect ratio), the fit to the monitor's work area,
// fullscreen answered only once the window manager confirms it, and the
// WindowHost the window commands use.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "app/window_fit.h"
#include "core/app_identity.h"
#include "platform/application.h"
#include "platform/compositing_policy.h"
#include "platform/shell_internal.h"

namespace {

constexpr guint FULLSCREEN_TIME_LIMIT_MS = 3000;

// The smallest inner size at which the page's text stays readable: three
// quarters of its 1280 x 800 stage. A smaller work area lowers it to the
// fitted size, so that the window always fits the screen.
constexpr int READABLE_MIN_WIDTH = 960;
constexpr int READABLE_MIN_HEIGHT = 600;

GdkMonitor* monitor_of(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (!display) return nullptr;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  return monitor;
}

GdkMonitor* primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  return display ? gdk_display_get_primary_monitor(display) : nullptr;
}

// GDK reports logical pixels and an integer scale; the fit works in
// physical pixels.
MonitorInfo monitor_info(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  const int s = gdk_monitor_get_scale_factor(monitor);
  MonitorInfo info;
  info.scale = s;
  info.work_area = {area.x * s, area.y * s, static_cast<uint32_t>(std::max(area.width, 0) * s),
                    static_cast<uint32_t>(std::max(area.height, 0) * s)};
  return info;
}

std::optional<FrameSizes> frame_sizes(GtkWindow* window, int s) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (!gdk || !gtk_widget_get_mapped(GTK_WIDGET(window))) return std::nullopt;
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  int iw = 0, ih = 0;
  gtk_window_get_size(window, &iw, &ih);
  return FrameSizes{static_cast<uint32_t>(frame.width * s), static_cast<uint32_t>(frame.height * s),
                    static_cast<uint32_t>(iw * s), static_cast<uint32_t>(ih * s)};
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* w = static_cast<AppWindow*>(data);
  w->fullscreen = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
  w->maximized = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
  w->iconified = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
  // Fullscreen and maximised take what the window manager gives; the
  // limits of ordinary resizes come back when the window leaves them. The
  // window manager applies changed hints to the window at once.
  if (event->changed_mask & (GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_MAXIMIZED)) apply_geometry_hints(*w);
  if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) w->fullscreen_waiters.answer_matching(w->fullscreen);
  return FALSE;
}

void on_window_destroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<AppWindow*>(data);
  const std::string label = w->label;
  w->fullscreen_waiters.fail_all("the window was closed");
  auto& windows = shell().windows;
  auto it = windows.find(label);
  if (it != windows.end()) {
    // Keep the record alive until GTK is done with this signal emission.
    AppWindow* record = it->second.release();
    windows.erase(it);
    g_idle_add_full(G_PRIORITY_DEFAULT, [](gpointer p) -> gboolean {
      delete static_cast<AppWindow*>(p);
      return G_SOURCE_REMOVE;
    }, record, nullptr);
  }
  // Closing the last window ends the application.
  if (windows.empty() && shell().app) g_application_quit(G_APPLICATION(shell().app));
}

void on_scale_factor_changed(GObject*, GParamSpec*, gpointer data) {
  auto* w = static_cast<AppWindow*>(data);
  RefitQuery q;
  q.maximized_or_fullscreen = w->maximized || w->fullscreen;
  if (GdkMonitor* monitor = monitor_of(w->window)) {
    const MonitorInfo info = monitor_info(monitor);
    q.work_area = info.work_area;
    const int s = static_cast<int>(info.scale);
    if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->window))) {
      GdkRectangle frame;
      gdk_window_get_frame_extents(gdk, &frame);
      q.outer_size = std::pair<uint32_t, uint32_t>(frame.width * s, frame.height * s);
      q.outer_position = std::pair<int32_t, int32_t>(frame.x * s, frame.y * s);
    }
  }
  if (needs_refit(q)) fit_window_to_monitor(*w);
}

class GtkWindowHost final : public WindowHost {
 public:
  bool has_window(const std::string& label) override { return find_window(label) != nullptr; }

  Result<bool> is_fullscreen(const std::string& label) override {
    AppWindow* w = find_window(label);
    if (!w) return fail("window not found: " + label);
    return w->fullscreen;
  }

  void set_fullscreen(const std::string& label, bool on, std::function<void(Result<bool>)> done) override {
    AppWindow* w = find_window(label);
    if (!w) return done(fail("window not found: " + label));
    if (w->fullscreen == on && w->fullscreen_waiters.empty()) return done(on);
    const uint64_t id = w->fullscreen_waiters.add(on, std::move(done));
    if (on) {
      gtk_window_fullscreen(w->window);
    } else {
      gtk_window_unfullscreen(w->window);
    }
    // The window manager may never confirm (no WM, or it refuses): answer
    // this request, and only it, with the state the window then has. A
    // window that went away has answered it already; one that came to carry
    // the label since does not hold it.
    struct Limit {
      std::string label;
      uint64_t id;
    };
    g_timeout_add_full(G_PRIORITY_DEFAULT, FULLSCREEN_TIME_LIMIT_MS, [](gpointer p) -> gboolean {
      const auto* limit = static_cast<Limit*>(p);
      if (AppWindow* win = find_window(limit->label)) win->fullscreen_waiters.answer_one(limit->id, win->fullscreen);
      return G_SOURCE_REMOVE;
    }, new Limit{label, id}, [](gpointer p) { delete static_cast<Limit*>(p); });
  }

  void present_fullscreen(const std::string& label) override {
    AppWindow* w = find_window(label);
    if (!w) return;
    gtk_window_deiconify(w->window);
    gtk_window_fullscreen(w->window);
    gtk_widget_show_all(GTK_WIDGET(w->window));
    gtk_window_present(w->window);
  }

  void unminimize_and_focus(const std::string& label) override {
    AppWindow* w = find_window(label);
    if (!w) return;
    gtk_window_deiconify(w->window);
    gtk_window_present(w->window);
  }

  void close_window(const std::string& label) override {
    AppWindow* w = find_window(label);
    if (!w) return;
    gtk_window_unfullscreen(w->window);
    gtk_window_close(w->window);
  }

  Result<void> create_textbook_window(const std::string& query, const std::string& title) override {
    AppWindow* w = create_app_window(std::string(TEXTBOOK_WINDOW), title, 1024, 640, 640, 420, true, query);
    if (!w) return fail("the window could not be created");
    place_on_main_monitor(*w);
    gtk_window_fullscreen(w->window);
    gtk_widget_show_all(GTK_WIDGET(w->window));
    gtk_window_present(w->window);
    return success();
  }
};

}  // namespace

AppWindow* find_window(const std::string& label) {
  auto& windows = shell().windows;
  auto it = windows.find(label);
  return it == windows.end() ? nullptr : it->second.get();
}

GtkWindow* find_app_window(const std::string& label) {
  AppWindow* w = find_window(label);
  return w ? w->window : nullptr;
}

void apply_geometry_hints(AppWindow& w) {
  GdkGeometry geometry{};
  int mask = GDK_HINT_MIN_SIZE;
  geometry.min_width = std::max(w.min_width, 1);
  geometry.min_height = std::max(w.min_height, 1);
  // The maximum (the work area) and the 16:10 shape bound ordinary resizes
  // only: a fullscreen window covers the screen and a maximised one the
  // work area, whatever their shape; the page scales its stage into them.
  if (w.fullscreen || w.maximized) {
    gtk_window_set_geometry_hints(w.window, nullptr, &geometry, static_cast<GdkWindowHints>(mask));
    return;
  }
  if (w.max_width > 0 && w.max_height > 0) {
    geometry.max_width = std::max(w.max_width, geometry.min_width);
    geometry.max_height = std::max(w.max_height, geometry.min_height);
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (w.keep_aspect) {
    geometry.min_aspect = geometry.max_aspect = 16.0 / 10.0;
    mask |= GDK_HINT_ASPECT;
  }
  gtk_window_set_geometry_hints(w.window, nullptr, &geometry, static_cast<GdkWindowHints>(mask));
}

AppWindow* create_app_window(const std::string& label, const std::string& title, int width, int height,
                             int min_width, int min_height, bool with_query, const std::string& query) {
  Shell& s = shell();
  if (s.windows.count(label)) return nullptr;
  auto record = std::make_unique<AppWindow>();
  AppWindow& w = *record;
  w.label = label;
  w.content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  w.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", s.context.get(),
                                        "user-content-manager", w.content.get(),
                                        "is-controlled-by-automation", s.automation ? TRUE : FALSE,
                                        nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(w.view);
  webkit_settings_set_enable_developer_extras(settings, s.automation);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  apply_compositing_policy(settings, compositing_policy());

  w.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // The application lives while it has a window.
  if (s.app) gtk_window_set_application(w.window, s.app);
  gtk_window_set_title(w.window, title.c_str());
  gtk_window_set_default_size(w.window, width, height);
  gtk_window_set_position(w.window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(w.window, TRUE);
  gtk_container_add(GTK_CONTAINER(w.window), GTK_WIDGET(w.view));
  w.min_width = min_width;
  w.min_height = min_height;
  apply_geometry_hints(w);

  g_signal_connect(w.window, "window-state-event", G_CALLBACK(on_window_state), &w);
  g_signal_connect(w.window, "destroy", G_CALLBACK(on_window_destroy), &w);
  // window.close() from the page, or an automation session closing it.
  g_signal_connect(w.view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer window) {
    gtk_widget_destroy(GTK_WIDGET(window));
  }), w.window);
  connect_web_view(w);

  s.windows.emplace(label, std::move(record));
  std::string uri = std::string(APP_ORIGIN) + "/index.html";
  if (with_query) uri += "?" + query;
  webkit_web_view_load_uri(w.view, uri.c_str());
  return &w;
}

void fit_window_to_monitor(AppWindow& w) {
  GdkMonitor* monitor = monitor_of(w.window);
  if (!monitor) return;
  const MonitorInfo info = monitor_info(monitor);
  const int s = static_cast<int>(info.scale);
  const auto frame = frame_sizes(w.window, s);
  auto fit = compute_window_fit(info, frame);
  if (!fit || s <= 0) return;
  const int fit_width = static_cast<int>(fit->width / s);
  const int fit_height = static_cast<int>(fit->height / s);
  w.min_width = std::max(static_cast<int>(fit->min_width / s), std::min(READABLE_MIN_WIDTH, fit_width));
  w.min_height = std::max(static_cast<int>(fit->min_height / s), std::min(READABLE_MIN_HEIGHT, fit_height));
  // A resize never takes the window past the work area: the largest 16:10
  // inner size that fits it with the frame around it is the maximum.
  int frame_width = 0, frame_height = 28;
  if (frame && frame->outer_width >= frame->inner_width && frame->outer_height > frame->inner_height) {
    frame_width = static_cast<int>((frame->outer_width - frame->inner_width) / s);
    frame_height = static_cast<int>((frame->outer_height - frame->inner_height) / s);
  }
  int max_width = static_cast<int>(info.work_area.width / s) - frame_width;
  int max_height = static_cast<int>(info.work_area.height / s) - frame_height;
  if (max_width * 10 > max_height * 16) max_width = max_height * 16 / 10;
  else max_height = max_width * 10 / 16;
  w.max_width = std::max(max_width, fit_width);
  w.max_height = std::max(max_height, fit_height);
  apply_geometry_hints(w);
  gtk_window_resize(w.window, static_cast<int>(fit->width / s), static_cast<int>(fit->height / s));
  gtk_window_move(w.window, fit->x / s, fit->y / s);
}

void install_main_window_events(AppWindow& w) {
  g_signal_connect(w.window, "notify::scale-factor", G_CALLBACK(on_scale_factor_changed), &w);
}

void place_on_main_monitor(AppWindow& w) {
  GdkMonitor* monitor = nullptr;
  if (AppWindow* main = find_window(std::string(MAIN_WINDOW))) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(main->window));
    if (gdk) monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk);
  }
  if (!monitor) monitor = primary_monitor();
  if (!monitor) return;
  // GDK's work area is already in logical pixels.
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  gtk_window_move(w.window, area.x, area.y);
  gtk_window_resize(w.window, std::max(area.width, 640), std::max(area.height, 420));
}

WindowHost& gtk_window_host() {
  static GtkWindowHost host;
  return host;
}
