// Hands work to the main thread (the GTK event loop). The platform layer
// installs the real poster at start-up; until then, and in unit tests, jobs
// wait in a queue that drain_main_queue() runs on the calling thread.
#pragma once

#include <functional>

using MainJob = std::function<void()>;

// Safe from any thread. Jobs run in the order they were posted.
void post_to_main(MainJob job);

// Installed once by the platform layer before any other thread exists.
void set_main_poster(std::function<void(MainJob)> poster);

// Runs every queued job (and the jobs those post) until the queue is empty;
// returns how many ran. Used by tests and by the platform when it installs
// its poster after jobs were already queued.
int drain_main_queue();
