// post_to_main() over the GLib main loop of the GTK thread.
#pragma once

// Jobs posted from any thread then run on the default main context; jobs
// posted before this call run now.
void post_main_jobs_to_glib();
