#include "packs/exam_pack_installer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "bank/bank_registry.h"
#include "bank/exam_codes.h"
#include "base/atomic_write.h"
#include "base/disk_space.h"
#include "core/api_base_url.h"
#include "core/runtime_state.h"
#include "packs/installed_packs.h"
#include "packs/leftovers.h"
#include "packs/manifest_request.h"
#include "packs/pack_mounts.h"
#include "packs/pack_progress.h"

namespace {

constexpr const char* FULL_TIER = "full";

// Removes a superseded version's directory. The version was read from
// installed_packs.json, so it is checked before it names anything, and the
// removal never reaches outside packs/<exam id>/. The directory is first
// renamed to a retired name in one step, so a removal cut short never leaves
// a sealed directory with chunks missing under a version's name; start-up
// removes what is left of a retired directory. Where the rename fails, the
// seal goes first for the same reason.
void retire_version(const RuntimeState& runtime, const std::string& exam_id,
                    const std::string& version) {
  auto dir = exam_pack_dir(runtime, exam_id, version);
  if (!dir.ok()) return;
  std::error_code ec;
  const auto retired = dir->parent_path() / retired_pack_dir_name();
  if (std::rename(dir->c_str(), retired.c_str()) == 0) {
    std::filesystem::remove_all(retired, ec);
    return;
  }
  std::filesystem::remove(*dir / "meta.seal", ec);
  std::filesystem::remove_all(*dir, ec);
}

// Mounts the new pack and records it as one critical section with every
// other mount and writer of installed_packs.json. The superseded version is
// removed only once the new record is on disk; if the record cannot be
// written, the pack mounted before is mounted again, so what is served
// still matches what is recorded.
Result<void> mount_and_record(const RuntimeState& runtime, const std::string& exam_id,
                              const CloudManifestResponse& manifest) {
  std::lock_guard store(runtime.packs.store_lock());
  auto pack = open_installed_pack(runtime, exam_id, manifest.version);
  if (!pack.ok()) return pack.failure();
  const auto previous = find_mounted_pack(*runtime.registry, exam_id);
  mount_pack(*runtime.registry, std::move(*pack));

  std::optional<std::string> superseded;
  std::filesystem::path damaged_copy;
  auto written = update_installed_packs(
      runtime.vault_dir,
      [&](InstalledPackMap& packs) {
        if (const auto* old = find_installed_pack(packs, exam_id);
            old && old->version != manifest.version) {
          superseded = old->version;
        }
        upsert_installed_pack(packs, exam_id,
                              {exam_id, FULL_TIER, manifest.version, manifest.total_bytes});
      },
      &damaged_copy);
  if (!damaged_copy.empty()) {
    std::fprintf(stderr, "zorvik: installed_packs.json could not be read; kept it as %s\n",
                 damaged_copy.c_str());
  }
  if (!written.ok()) {
    if (previous) mount_pack(*runtime.registry, previous);
    return written;
  }
  if (superseded) retire_version(runtime, exam_id, *superseded);
  return success();
}

Result<ExamPackResult> install_locked(const InstallContext& context, const std::string& exam_id,
                                      std::string_view category_id, InstallMode mode) {
  const RuntimeState& runtime = *context.runtime;
  const ProgressTarget progress{context.events, exam_id, std::string(category_id), FULL_TIER};

  std::optional<std::string> from_version;
  const auto installed = read_installed_packs(runtime.vault_dir);
  if (const auto* record = find_installed_pack(installed, exam_id);
      record && record->tier == FULL_TIER) {
    from_version = record->version;
    if (mode == InstallMode::ReuseInstalled &&
        open_installed_pack(runtime, exam_id, record->version).ok()) {
      // Mounted, but another version (an install whose record could not be
      // written): mount what the record names, like a missing mount.
      const auto mounted = find_mounted_pack(*runtime.registry, exam_id);
      if (!mounted || mounted->version != record->version) remount_installed_packs(runtime);
      return ExamPackResult{exam_id, std::string(category_id), record->tier, record->version,
                            false, std::nullopt};
    }
  }

  emit_pack_download_progress(progress, "preparing", 0, 1, 0);
  auto fetched = fetch_exam_manifest(*runtime.http_client,
                                     exam_manifest_url(context.api_base, exam_id, from_version),
                                     exam_id);
  if (!fetched.ok()) {
    emit_pack_download_progress(progress, "error", 0, 1, 0, fetched.error());
    return fetched.failure();
  }
  const CloudManifestResponse& manifest = fetched->manifest;
  auto stage_failed = [&](std::string text) -> Result<ExamPackResult> {
    emit_pack_download_progress(progress, "error", 0, manifest.total_bytes, 0, text);
    return fail(std::move(text));
  };

  auto pack_dir = exam_pack_dir(runtime, exam_id, manifest.version);
  if (!pack_dir.ok()) return stage_failed("清单解析失败：" + pack_dir.error());
  const auto chunks_dir = *pack_dir / "chunks";
  std::error_code ec;

  // Room is checked before anything is written: a pack that cannot fit
  // would fill the disk and leave no room for the learner's progress.
  const DiskSpaceProbe probe = context.disk_space ? context.disk_space : DiskSpaceProbe(disk_space);
  const uint64_t needed = pack_install_needed_bytes(manifest.chunks, chunks_dir, 4);
  if (auto room = probe(runtime.data_dir); room.ok() && room->free_bytes < needed) {
    return stage_failed(not_enough_disk_space_text(needed, room->free_bytes));
  }
  const bool new_directory = !std::filesystem::exists(*pack_dir, ec);

  std::filesystem::create_directories(chunks_dir, ec);
  if (!ec && !std::filesystem::is_directory(chunks_dir, ec) && !ec) {
    ec = std::make_error_code(std::errc::not_a_directory);
  }
  if (ec) return stage_failed("create chunks dir failed: " + ec.message());

  ChunkStageInput stage;
  stage.chunks = &manifest.chunks;
  stage.bases = &manifest.cdn_base_urls;
  stage.chunks_dir = chunks_dir;
  stage.http = runtime.http_client.get();
  stage.progress = progress;
  stage.sleep = context.sleep;
  if (auto fetched_chunks = run_chunk_stage(stage); !fetched_chunks.ok()) {
    if (!mentions_disk_full(fetched_chunks.error())) return stage_failed(fetched_chunks.error());
    // The disk filled up during the download: what this install wrote goes,
    // so the learner's own saves have room again.
    if (new_directory) std::filesystem::remove_all(*pack_dir, ec);
    auto room = probe(runtime.data_dir);
    return stage_failed(not_enough_disk_space_text(needed, room.ok() ? room->free_bytes : 0));
  }

  emit_pack_download_progress(progress, "verifying", manifest.total_bytes, manifest.total_bytes,
                              99);
  // Written only once every chunk is in place: a directory whose meta.seal
  // exists is complete.
  TRY_RESULT(atomic_write(*pack_dir / "meta.seal",
                          serialize_sealed_pack_meta(
                              sealed_meta_from_manifest(manifest, std::nullopt, FULL_TIER))));
  TRY_RESULT(mount_and_record(runtime, exam_id, manifest));

  runtime.packs.remove_update(std::string(category_id));
  emit_pack_download_progress(progress, "completed", fetched->chunk_bytes, fetched->chunk_bytes,
                              100);
  return ExamPackResult{exam_id,          std::string(category_id), FULL_TIER,
                        manifest.version, true,                     manifest.update_diff};
}

Result<nlohmann::json> run_install_command(const nlohmann::json& args, const CommandEnv& env,
                                           InstallMode mode) {
  if (!env.runtime || !env.runtime->registry || !env.runtime->http_client) {
    return fail("the pack store is not ready");
  }
  InstallContext context;
  context.runtime = env.runtime.get();
  context.events = env.events;
  context.api_base = api_base_url();
  auto result = install_exam_pack(context, args.at("categoryId").get<std::string>(), mode);
  if (!result.ok()) return result.failure();
  return nlohmann::json(exam_pack_result_json(*result));
}

}  // namespace

uint64_t pack_install_needed_bytes(const std::vector<ChunkMeta>& chunks,
                                   const std::filesystem::path& chunks_dir, size_t parallel) {
  uint64_t missing = 0;
  uint64_t largest = 0;
  for (const auto& chunk : chunks) {
    largest = std::max(largest, chunk.bytes);
    std::error_code ec;
    const auto size = std::filesystem::file_size(chunks_dir / chunk_file_name(chunk.index), ec);
    if (ec || size != chunk.bytes) missing += chunk.bytes;
  }
  return missing + largest * parallel + PACK_INSTALL_SPARE_BYTES;
}

nlohmann::ordered_json exam_pack_result_json(const ExamPackResult& result) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["examId"] = result.exam_id;
  out["categoryId"] = result.category_id;
  out["tier"] = result.tier;
  out["version"] = result.version;
  out["downloaded"] = result.downloaded;
  out["updateDiff"] =
      result.update_diff ? update_diff_to_page_json(*result.update_diff) : nlohmann::ordered_json();
  return out;
}

Result<ExamPackResult> install_exam_pack(const InstallContext& context,
                                         std::string_view category_id, InstallMode mode) {
  const auto exam = canonical_exam_id(category_id);
  if (!exam) return fail("未知科目: " + std::string(category_id));
  const std::string exam_id(*exam);
  // Held for the whole install, so a second call for the same exam waits
  // and then finds (and reuses) what the first one installed.
  const auto exam_lock = context.runtime->packs.install_lock(exam_id);
  std::lock_guard guard(*exam_lock);
  return install_locked(context, exam_id, category_id, mode);
}

Result<nlohmann::json> ensure_exam_pack_command(const nlohmann::json& args, const CommandEnv& env) {
  return run_install_command(args, env, InstallMode::ReuseInstalled);
}

Result<nlohmann::json> apply_exam_pack_update_command(const nlohmann::json& args,
                                                      const CommandEnv& env) {
  return run_install_command(args, env, InstallMode::InstallLatest);
}
