// Shared between the files of the platform layer; not for other folders.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/fullscreen_waiters.h"
#include "base/result.h"
#include "core/command_env.h"
#include "core/runtime_state.h"
#include "core/window_host.h"
#include "platform/gobject_ptr.h"

struct AppWindow {
  std::string label;
  GtkWindow* window = nullptr;  // owned by GTK until destroyed
  WebKitWebView* view = nullptr;
  GObjectPtr<WebKitUserContentManager> content;
  bool fullscreen = false;
  bool maximized = false;
  bool iconified = false;
  FullscreenWaiters fullscreen_waiters;
  // Geometry hints kept together: GTK replaces all hints on every call.
  int min_width = 0, min_height = 0;
  int max_width = 0, max_height = 0;  // 0: no maximum
  bool keep_aspect = false;
};

struct Shell {
  GObjectPtr<WebKitWebContext> context;
  std::string token;
  GtkApplication* app = nullptr;  // lives as long as the process
  bool display_open = false;
  bool automation = false;
  bool automation_view_given = false;
  std::map<std::string, std::unique_ptr<AppWindow>> windows;
  std::shared_ptr<const RuntimeState> state;
  Result<std::filesystem::path> data_dir = fail("not resolved");
  EventSink* events = nullptr;
  WindowHost* window_host = nullptr;
};

Shell& shell();

AppWindow* find_window(const std::string& label);

// Builds a hidden window with a web view showing "index.html?<query>" (or
// "index.html" when with_query is false).
AppWindow* create_app_window(const std::string& label, const std::string& title, int width, int height,
                             int min_width, int min_height, bool with_query, const std::string& query);

void apply_geometry_hints(AppWindow& w);

// The main window's fit (setup hook and scale-factor changes).
void fit_window_to_monitor(AppWindow& w);
void install_main_window_events(AppWindow& w);

// Places the textbook window on the main window's monitor.
void place_on_main_monitor(AppWindow& w);

WindowHost& gtk_window_host();

// Installs the web view's signal handlers (navigation lock, messages).
void connect_web_view(AppWindow& w);
