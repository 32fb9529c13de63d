// Start-up over GTK and WebKit, the two URI schemes, the shell handle's
// message channel, events to the pages and the navigation lock.
#include "platform/application.h"

#include <openssl/rand.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>

#include "app/app_assets.h"
#include "app/dispatcher.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "app/startup_messages.h"
#include "app/startup_seams.h"
#include "base/main_thread.h"
#include "base/text.h"
#include "core/app_identity.h"
#include "core/data_dir.h"
#include "core/external_url.h"
#include "core/scheme_records.h"
#include "platform/launch_wait.h"
#include "platform/main_loop.h"
#include "platform/scheme_answer.h"
#include "platform/shell_internal.h"
#include "platform/shell_reply.h"
#include "platform/shell_script.h"

namespace {

bool is_app_uri(const char* uri) {
  if (!uri) return false;
  const std::string prefix = std::string(APP_ORIGIN) + "/";
  return std::strncmp(uri, prefix.c_str(), prefix.size()) == 0 || std::string_view(uri) == APP_ORIGIN;
}

std::string random_token() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    // Without a token a foreign frame could forge calls; refuse to start
    // rather than run unprotected.
    std::cerr << "zorvik: no random source for the shell token\n";
    std::exit(1);
  }
  static const char* HEX = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += HEX[b >> 4];
    out += HEX[b & 15];
  }
  return out;
}

// ---- events -------------------------------------------------------------

class PageEvents final : public EventSink {
 public:
  void emit_to_all(const std::string& event, const nlohmann::json& payload) override {
    std::string script = std::string("window.") + SHELL_DELIVER_FUNCTION + " && window." +
                         SHELL_DELIVER_FUNCTION + "(" + to_page_json(event) + "," + to_page_json(payload) + ");";
    post_to_main([script = std::move(script)] {
      for (auto& [label, w] : shell().windows) {
        if (!is_app_uri(webkit_web_view_get_uri(w->view))) continue;
        webkit_web_view_evaluate_javascript(w->view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
      }
    });
  }
};

// ---- commands -------------------------------------------------------------

struct PendingCall {
  std::string label;
  std::string name;
  std::string args;
  std::shared_ptr<WebKitScriptMessageReply> reply;  // a boxed type, not a GObject
  JSCContext* context;  // owned reference
};

std::deque<PendingCall> g_calls_before_setup;

void run_call(PendingCall call) {
  CommandEnv env;
  env.runtime = shell().state;
  env.events = shell().events;
  env.dialogs = platform_file_dialogs();
  env.windows = shell().window_host;
  env.caller_window = call.label;
  auto reply = call.reply;
  JSCContext* context = call.context;
  const bool as_object = answers_as_object(call.name);
  auto answer = [reply, context, as_object](Result<nlohmann::json> result) {
    send_shell_reply(reply.get(), context, result, as_object);
    g_object_unref(context);
  };
  CommandCall command{call.name, std::move(call.args), std::move(env), answer};
  if (!dispatch_command(command)) answer(fail(command_not_found_text(call.name)));
}

std::string string_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string out;
  if (value && jsc_value_is_string(value)) {
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    out.assign(data ? data : "", size);
    g_bytes_unref(bytes);
  }
  if (value) g_object_unref(value);
  return out;
}

// For the start-up benchmark only: ZORVIK_STARTUP_PROBE names a file that
// gets the monotonic time of the page's first command.
void note_first_command() {
  static bool noted = false;
  if (noted) return;
  noted = true;
  const char* probe = std::getenv("ZORVIK_STARTUP_PROBE");
  if (!probe || !*probe) return;
  if (FILE* f = std::fopen(probe, "a")) {
    std::fprintf(f, "first-command %lld\n", static_cast<long long>(g_get_monotonic_time()));
    std::fclose(f);
  }
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
  note_first_command();
  auto* w = static_cast<AppWindow*>(data);
  // Only our own pages, which got the token with the shell script, may call.
  if (!jsc_value_is_object(message) || string_property(message, "token") != shell().token ||
      !is_app_uri(webkit_web_view_get_uri(w->view))) {
    webkit_script_message_reply_return_error_message(reply, "refused: not an app page");
    return TRUE;
  }
  PendingCall call{w->label, string_property(message, "name"), string_property(message, "args"),
                   std::shared_ptr<WebKitScriptMessageReply>(webkit_script_message_reply_ref(reply),
                                                             webkit_script_message_reply_unref),
                   JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)))};
  if (!shell().state) {
    g_calls_before_setup.push_back(std::move(call));
  } else {
    run_call(std::move(call));
  }
  return TRUE;
}

// ---- navigation lock -----------------------------------------------------

bool may_load_in_app(const char* uri) {
  if (!uri) return false;
  const std::string_view u(uri);
  return is_app_uri(uri) || u == "about:blank" || u == "about:srcdoc" ||
         u.starts_with(std::string("blob:") + std::string(APP_ORIGIN) + "/");
}

void open_outside(const char* uri) {
  (void)open_external_url(uri, [](const std::string& url) -> Result<void> {
    auto pid = spawn_detached("xdg-open", {url});
    if (!pid) return pid.failure();
    return success();
  });
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool user_link = webkit_navigation_action_is_user_gesture(action) &&
                         webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && may_load_in_app(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Another origin never loads inside an app window (it would get the shell
  // handle); a link the user clicked opens in the browser instead.
  if (user_link && uri && (g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://"))) open_outside(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// ---- schemes -------------------------------------------------------------

// The entry page and what it loads first are stored uncompressed: they are
// answered here and now, without a turn through the blocking pool and a
// second wait for a main loop that start-up keeps busy. Compressed files are
// decompressed on the pool.
void on_app_scheme(WebKitURISchemeRequest* request, gpointer) {
  SchemeRequest record = scheme_request_of(request);
  if (answers_at_once(record, embedded_assets())) {
    finish_scheme_request(request, answer_app_request(record, embedded_assets()));
    return;
  }
  answer_scheme_async(request, [](const SchemeRequest& r) { return answer_app_request(r, embedded_assets()); });
}

// The zorvik-bank handler: copies the request out, answers it on the
// blocking pool and finishes it on the main thread.
void dispatch_bank_request(WebKitURISchemeRequest* request, gpointer) {
  auto state = shell().state;  // read on the main thread; never replaced
  answer_scheme_async(request, [state](const SchemeRequest& r) { return answer_bank_request(r, state.get()); });
}

// ---- automation ----------------------------------------------------------

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer) {
  // The session drives the main window; it never gets a window of its own.
  Shell& s = shell();
  AppWindow* main = find_window(std::string(MAIN_WINDOW));
  if (!main || s.automation_view_given) return nullptr;
  s.automation_view_given = true;
  return main->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(PRODUCT_NAME).c_str());
  webkit_application_info_set_version(info, 1, 0, 3);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), nullptr);
}

// ---- start-up ------------------------------------------------------------

[[noreturn]] void fatal(const std::string& text) {
  std::cerr << "zorvik: " << text << std::endl;
  std::exit(1);
}

// Says why the application cannot go on, on standard error and, for a
// learner who started it from the desktop and would see nothing there, in a
// dialog in their language; then ends. A test driver's session gets no
// dialog: nobody would close it.
[[noreturn]] void fatal_startup(StartupProblem problem, const std::string& detail) {
  std::cerr << "zorvik: " << detail << std::endl;
  Shell& s = shell();
  if (s.display_open && !s.automation) {
    const StartupMessage message = startup_message(startup_language(), problem);
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                                               "%s", message.heading.c_str());
    std::string body = message.advice;
    if (s.data_dir) body += "\n\n" + s.data_dir->string();
    // The failure text says what went wrong (for whoever looks after the
    // computer, when the folder cannot be locked); "already running" says no
    // more than the heading and the folder do.
    if (problem != StartupProblem::AlreadyRunning) body += "\n\n" + detail;
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", body.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(PRODUCT_NAME).c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
  }
  std::exit(1);
}

Result<void> setup_app() {
  Shell& s = shell();
  if (!s.data_dir) return s.data_dir.failure();
  auto state = build_runtime_state(*s.data_dir);
  if (!state) return state.failure();
  s.state = std::move(*state);

  if (AppWindow* main = find_window(std::string(MAIN_WINDOW))) {
    gtk_window_set_title(main->window, main_window_title().c_str());
    gtk_widget_realize(GTK_WIDGET(main->window));
    fit_window_to_monitor(*main);
    main->keep_aspect = true;
    apply_geometry_hints(*main);
    gtk_widget_show_all(GTK_WIDGET(main->window));
    install_main_window_events(*main);
  }
  while (!g_calls_before_setup.empty()) {
    PendingCall call = std::move(g_calls_before_setup.front());
    g_calls_before_setup.pop_front();
    run_call(std::move(call));
  }
  return success();
}

WebKitWebContext* make_context(const Result<std::filesystem::path>& data_dir) {
  WebKitWebsiteDataManager* data;
  if (data_dir) {
    // Both windows share one store, so they see each other's local storage
    // and its events. The directory stays fixed: moving it loses progress.
    const std::string base = (*data_dir / "webview").string();
    const std::string cache = (*data_dir / "webview-cache").string();
    data = webkit_website_data_manager_new("base-data-directory", base.c_str(), "base-cache-directory",
                                           cache.c_str(), nullptr);
  } else {
    data = webkit_website_data_manager_new_ephemeral();
  }
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  return context;
}

}  // namespace

Shell& shell() {
  static Shell instance;
  return instance;
}

void connect_web_view(AppWindow& w) {
  Shell& s = shell();
  const std::string script = shell_script(s.token);
  const std::string allowed = std::string(APP_ORIGIN) + "/*";
  const char* allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(w.content.get(), user_script);
  webkit_user_script_unref(user_script);
  g_signal_connect(w.content.get(), (std::string("script-message-with-reply-received::") + SHELL_MESSAGE_HANDLER).c_str(),
                   G_CALLBACK(on_script_message), &w);
  webkit_user_content_manager_register_script_message_handler_with_reply(w.content.get(), SHELL_MESSAGE_HANDLER,
                                                                         nullptr);
  g_signal_connect(w.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

namespace {

// The shell of the primary process: the web context with its schemes, the
// configured main window (hidden) and the setup hook, which runs once the
// loop is idle.
void start_shell() {
  Shell& s = shell();
  post_main_jobs_to_glib();

  static PageEvents events;
  s.events = &events;
  s.window_host = &gtk_window_host();
  s.token = random_token();
  s.context = GObjectPtr<WebKitWebContext>::adopt(make_context(s.data_dir));
  WebKitWebContext* context = s.context.get();
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (std::string_view scheme : {APP_SCHEME, BANK_SCHEME}) {
    const std::string name(scheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
  }
  webkit_web_context_register_uri_scheme(context, std::string(APP_SCHEME).c_str(), on_app_scheme, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(context, std::string(BANK_SCHEME).c_str(), dispatch_bank_request, nullptr, nullptr);

  if (s.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
  }

  // The configured main window: hidden until the setup hook has titled and
  // fitted it.
  if (!create_app_window(std::string(MAIN_WINDOW), std::string(CONFIGURED_TITLE), 960, 600, 480, 300, false, ""))
    fatal("running the application failed: the main window could not be created");

  g_idle_add_full(G_PRIORITY_HIGH, [](gpointer) -> gboolean {
    auto result = setup_app();
    if (!result) fatal_startup(StartupProblem::Failed, "start-up failed: " + result.error());
    return G_SOURCE_REMOVE;
  }, nullptr, nullptr);
}

// The first activation builds the shell; every later one comes from a
// second launch on the same data directory, which hands over to this
// process: the learner gets the window they already have, raised.
void on_activate(GApplication*, gpointer) {
  static bool started = false;
  if (!started) {
    started = true;
    start_shell();
    return;
  }
  // Before the setup hook has fitted and shown the main window, it shows
  // itself soon enough; presenting it now would show it unfitted.
  if (!shell().state) return;
  AppWindow* w = find_window(std::string(MAIN_WINDOW));
  if (!w) w = find_window(std::string(TEXTBOOK_WINDOW));
  if (!w) return;
  gtk_window_deiconify(w->window);
  gtk_window_present(w->window);
}

// Another process took the application's name on the bus (only the holder
// of the data directory's lock may): this one still serves its windows.
gboolean on_name_lost(GApplication*, gpointer) { return TRUE; }

GtkApplication* new_gtk_application(const std::string& id, GApplicationFlags flags) {
  GtkApplication* app = gtk_application_new(id.c_str(), flags);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), nullptr);
  g_signal_connect(app, "name-lost", G_CALLBACK(on_name_lost), nullptr);
  return app;
}

std::optional<std::filesystem::path> default_data_dir() {
  const char* home = std::getenv("HOME");
  auto dir = resolve_data_dir_from(std::nullopt, home ? std::optional<std::string>(home) : std::nullopt);
  if (!dir) return std::nullopt;
  return *dir;
}

// ---- one application per data directory -------------------------------

// How long a launch waits, in all, for a copy before it to let go of the
// data directory: one that is ending, then one that does not answer.
constexpr std::chrono::seconds LOCK_BUDGET{60};

DataDirLock::State lock_state_of(const std::optional<DataDirLock>& lock) {
  return lock ? lock->state() : DataDirLock::State::Unlockable;
}

// The patience for the rest of the launch's budget; its sleep runs the main
// loop (the wait window, D-Bus replies) and ends early once `done()`.
LockPatience launch_patience(LaunchWait& wait, HolderWait wait_for, std::function<bool()> done) {
  LockPatience patience;
  patience.budget = std::max(std::chrono::milliseconds(0),
                             std::chrono::duration_cast<std::chrono::milliseconds>(LOCK_BUDGET) - wait.waited());
  patience.wait_for = wait_for;
  patience.sleep = [&wait, done = std::move(done)](std::chrono::milliseconds step) { return wait.sleep(step, done); };
  return patience;
}

[[noreturn]] void stop_waiting(LaunchWait& wait, const std::string& where) {
  wait.close();
  std::cerr << "zorvik: stopped waiting for " << where << "; not started" << std::endl;
  std::exit(1);
}

// Registers the application on the session bus. The holder of the lock is
// the one application of its directory: a name on the bus that a process
// which ended (or froze) still has must not turn it away, and a name's
// owner that refuses to give it up has no directory to hand over to, so
// the holder then goes on without the name. Without a session bus every
// process goes on alone; the lock still keeps a second one out.
GtkApplication* register_application(const std::string& id, DataDirLock::State lock_state) {
  const bool locked = lock_state == DataDirLock::State::Locked;
  auto flags = static_cast<GApplicationFlags>(0);
  if (locked) flags = static_cast<GApplicationFlags>(G_APPLICATION_ALLOW_REPLACEMENT | G_APPLICATION_REPLACE);
  GtkApplication* app = new_gtk_application(id, flags);
  GError* error = nullptr;
  const bool registered = g_application_register(G_APPLICATION(app), nullptr, &error);
  const bool owner_without_directory = registered && locked && g_application_get_is_remote(G_APPLICATION(app));
  if (registered && !owner_without_directory) return app;
  if (!registered) {
    std::cerr << "zorvik: " << (error ? error->message : "the application could not register") << std::endl;
  }
  g_clear_error(&error);
  g_object_unref(app);
  app = new_gtk_application(id, G_APPLICATION_NON_UNIQUE);
  if (!g_application_register(G_APPLICATION(app), nullptr, &error)) {
    fatal_startup(StartupProblem::Failed,
                  std::string("running the application failed: ") + (error ? error->message : "register"));
  }
  return app;
}

struct CopyAnswer {
  bool answered = false;  // the running copy's main loop answered
  bool absent = false;    // nobody on this session's bus has the name (or there is no bus)
};

// Asks the copy that has the application's name on this session's bus for
// an answer that only its main loop gives. GApplication's own registration
// asks such a copy too, but blocks for 25 s on one that never answers
// (frozen, or writing its core after a crash); this asks without blocking,
// so the launch can wait for the copy's lock meanwhile, in sight.
std::shared_ptr<CopyAnswer> ask_running_copy(const std::string& id) {
  auto answer = std::make_shared<CopyAnswer>();
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) {
    answer->absent = true;
    return answer;
  }
  // The object path GApplication exports for the id.
  std::string object_path = "/" + id;
  for (char& c : object_path) {
    if (c == '.') c = '/';
    if (c == '-') c = '_';
  }
  g_dbus_connection_call(
      bus, id.c_str(), object_path.c_str(), "org.gtk.Actions", "List", nullptr, G_VARIANT_TYPE("(as)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, G_MAXINT, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<CopyAnswer>> answer(static_cast<std::shared_ptr<CopyAnswer>*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
          (*answer)->answered = true;
          g_variant_unref(reply);
        } else {
          // ServiceUnknown: nobody has the name. Any other error (the copy
          // ended before answering) leaves the wait to the lock.
          if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
              g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))
            (*answer)->absent = true;
          g_clear_error(&error);
        }
      },
      new std::shared_ptr<CopyAnswer>(answer));
  g_object_unref(bus);
  return answer;
}

}  // namespace

// The web and network processes inherit this environment. glibc's malloc
// raises its trim and mmap thresholds as the page's start-up frees large
// blocks (font matching, the script and style while they are parsed), and
// then keeps about 7 MiB of freed heap in the web process for good. Fixed
// thresholds give freed memory back. Set before any thread runs; a value
// the user set is kept.
static void tune_child_malloc() {
  g_setenv("MALLOC_TRIM_THRESHOLD_", "131072", FALSE);
  g_setenv("MALLOC_MMAP_THRESHOLD_", "1048576", FALSE);
}

int run_application(int argc, char** argv) {
  tune_child_malloc();
  Shell& s = shell();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) s.automation = true;
  }
  if (!gtk_init_check(&argc, &argv)) fatal("running the application failed: cannot open the display");
  s.display_open = true;
  g_set_application_name(std::string(PRODUCT_NAME).c_str());
  g_set_prgname("zorvik");
  // The icon the Debian package installs into the hicolor theme.
  gtk_window_set_default_icon_name("zorvik");

  // The data directory is locked before anything reads, cleans or writes
  // there; the lock lives as long as the process.
  s.data_dir = resolve_data_dir();
  const std::string where = s.data_dir ? s.data_dir->string() : std::string("its data directory");
  static std::optional<DataDirLock> lock;
  LaunchWait wait(startup_wait_message(startup_language()), where);
  const auto already_open = [&wait, &where] {
    wait.close();
    fatal_startup(StartupProblem::AlreadyRunning,
                  "another ZORVIK process is using the data directory " + where + "; nothing was changed");
  };
  if (s.data_dir) {
    // A restart right after a crash or a kill finds the lock still held
    // while the kernel writes the core and tears the ended process down;
    // that can take seconds on a busy machine. It is waited for: reported
    // as a running copy, or handed over to, it would leave the learner (or
    // a test driver) with no application at all.
    LockPatience patience = launch_patience(wait, HolderWait::Ending, nullptr);
    patience.on_wait = [where] {
      std::cerr << "zorvik: waiting for the ZORVIK that ended to let go of " << where << std::endl;
    };
    lock.emplace(DataDirLock::acquire(*s.data_dir, patience));
  }
  if (wait.stopped_by_learner()) stop_waiting(wait, where);
  const std::string id =
      s.data_dir ? application_id_for(*s.data_dir, default_data_dir()) : std::string(APP_IDENTIFIER);
  if (lock_state_of(lock) == DataDirLock::State::Busy) {
    // The holder runs. When it is this session's copy and answers, the
    // launch hands over to it; one that never answers is no copy to hand
    // over to: the launch waits for its lock instead, until it answers
    // after all or lets go.
    auto answer = ask_running_copy(id);
    LockPatience patience =
        launch_patience(wait, HolderWait::Any, [answer] { return answer->answered || answer->absent; });
    const auto sleep = patience.sleep;
    bool told = false;
    patience.sleep = [&wait, &told, sleep, where](std::chrono::milliseconds step) {
      const bool on = sleep(step);
      if (!told && wait.shown()) {
        told = true;
        std::cerr << "zorvik: the ZORVIK already running with " << where
                  << " does not answer; waiting for it to let go" << std::endl;
      }
      return on;
    };
    lock.emplace(DataDirLock::acquire(*s.data_dir, patience));
    if (wait.stopped_by_learner()) stop_waiting(wait, where);
    if (lock_state_of(lock) == DataDirLock::State::Busy && answer->absent) {
      // Nobody on this session's bus has the name: the holder runs in
      // another session or on another computer, or it was ending after all
      // (it let go of the name between the look at its lock and now).
      lock.emplace(DataDirLock::acquire(*s.data_dir, launch_patience(wait, HolderWait::Ending, nullptr)));
      if (wait.stopped_by_learner()) stop_waiting(wait, where);
    }
    if (lock_state_of(lock) == DataDirLock::State::Busy && !answer->answered) already_open();
  }
  wait.close();
  GtkApplication* app = register_application(id, lock_state_of(lock));
  s.app = app;
  char* run_args[] = {argv[0], nullptr};
  if (g_application_get_is_remote(G_APPLICATION(app))) {
    // A test driver needs a process of its own; handing over would leave it
    // with nothing to drive.
    if (s.automation) fatal("already running with " + where + "; not started again");
    std::cerr << "zorvik: already running with " << where << "; its window was brought to the front" << std::endl;
    return g_application_run(G_APPLICATION(app), 1, run_args);  // forwards the activation
  }
  switch (lock_state_of(lock)) {
    case DataDirLock::State::Locked:
      break;
    case DataDirLock::State::Busy:
      already_open();
      break;
    case DataDirLock::State::NoLock:
      // Without the lock nothing keeps a copy of another session or
      // computer out: cleaning up or writing here could undo its work.
      fatal_startup(StartupProblem::NoLock, "the data directory " + where + " cannot be locked (" +
                                                lock->reason() + "); nothing was changed");
    case DataDirLock::State::Unlockable:
      // Start-up says why the directory cannot be used.
      if (lock) fatal_startup(StartupProblem::Failed, "start-up failed: lock " + where + ": " + lock->reason());
      break;
  }
  return g_application_run(G_APPLICATION(app), 1, run_args);
}
