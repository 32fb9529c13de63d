// The on-disk pack format: the pack metadata file (meta.seal), chunk and file
// records and installed-pack records. A pack is one byte stream cut into
// chunks of chunk_size bytes; every file of the pack is a byte range of that
// stream. load_pack_dir opens a pack directory into the bank's MountedPack
// (bank/mounted_pack.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "bank/mounted_pack.h"
#include "base/result.h"

struct ChunkMeta {
  uint32_t index = 0;
  std::string r2_key;
  std::string sha256;  // 64 lowercase hex digits
  uint64_t bytes = 0;
};

struct SealedPackMeta {
  std::optional<std::string> locale;  // none for an exam pack
  std::string exam_id;
  std::string tier;
  std::string version;
  uint64_t total_bytes = 0;
  uint64_t chunk_size = 0;
  std::vector<ChunkMeta> chunks;
  std::vector<VirtualFileEntry> files;
};

struct InstalledPackRecord {
  std::string exam_id;
  std::string tier;
  std::string version;
  uint64_t total_bytes = 0;
};

// Record <-> JSON object, keys in field order. The readers ignore unknown
// keys; `where` ("chunks[3]") locates the record in failure texts.
nlohmann::ordered_json chunk_meta_to_json(const ChunkMeta& chunk);
nlohmann::ordered_json file_entry_to_json(const VirtualFileEntry& file);
Result<ChunkMeta> chunk_meta_from_json(const nlohmann::json& value, std::string_view where);
Result<VirtualFileEntry> file_entry_from_json(const nlohmann::json& value,
                                              std::string_view where);
Result<std::vector<ChunkMeta>> chunk_list_from_json(const nlohmann::json& array,
                                                    std::string_view where);
Result<std::vector<VirtualFileEntry>> file_list_from_json(const nlohmann::json& array,
                                                          std::string_view where);

// Compact JSON, keys in field order, locale null when absent.
std::string serialize_sealed_pack_meta(const SealedPackMeta& meta);

// Strict reader: unknown keys ignored; a duplicate key, a wrong type or
// trailing text is a failure whose text describes the fault.
Result<SealedPackMeta> parse_sealed_pack_meta(std::string_view text);

// Opens a pack directory: reads meta.seal, checks identity and the presence of
// every chunk file, builds the shared file index. Failures:
// "read meta.seal: {}", "parse meta.seal: {}", "Cached pack identity mismatch",
// "missing chunk {}".
Result<std::shared_ptr<const MountedPack>> load_pack_dir(
    const std::filesystem::path& dir, std::string_view exam_id,
    const std::optional<std::string>& locale);
