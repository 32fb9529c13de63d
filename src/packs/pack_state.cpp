/*
 * Answers which packs are installed and which updates are known, and keeps the known updates
 * current. A query reads the installed records and the offers held in runtime.packs, then queues a
 * check on the background thread. The check fetches a manifest for each exam that is due and
 * stores or drops the category's offer, so what it learns shows up in a later query, not in the
 * one that queued it.
 */
#include "packs/pack_state.h"

#include <mutex>

#include "bank/exam_codes.h"
#include "core/api_base_url.h"
#include "core/runtime_state.h"
#include "packs/installed_packs.h"
#include "packs/manifest_request.h"

namespace {

// Scans the table from the top; the first matching row wins. An unknown id gives nullopt, and both
// callers then skip the record.
std::optional<std::string> category_of_exam(std::string_view exam_id) {
  for (const auto& row : CATEGORY_EXAM_IDS) {
    if (row.exam_id == exam_id) return std::string(row.category_id);
  }
  return std::nullopt;
}

}  // namespace

nlohmann::ordered_json pack_update_offer_json(const PackUpdateOffer& offer) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["categoryId"] = offer.category_id;
  out["latestVersion"] = offer.latest_version;
  out["changelog"] = offer.changelog ? nlohmann::ordered_json(*offer.changelog) : nullptr;
  out["changedPracticeCount"] = offer.changed_practice_count;
  // papers refers into out, whose keys live in a vector, so adding another key while papers is
  // still in use could leave it dangling.
  auto& papers = out["changedMockPapers"] = nlohmann::ordered_json::array();
  for (const auto& paper : offer.changed_mock_papers) papers.push_back(changed_mock_paper_dto(paper));
  return out;
}

nlohmann::ordered_json get_pack_state(const RuntimeState& runtime) {
  nlohmann::ordered_json installed = nlohmann::ordered_json::object();
  for (const auto& [exam_id, record] : read_installed_packs(runtime.vault_dir)) {
    if (auto category = category_of_exam(exam_id)) {
      // Keyed by category: if two installed exams share one, the later record overwrites the
      // earlier.
      installed[*category] = nlohmann::ordered_json{{"tier", record.tier}};
    }
  }
  nlohmann::ordered_json updates = nlohmann::ordered_json::array();
  for (const auto& offer : runtime.packs.available_updates()) {
    updates.push_back(pack_update_offer_json(offer));
  }
  nlohmann::ordered_json state = nlohmann::ordered_json::object();
  state["installedPacks"] = std::move(installed);
  state["availableUpdates"] = std::move(updates);
  return state;
}

std::optional<PackUpdateOffer> update_offer_from_manifest(std::string category_id,
                                                          const std::string& installed_version,
                                                          const CloudManifestResponse& manifest) {
  // Only equality is tested, with no ordering: installed "3" against manifest "2" also gives an
  // offer.
  if (manifest.version == installed_version) return std::nullopt;
  PackUpdateOffer offer;
  offer.category_id = std::move(category_id);
  offer.latest_version = manifest.version;
  if (manifest.update_diff) {
    const auto& diff = *manifest.update_diff;
    offer.changelog = diff.changelog;
    if (diff.changed_practice_question_ids) {
      offer.changed_practice_count = diff.changed_practice_question_ids->size();
    }
    if (diff.changed_mock_exams) offer.changed_mock_papers = *diff.changed_mock_exams;
  }
  return offer;
}

void check_pack_updates(const RuntimeState& runtime, const std::string& api_base,
                        const std::function<bool()>& cancelled) {
  if (!runtime.http_client) return;
  for (const auto& [exam_id, record] : read_installed_packs(runtime.vault_dir)) {
    if (cancelled && cancelled()) return;
    const auto category = category_of_exam(exam_id);
    if (!category || record.tier != "full") continue;
    // The claim comes last because it starts the exam's interval. Records skipped above use up
    // none, while a request that fails below still does, so that exam is not asked again for 30
    // minutes.
    if (!runtime.packs.claim_update_check(exam_id, PACK_UPDATE_CHECK_INTERVAL)) continue;

    auto answer = fetch_exam_manifest(*runtime.http_client,
                                      exam_manifest_url(api_base, exam_id, record.version),
                                      exam_id, cancelled);
    if (!answer.ok()) continue;  // no news this time; known offers stay

    // Compared with the record as it is now, under the exam's install lock:
    // an install that finished during the request has already dropped the
    // offer, and must not see it come back.
    const auto exam_lock = runtime.packs.install_lock(exam_id);
    // exam_lock is declared before guard and so destroyed after it: the mutex is unlocked before
    // the shared pointer lets go of it.
    std::lock_guard guard(*exam_lock);
    const auto now = read_installed_packs(runtime.vault_dir);
    const auto* current = find_installed_pack(now, exam_id);
    if (!current) continue;
    if (auto offer = update_offer_from_manifest(*category, current->version, answer->manifest)) {
      runtime.packs.put_update(std::move(*offer));
    } else {
      runtime.packs.remove_update(*category);
    }
  }
}

void schedule_pack_update_check(const RuntimeState& runtime, std::chrono::milliseconds delay) {
  // The job runs on the store's own thread, which the store joins before
  // the rest of the runtime state goes away; the reference stays valid.
  runtime.packs.post_background(
      [&runtime] {
        // The base URL is read when the job runs, not when it is queued. stopping() is the cancel
        // signal, so shutdown can cut a round of requests short.
        check_pack_updates(runtime, api_base_url(), [&runtime] { return runtime.packs.stopping(); });
      },
      delay);
}

Result<nlohmann::json> get_pack_state_command(const nlohmann::json&, const CommandEnv& env) {
  if (!env.runtime) {
    return nlohmann::json{{"installedPacks", nlohmann::json::object()},
                          {"availableUpdates", nlohmann::json::array()}};
  }
  auto state = get_pack_state(*env.runtime);
  schedule_pack_update_check(*env.runtime);
  // The plain json type sorts its keys, so the insertion order of state ends here.
  return nlohmann::json(state);
}
