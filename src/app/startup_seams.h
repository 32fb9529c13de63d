// Start-up steps that belong to other areas. Each has a stand-in here until
// its area lands; the area then replaces the stand-in's body in
// startup_seams.cpp with a call to its own function (a few lines each).
#pragma once

#include <filesystem>
#include <memory>

#include "base/result.h"
#include "core/runtime_state.h"
#include "core/scheme_records.h"

// The shared registry with its public-assets directory set (nothing created
// on disk).
std::shared_ptr<BankRegistry> make_bank_registry(const std::filesystem::path& public_assets_dir);

// The shared HTTP client, 60 s total time-out per request. The failure text
// is the client's own description; start-up prefixes "http client init
// failed: ".
Result<std::shared_ptr<HttpClient>> make_http_client();

// Removes what earlier runs left behind (remove_leftovers), then mounts the
// packs recorded in vault/installed_packs.json; skips every failure, never
// fails start-up.
void remount_packs_at_startup(const RuntimeState& state);

// Answers one zorvik-bank request (503 while state is still null). Runs on
// blocking_pool(), never on the main thread; may block on file reads and
// downloads.
SchemeResponse answer_bank_request(const SchemeRequest& request, const RuntimeState* state);
