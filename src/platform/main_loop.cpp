/*
 * Gives each job a heap copy for GLib's default context, which runs it directly if the calling
 * thread owns that context, then frees it.
 */
#include "platform/main_loop.h"

#include <glib.h>

#include "base/main_thread.h"

void post_main_jobs_to_glib() {
  set_main_poster([](MainJob job) {
    auto* heap = new MainJob(std::move(job));
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, [](gpointer p) -> gboolean {
      (*static_cast<MainJob*>(p))();
      return G_SOURCE_REMOVE;
    }, heap, [](gpointer p) { delete static_cast<MainJob*>(p); });
  });
  drain_main_queue();
}
