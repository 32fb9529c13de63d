// The yardstick for the start-up benchmarks: a bare GTK window with a
// WebKitGTK view, 1280 x 800, on a painted page of about the weight of the
// application's home screen (a header, a few cards, text in Chinese,
// Japanese, Latin and Vietnamese script), whose script posts one message, the
// same road our page's first command takes. Writes to $ZORVIK_STARTUP_PROBE
// the monotonic time of that message ("first-command <µs>") and of the page's
// first painted frame after it ("painted <µs>", taken as the benches take
// the application's: in a task after the next animation frame), after a
// first line "compositing <policy>". The view composites as the
// application's windows do (ZORVIK_COMPOSITING, see core/compositing.h).
//
//   bench_bare_webview              the built-in page
//   bench_bare_webview empty        an empty page (the engine's own floor)
//   bench_bare_webview FILE.html    a page from disk (bench/launch's static
//                                   snapshot of the question screen), which
//                                   may load its fonts from other files
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/compositing_policy.h"

namespace {

constexpr const char* PAGE = R"(<!doctype html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>reference</title>
<style>
  body { margin: 0; font: 15px/1.5 sans-serif; background: #f4f6fa; color: #1d2433; }
  header { display: flex; align-items: center; gap: 16px; padding: 14px 28px;
           background: linear-gradient(90deg, #1f4fa0, #2f7bd6); color: #fff; }
  header h1 { font-size: 20px; margin: 0; }
  header nav { margin-left: auto; display: flex; gap: 10px; }
  header nav span { padding: 6px 12px; border-radius: 16px; background: rgba(255,255,255,.18); }
  main { display: grid; grid-template-columns: repeat(3, 1fr); gap: 18px; padding: 24px 28px; }
  section { background: #fff; border-radius: 12px; padding: 18px; box-shadow: 0 2px 8px rgba(20,40,80,.12); }
  section h2 { font-size: 17px; margin: 0 0 8px; }
  .bar { height: 8px; border-radius: 4px; background: #e3e8f0; overflow: hidden; margin: 10px 0; }
  .bar i { display: block; height: 100%; width: 62%; background: #2f9e6b; }
  button { font: inherit; padding: 8px 16px; border: 0; border-radius: 8px; background: #2f7bd6; color: #fff; }
  footer { padding: 0 28px; color: #5b6478; font-size: 13px; }
</style></head>
<body>
<header><h1>岚途 · 特定技能模拟考试</h1>
  <nav><span>练习</span><span>模考</span><span>教材</span><span>设置</span></nav></header>
<main>
  <section><h2>今日练习</h2><p>ビルクリーニング分野の問題を毎日少しずつ解きましょう。</p>
    <div class="bar"><i></i></div><button>继续练习</button></section>
  <section><h2>模拟考试</h2><p>Timed mock exams laid out like the test centre's computer-based test.</p>
    <div class="bar"><i></i></div><button>开始模考</button></section>
  <section><h2>学习记录</h2><p>正确率 62% · 已完成 186 题 · 连续学习 5 天</p>
    <div class="bar"><i></i></div><button>查看记录</button></section>
  <section><h2>介護の基本</h2><p>利用者の尊厳を守り、自立を支援することが大切です。</p></section>
  <section><h2>Tiếng Việt</h2><p>Luyện tập mỗi ngày để chuẩn bị cho kỳ thi kỹ năng đặc định.</p></section>
  <section><h2>考试倒计时</h2><p>距离考试还有 <b>23</b> 天。あと23日です。</p></section>
</main>
<footer>岚途 ZORVIK · 练习、模考、复习与教材</footer>
)";

// Ends both built-in pages: the first message, then "painted" in a task
// after the next animation frame.
constexpr const char* PROBE = R"(<script>
  window.webkit.messageHandlers.probe.postMessage("first-command");
  requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => window.webkit.messageHandlers.probe.postMessage("painted");
    ch.port2.postMessage(0);
  });
</script>
</body></html>)";

constexpr const char* EMPTY_PAGE = R"(<!doctype html><html><head><meta charset="utf-8"></head><body>)";

void note(const char* line) {
  const char* probe = std::getenv("ZORVIK_STARTUP_PROBE");
  if (!probe || !*probe) return;
  if (FILE* f = std::fopen(probe, "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* mark = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  char* line = g_strdup_printf("%s %lld", mark, static_cast<long long>(g_get_monotonic_time()));
  note(line);
  g_free(line);
  g_free(mark);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const Compositing policy = compositing_policy();
  const std::string line = "compositing " + std::string(compositing_name(policy));
  note(line.c_str());
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::probe", G_CALLBACK(on_message), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "probe");
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  apply_compositing_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), policy);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  const std::string page = argc > 1 ? argv[1] : "";
  if (page.empty()) {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), (std::string(PAGE) + PROBE).c_str(), "about:blank");
  } else if (page == "empty") {
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), (std::string(EMPTY_PAGE) + PROBE).c_str(), "about:blank");
  } else {
    // The snapshot's style sheet names its fonts as files beside the build.
    webkit_settings_set_allow_file_access_from_file_urls(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)), TRUE);
    char* uri = g_filename_to_uri(page.c_str(), nullptr, nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri ? uri : "about:blank");
    g_free(uri);
  }
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
