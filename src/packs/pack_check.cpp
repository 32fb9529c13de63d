/*
 * Compares an installed full-tier pack with its own sealed metadata and reports the result as
 * data, so damage is an answer and not a failure. The installed record leads to the pack
 * directory, its metadata lists the chunks, and each chunk file is verified in turn, all under
 * that exam's install lock.
 */
#include "packs/pack_check.h"

#include <mutex>

#include "bank/exam_codes.h"
#include "core/runtime_state.h"
#include "packs/chunk_stage.h"
#include "packs/installed_packs.h"
#include "packs/pack_files.h"
#include "packs/pack_mounts.h"
#include "packs/pack_records.h"

Result<PackCheck> check_installed_pack(const RuntimeState& runtime, std::string_view category_id) {
  const auto exam = canonical_exam_id(category_id);
  if (!exam) return fail("未知科目: " + std::string(category_id));
  PackCheck check;
  check.exam_id = std::string(*exam);
  // An install of the same exam rewrites its chunks: the check waits for it
  // and then sees what it left.
  const auto exam_lock = runtime.packs.install_lock(check.exam_id);
  // Declared after `exam_lock`, so the mutex is released before the handle to it goes away.
  std::lock_guard guard(*exam_lock);

  const auto installed = read_installed_packs(runtime.vault_dir);
  const auto* record = find_installed_pack(installed, check.exam_id);
  // A missing record and one of another tier look alike to the caller: not installed, with an
  // empty version.
  if (!record || record->tier != "full") return check;
  check.installed = true;
  check.version = record->version;
  auto dir = exam_pack_dir(runtime, check.exam_id, record->version);
  if (!dir.ok()) {
    check.unreadable = true;
    return check;
  }
  auto text = read_whole_file(*dir / "meta.seal");
  auto meta = text.ok() ? parse_sealed_pack_meta(*text) : Result<SealedPackMeta>(text.failure());
  // Metadata that names another exam counts as unreadable, since its chunk list says nothing about
  // this pack.
  if (!meta.ok() || meta->exam_id != check.exam_id) {
    check.unreadable = true;
    return check;
  }
  // The loop does not stop at the first bad chunk, so the list is complete and follows the
  // metadata's order.
  for (const auto& chunk : meta->chunks) {
    if (!chunk_file_verified(*dir / "chunks" / chunk_file_name(chunk.index), chunk)) {
      check.damaged_chunks.push_back(chunk.index);
    }
  }
  return check;
}

nlohmann::ordered_json pack_check_json(const PackCheck& check) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["examId"] = check.exam_id;
  out["installed"] = check.installed;
  out["version"] = check.version;
  // Unreadable metadata leaves the chunk list empty, so `damaged` can be true beside an empty
  // `damagedChunks`.
  out["damaged"] = check.unreadable || !check.damaged_chunks.empty();
  out["damagedChunks"] = check.damaged_chunks;
  return out;
}

Result<nlohmann::json> check_exam_pack_command(const nlohmann::json& args, const CommandEnv& env) {
  if (!env.runtime) return fail("the pack store is not ready");
  auto check = check_installed_pack(*env.runtime, args.at("categoryId").get<std::string>());
  if (!check.ok()) return check.failure();
  return nlohmann::json(pack_check_json(*check));
}
