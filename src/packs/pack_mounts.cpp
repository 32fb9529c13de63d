/*
 * Builds a pack directory path from an exam id and a version, opens the pack there and puts it in
 * the shared registry. Remounting repeats these steps for each installed-pack record while the
 * store lock is held.
 */
#include "packs/pack_mounts.h"

#include "bank/bank_registry.h"
#include "bank/safe_paths.h"
#include "core/runtime_state.h"
#include "packs/installed_packs.h"

Result<std::filesystem::path> exam_pack_dir(const RuntimeState& runtime, std::string_view exam_id,
                                            std::string_view version) {
  // Joining an absolute path discards everything to its left, so both parts are checked before the
  // join and data_dir stays the root.
  if (!is_safe_segment(exam_id)) return fail("unsafe exam id \"" + std::string(exam_id) + "\"");
  if (!is_safe_segment(version)) return fail("unsafe pack version \"" + std::string(version) + "\"");
  return runtime.data_dir / "packs" / std::string(exam_id) / std::string(version);
}

Result<std::shared_ptr<const MountedPack>> open_installed_pack(const RuntimeState& runtime,
                                                               std::string_view exam_id,
                                                               std::string_view version) {
  auto dir = exam_pack_dir(runtime, exam_id, version);
  if (!dir.ok()) return dir.failure();
  return load_pack_dir(*dir, exam_id, std::nullopt);
}

void remount_installed_packs_locked(const RuntimeState& runtime) {
  if (!runtime.registry) return;
  for (const auto& [exam_id, record] : read_installed_packs(runtime.vault_dir)) {
    auto pack = open_installed_pack(runtime, exam_id, record.version);
    if (pack.ok()) mount_pack(*runtime.registry, std::move(*pack));
  }
}

void remount_installed_packs(const RuntimeState& runtime) {
  // std::mutex is not recursive: a caller already holding this lock would block on itself here.
  std::lock_guard lock(runtime.packs.store_lock());
  remount_installed_packs_locked(runtime);
}
