// Checking an installed exam pack on disk without downloading anything: every
// chunk file of the installed version is compared with the size and SHA-256
// its metadata records. The page asks for it when a file of the pack fails to
// read or play, to tell damage on this computer (a repair fetches the bad
// chunks again) from content that was already bad on the server (a repair
// would fetch the same bytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"

struct RuntimeState;

struct PackCheck {
  std::string exam_id;
  bool installed = false;  // an installed record of the full tier exists
  std::string version;     // the installed version ("" when not installed)
  // Indices of the chunks that are missing or differ from their record; a
  // pack directory that no longer opens counts every chunk as damaged.
  std::vector<uint32_t> damaged_chunks;
  bool unreadable = false;  // the pack's metadata could not be read at all
};

// Failure only for a category that is not known.
Result<PackCheck> check_installed_pack(const RuntimeState& runtime, std::string_view category_id);

// {"examId", "installed", "version", "damaged", "damagedChunks"}
nlohmann::ordered_json pack_check_json(const PackCheck& check);

// The command `check_exam_pack` {categoryId}.
Result<nlohmann::json> check_exam_pack_command(const nlohmann::json& args, const CommandEnv& env);
