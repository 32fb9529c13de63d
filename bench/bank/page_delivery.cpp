// What the page receives: a bank's bundle (about 10 MB of JSON) fetched by
// a page in a real WebKitGTK web view, over the zorvik-bank scheme (our
// handler and our platform glue), beside a plain fetch of the same bytes
// from a loopback HTTP server on 127.0.0.1 in the same run and the same
// engine, and beside the same bytes carried by the fetch_bank_file command
// (the real dispatcher and shell reply over the script message handler). One
// request at a time and eight at once; each row times from the first
// request to the last text in hand.
//
//   bench_bank_delivery [bundle MB] [rounds]      (defaults 10, 5; needs a display)
//
// It also reports how many bytes WebKit asks of a scheme's response stream
// per read, which caps what any stream of ours can hand over per message.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "bank/bank_file_command.h"
#include "bank/bank_request.h"
#include "base/main_thread.h"
#include "base/thread_pool.h"
#include "loopback_server.h"
#include "pack_builder.h"
#include "platform/main_loop.h"
#include "platform/scheme_answer.h"
#include "platform/shell_reply.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* EXAM_ID = "ssw1-agriculture-crop";
constexpr const char* BUNDLE_PATH = "/zv-banks/crop/bundle.json";
constexpr const char* READINGS_PATH = "/zv-banks/crop/questionReadings.json";

// Being noreturn, it lets callers write "if (!x) die(...)" and use x on the next line.
[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "bench_bank_delivery: %s\n", why.c_str());
  std::exit(1);
}

// A bundle shaped like a real one: questions with Japanese and Chinese text,
// options and explanations, until it holds `bytes` bytes.
std::string make_bundle(size_t bytes) {
  std::string out = R"({"groupId":"ssw1-agriculture-crop","categoryId":"crop","practiceBank":{"questions":[)";
  // The size is checked before each question is added, so the result passes `bytes` by up to one
  // question and the closing brackets. With bytes = 0 no question is added and the text is still
  // valid JSON with an empty list.
  for (int i = 0; out.size() < bytes; ++i) {
    if (i) out += ',';
    // nlohmann turns a braced list into an object only when each element is a pair that starts
    // with a string. So each option becomes an object, while the three plain strings of topicPath
    // stay an array.
    nlohmann::json q = {
        {"id", "q" + std::to_string(i)},
        {"type", "single_choice"},
        {"stem", "次の作業のうち、野菜の収穫後に最初に行うべきものはどれですか。（問" + std::to_string(i) + "）"},
        {"stem_zh", "下列作业中，蔬菜收获后最先应进行的是哪一项？"},
        {"options",
         {{{"id", "a"}, {"label", "A"}, {"text", "予冷をして品温を下げる"}},
          {{"id", "b"}, {"label", "B"}, {"text", "すぐに箱詰めして出荷する"}},
          {{"id", "c"}, {"label", "C"}, {"text", "水をかけて日なたに置く"}}}},
        {"answer", "A"},
        {"explanation", "収穫後の野菜は呼吸による発熱で傷みやすいため、まず予冷で品温を下げます。"},
        {"topicPath", {"農業", "耕種", "収穫と調製"}}};
    // dump() leaves non-ASCII text as UTF-8 rather than escaping it, so the loop counts the bytes
    // that really travel; a kana or kanji here is three of them.
    out += q.dump();
  }
  out += "]}}";
  return out;
}

// ---- how much WebKit asks of a response stream per read --------------------

struct ProbeStream {
  // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
  // parent, and probe_read casts back the same way.
  GInputStream parent;
  // The position is kept per stream, so eight fetches at once each walk the shared body from its
  // start.
  size_t offset;
};
struct ProbeStreamClass {
  GInputStreamClass parent_class;
};
// Defines probe_stream_get_type and declares the class_init and init functions, which must
// therefore keep the names they have below.
G_DEFINE_TYPE(ProbeStream, probe_stream, G_TYPE_INPUT_STREAM)

const std::string* g_probe_body = nullptr;
// Both figures run over every probe stream of the whole run, not per fetch; main prints them
// beside the number of fetches.
size_t g_probe_reads = 0;
size_t g_probe_largest_ask = 0;

// Copies the next part of the body and answers its length; 0 at the end is how GIO marks the end
// of a stream. With 1,000 bytes left and a count of 8,192 it hands over 1,000, and the next call
// gives 0. It never answers -1, so the GError is left unset.
gssize probe_read(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError**) {
  ++g_probe_reads;
  // Records the count as asked, before it is cut to what is left; otherwise a short body would
  // hide the real ask size.
  g_probe_largest_ask = std::max<size_t>(g_probe_largest_ask, count);
  size_t& offset = reinterpret_cast<ProbeStream*>(stream)->offset;
  const size_t n = std::min<size_t>(count, g_probe_body->size() - offset);
  std::memcpy(buffer, g_probe_body->data() + offset, n);
  offset += n;
  return static_cast<gssize>(n);
}

// Only the blocking read is supplied; the base class's default asynchronous read ends up calling
// it too.
void probe_stream_class_init(ProbeStreamClass* klass) { G_INPUT_STREAM_CLASS(klass)->read_fn = probe_read; }
void probe_stream_init(ProbeStream* stream) { stream->offset = 0; }

// Answers any path of the scheme with the whole body, through a new stream starting at offset 0.
// g_probe_body must be set before the page loads, and the string it points at must outlive every
// stream.
void on_probe_scheme(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = G_INPUT_STREAM(g_object_new(probe_stream_get_type(), nullptr));
  WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_probe_body->size()));
  webkit_uri_scheme_response_set_content_type(answer, "application/json");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The page comes from the loopback server's origin, so this fetch is cross-origin and would be
  // rejected without the header.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(answer, headers);
  webkit_uri_scheme_request_finish_with_response(request, answer);
  // The body is read after this function returns. The request holds the response and the response
  // holds the stream, so these calls give up only our own references.
  g_object_unref(answer);
  g_object_unref(stream);
}

// ---- the page ----------------------------------------------------------------

// Rows: [name, how one request is made]. Every request carries its own query
// so no cache answers it.
constexpr const char* PAGE = R"HTML(<!doctype html><meta charset="utf-8"><body>bench<script>
const q = new URLSearchParams(location.search);
const rounds = Number(q.get("rounds"));
let serial = 0;
const bust = (url) => url + "?n=" + (++serial);
const fetchText = async (url) => {
  const r = await fetch(bust(url), { cache: "no-store" });
  if (!r.ok) throw new Error(url + ": HTTP " + r.status);
  return r.text();
};
const call = (name, args) => window.webkit.messageHandlers.zorvik.postMessage({ name, args: JSON.stringify(args) });
const commandText = async (path) => {
  const reply = await call("fetch_bank_file", { path });
  const answer = typeof reply === "string" ? JSON.parse(reply) : reply;
  if (!answer.ok) throw new Error(answer.error);
  const file = answer.value;
  if (file.status !== 200) throw new Error(path + ": HTTP " + file.status);
  return file.body;
};
let held = null;
const rows = [
  ["page work alone (decode 10 MB)", async () => {
    if (!held) held = new Uint8Array(await (await fetch(bust("/bundle.json"))).arrayBuffer());
    return new TextDecoder().decode(held);
  }],
  ["loopback http fetch", () => fetchText("/bundle.json")],
  ["zorvik-bank fetch", () => fetchText("zorvik-bank://localhost@BUNDLE@")],
  ["command reply (fetch_bank_file)", () => commandText("@BUNDLE@")],
  ["probe scheme (see ask size)", () => fetchText("zvprobe://localhost/bundle.json")],
];
const time = async (make, n) => {
  const t0 = performance.now();
  const texts = await Promise.all(Array.from({ length: n }, make));
  const ms = performance.now() - t0;
  let bytes = 0;
  for (const t of texts) bytes += new TextEncoder().encode(t).length;
  return { ms, bytes };
};
(async () => {
  const out = {};
  try {
    for (let round = 0; round < rounds; ++round) {
      for (const [name, make] of rows) {
        for (const n of [1, 8]) {
          // Let the previous row's leftovers (garbage, queued messages) settle first.
          await new Promise((settled) => setTimeout(settled, 700));
          const r = await time(make, n);
          const key = name + "|" + n;
          (out[key] = out[key] || []).push(r);
        }
      }
    }
    window.webkit.messageHandlers.done.postMessage(JSON.stringify(out));
  } catch (e) {
    window.webkit.messageHandlers.done.postMessage(JSON.stringify({ error: String(e) + " " + String(e && e.stack) }));
  }
})();
</script>)HTML";

// Borrowed from the shared_ptr in main, which outlives gtk_main. It is a global because the scheme
// callback is a plain function pointer and its lambdas capture nothing.
BankRegistry* g_registry = nullptr;
// Microseconds summed over every command reply; main divides by the number of calls to print a
// mean.
gint64 g_command_reply_us = 0;

// Set in main before the page loads; on_command copies it into the environment of each call.
std::shared_ptr<RuntimeState> g_state;
// Milliseconds, the best of three direct reads made before the web view exists.
double g_body_ms = 0;

// The page's call as the application takes it: the real dispatcher (a task
// on the command pool, the answer on the main thread) and the real reply.
gboolean on_command(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* name = jsc_value_object_get_property(message, "name");
  JSCValue* args = jsc_value_object_get_property(message, "args");
  char* name_text = jsc_value_to_string(name);
  char* args_text = jsc_value_to_string(args);
  CommandEnv env;
  env.runtime = g_state;
  // The answer comes after this handler has returned, so the callback holds its own reference to
  // the reply; the page's promise stays pending until it is used.
  auto held = std::shared_ptr<WebKitScriptMessageReply>(webkit_script_message_reply_ref(reply),
                                                         webkit_script_message_reply_unref);
  // The message only lends its context, so a reference is taken here and dropped by the callback
  // once the reply is sent.
  JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
  // Worked out now, so the callback does not need name_text, which is freed below. The page copes
  // with either form: it parses a string and uses an object as it is.
  const bool as_object = answers_as_object(name_text);
  CommandCall call{name_text, args_text, std::move(env), [held, context, as_object](Result<nlohmann::json> result) {
                     // Times only the hand-over to WebKit, not the wait in the queue or the
                     // command's own work.
                     const gint64 t0 = g_get_monotonic_time();
                     send_shell_reply(held.get(), context, result, as_object);
                     g_command_reply_us += g_get_monotonic_time() - t0;
                     g_object_unref(context);
                   }};
  // name_text is still needed for the message here, so the strings are freed only after the
  // dispatch.
  if (!dispatch_command(call)) die(std::string("not a command: ") + name_text);
  g_free(name_text);
  g_free(args_text);
  g_object_unref(name);
  g_object_unref(args);
  // TRUE tells WebKit that the message is handled, though the reply itself comes later.
  return TRUE;
}

// The page posts to "done" once, with either its figures or an object holding "error". The text is
// stored in main's `result`, and leaving the main loop lets main go on to print.
void on_done(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(message));
  *static_cast<std::string*>(data) = text;
  g_free(text);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  const double bundle_mb = argc > 1 ? std::atof(argv[1]) : 10;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (!gtk_init_check(&argc, &argv)) die("no display (run under Xvfb: bench/bank/run.sh does)");
  post_main_jobs_to_glib();

  // The pack, installed and mounted as the application mounts it.
  char templ[] = "/var/tmp/zorvik-delivery-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, hence the writable array and the path
  // taken from it only afterwards.
  if (!::mkdtemp(templ)) die("mkdtemp");
  const fs::path root = templ;
  // Decimal megabytes, as in the rates printed below: 10 gives 10,000,000 bytes.
  const std::string bundle = make_bundle(static_cast<size_t>(bundle_mb * 1e6));
  const std::string readings = R"({"q0":[{"text":"収穫","reading":"しゅうかく"}]})";
  auto built = build_pack({{"bundle.json", bundle}, {"questionReadings.json", readings}},
                          PackBuildOptions{.exam_id = EXAM_ID});
  if (!built) die(built.error());
  if (auto w = write_installed_pack(*built, root / "pack"); !w) die(w.error());
  auto pack = load_pack_dir(root / "pack", EXAM_ID, std::nullopt);
  if (!pack) die(pack.error());
  auto registry = new_bank_registry();
  mount_pack(*registry, *pack);
  g_registry = registry.get();
  g_state = std::make_shared<RuntimeState>();
  g_state->registry = registry;
  g_probe_body = &bundle;

  {
    // The command's own work, off the main thread: the handler and the checks.
    double best_ms = 1e9;
    for (int i = 0; i < 3; ++i) {
      const gint64 t0 = g_get_monotonic_time();
      auto answer = read_bank_file(registry.get(), BUNDLE_PATH);
      if (!answer) die(answer.error());
      // The clock counts microseconds, so dividing by 1e3 gives milliseconds.
      best_ms = std::min(best_ms, (g_get_monotonic_time() - t0) / 1e3);
    }
    g_body_ms = best_ms;
  }

  LoopbackServer server;
  std::string page = PAGE;
  // 8 is the length of "@BUNDLE@". The search restarts at the beginning each time and ends because
  // BUNDLE_PATH does not contain the marker.
  for (size_t at; (at = page.find("@BUNDLE@")) != std::string::npos;) page.replace(at, 8, BUNDLE_PATH);
  // Serving the page from this server makes "/bundle.json" a same-origin fetch, the plain baseline
  // for the other rows.
  server.serve("/bench.html", Reply::bytes(page, "text/html; charset=utf-8"));
  // Not a JSON content type: the server would compress that on the fly
  // (gzip or brotli), which measures the compressor, not the delivery.
  server.serve("/bundle.json", Reply::bytes(bundle, "application/octet-stream").with_header("Cache-Control", "no-store"));

  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {"zorvik-bank", "zvprobe"}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    // Lets a page of an http origin fetch the scheme at all; the answer must still allow that
    // origin.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  webkit_web_context_register_uri_scheme(context, "zorvik-bank", [](WebKitURISchemeRequest* request, gpointer) {
    answer_scheme_async(request, [](const SchemeRequest& r) { return answer_bank_scheme(g_registry, r); });
  }, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(context, "zvprobe", on_probe_scheme, nullptr, nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::string result;
  // Signals are connected before the handlers are registered, so no message can arrive without a
  // listener.
  g_signal_connect(content, "script-message-with-reply-received::zorvik", G_CALLBACK(on_command), nullptr);
  g_signal_connect(content, "script-message-received::done", G_CALLBACK(on_done), &result);
  // Registered with a reply, so postMessage gives the page a promise it can await; "done" needs no
  // answer and uses the plain form.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "zorvik", nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "done");
  // The context and the content manager can be set only at construction, so both are passed here;
  // a view made without them would know neither the schemes nor the handlers.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  const std::string url = server.url("/bench.html") + "?rounds=" + std::to_string(rounds);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
  // Blocks until on_done quits the loop; `result` is filled only then.
  gtk_main();

  // With exceptions off, bad or empty text gives a discarded value, which is not an object and so
  // is caught by the next line.
  auto out = nlohmann::json::parse(result, nullptr, false);
  if (!out.is_object()) die("the page answered no figures");
  if (out.contains("error")) die("the page failed: " + out["error"].get<std::string>());

  std::printf("bundle: %.1f MB (%zu bytes), %d rounds, best round shown; MB/s = bytes of every request / wall time\n",
              bundle.size() / 1e6, bundle.size(), rounds);
  // Each row makes 1 + 8 = 9 requests a round, so 5 rounds make 45 fetches.
  std::printf("WebKit asked the probe stream for at most %zu bytes per read (%zu reads over %d fetches)\n\n",
              g_probe_largest_ask, g_probe_reads, rounds * 9);
  std::map<std::string, double> best;
  std::printf("%-34s %10s %10s\n", "to the page (text in hand)", "x1 MB/s", "x8 MB/s");
  std::vector<std::string> names;
  for (auto& [key, runs] : out.items()) {
    double mbs = 0;
    // Bytes of all requests over the wall time of the group: eight texts of 10 MB in 400 ms are 80
    // / 0.4 = 200 MB/s. With more than one round, keeping the highest also drops the first "page
    // work alone" run, which includes fetching the bytes it decodes.
    for (auto& r : runs) mbs = std::max(mbs, r["bytes"].get<double>() / 1e6 / (r["ms"].get<double>() / 1e3));
    best[key] = mbs;
    const std::string name = key.substr(0, key.find('|'));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  // These names must match the page's rows letter for letter: best[] creates a missing key with 0,
  // so a mismatch would print 0 rather than fail.
  for (const auto& name : {"page work alone (decode 10 MB)", "loopback http fetch", "zorvik-bank fetch", "command reply (fetch_bank_file)",
                           "probe scheme (see ask size)"}) {
    std::printf("%-34s %10.0f %10.0f\n", name, best[std::string(name) + "|1"], best[std::string(name) + "|8"]);
  }
  std::printf("fetch_bank_file per reply: %.0f ms in its body on a worker, %.0f ms on the main thread handing it to WebKit\n",
              g_body_ms, g_command_reply_us / 1e3 / (rounds * 9));
  const double http1 = best["loopback http fetch|1"], http8 = best["loopback http fetch|8"];
  std::printf("\nzorvik-bank fetch / loopback http:  x1 %.2f  x8 %.2f\n", best["zorvik-bank fetch|1"] / http1,
              best["zorvik-bank fetch|8"] / http8);
  std::printf("command reply / loopback http:      x1 %.2f  x8 %.2f   (goal >= 0.50)\n",
              best["command reply (fetch_bank_file)|1"] / http1, best["command reply (fetch_bank_file)|8"] / http8);
  // 1.00 means that eight requests together move no more bytes per second than one alone; higher
  // means that they overlap usefully.
  std::printf("eight at once / one:  loopback %.2f, zorvik-bank %.2f, command %.2f\n", http8 / http1,
              best["zorvik-bank fetch|8"] / best["zorvik-bank fetch|1"],
              best["command reply (fetch_bank_file)|8"] / best["command reply (fetch_bank_file)|1"]);
  std::error_code ec;
  // The error_code form does not throw, so a failed clean-up does not spoil a finished run.
  fs::remove_all(root, ec);
  return 0;
}
