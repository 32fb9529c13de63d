// Installs and updates exam packs: `ensure_exam_pack` reuses an installed
// pack whose directory still opens and installs otherwise;
// `apply_exam_pack_update` always installs the version the API server names.
// An install fetches the manifest, has the chunk stage fetch or reuse every
// chunk, writes meta.seal last, mounts the new pack, records it in
// installed_packs.json and only then removes the superseded version.
//
// Installs of one exam run one at a time (they share the chunk and ".part"
// files); installs of different exams run in parallel. Mounting, recording
// and retiring the old version happen under the pack store's lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/disk_space.h"
#include "base/result.h"
#include "core/command_env.h"
#include "packs/chunk_stage.h"
#include "packs/pack_manifest.h"

struct ExamPackResult {
  std::string exam_id;
  std::string category_id;
  std::string tier;
  std::string version;
  bool downloaded = false;
  std::optional<UpdateDiffWire> update_diff;  // none: reused, or none given
};

// examId, categoryId, tier, version, downloaded, updateDiff (null or
// {changelog, changedPracticeQuestionIds, changedMockExams}).
nlohmann::ordered_json exam_pack_result_json(const ExamPackResult& result);

enum class InstallMode {
  ReuseInstalled,  // ensure_exam_pack
  InstallLatest,   // apply_exam_pack_update
};

struct InstallContext {
  const RuntimeState* runtime = nullptr;
  EventSink* events = nullptr;  // may be null: no window to tell
  std::string api_base;         // api_base_url() in the application
  Sleeper sleep;                // empty: real pauses between attempts
  DiskSpaceProbe disk_space;    // empty: the file system is asked
};

// Room kept free beside an install, for the learner's progress and the rest
// of the data directory.
inline constexpr uint64_t PACK_INSTALL_SPARE_BYTES = 32ull * 1024 * 1024;

// Bytes an install of these chunks needs in `chunks_dir`: the chunks not on
// disk at their full size, room for the downloads in flight to sit beside
// a damaged file they replace, and the spare room.
uint64_t pack_install_needed_bytes(const std::vector<ChunkMeta>& chunks,
                                   const std::filesystem::path& chunks_dir, size_t parallel);

// Failure texts are the steps' own: "未知科目: {}", the manifest request's
// texts, "not enough disk space: ..." (before anything is written, or when
// the disk filled up during the download; what this install created is
// removed then), "create chunks dir failed: {}", the chunk stage's,
// atomic_write's, load_pack_dir's.
Result<ExamPackResult> install_exam_pack(const InstallContext& context,
                                         std::string_view category_id, InstallMode mode);

// The command bodies ({categoryId}).
Result<nlohmann::json> ensure_exam_pack_command(const nlohmann::json& args, const CommandEnv& env);
Result<nlohmann::json> apply_exam_pack_update_command(const nlohmann::json& args,
                                                      const CommandEnv& env);
