// The pack-state query: the installed exam packs by category id, and the
// pack updates known to be available. Updates are learnt in the background
// from the ordinary manifest request ("?from_version=<installed version>"):
// shortly after start-up and whenever the page asks for the state, at most
// once per exam every 30 minutes. The query itself never waits for the
// network; it answers what is known at that moment.
#pragma once

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"
#include "packs/pack_store_state.h"

inline constexpr std::chrono::minutes PACK_UPDATE_CHECK_INTERVAL{30};
inline constexpr std::chrono::seconds STARTUP_UPDATE_CHECK_DELAY{5};

// {categoryId, latestVersion, changelog, changedPracticeCount,
// changedMockPapers}.
nlohmann::ordered_json pack_update_offer_json(const PackUpdateOffer& offer);

// {installedPacks: {<category id>: {tier}}, availableUpdates: [...]}.
// Records whose exam id has no category are left out.
nlohmann::ordered_json get_pack_state(const RuntimeState& runtime);

// What an answered manifest offers against the installed version: an offer
// when the versions differ, none when they are equal.
std::optional<PackUpdateOffer> update_offer_from_manifest(std::string category_id,
                                                          const std::string& installed_version,
                                                          const CloudManifestResponse& manifest);

// Asks the API server about every installed pack whose check is due and
// keeps the offers current. Runs on the caller's thread; a failed request
// changes nothing. `cancelled` aborts a request in flight.
void check_pack_updates(const RuntimeState& runtime, const std::string& api_base,
                        const std::function<bool()>& cancelled = {});

// Queues check_pack_updates on the pack store's background thread.
void schedule_pack_update_check(const RuntimeState& runtime,
                                std::chrono::milliseconds delay = std::chrono::milliseconds(0));

// The command body: answers the state at once and queues a check.
Result<nlohmann::json> get_pack_state_command(const nlohmann::json& args, const CommandEnv& env);
