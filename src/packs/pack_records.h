// The on-disk pack format: the pack metadata file (meta.seal), chunk and file
// records, installed-pack records, and the opened form of a pack directory.
// A pack is one byte stream cut into chunks of chunk_size bytes; every file
// of the pack is a byte range of that stream. MountedPack values are built
// once, never changed, and shared by reference count.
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

#include "base/result.h"

struct ChunkMeta {
  uint32_t index = 0;
  std::string r2_key;
  std::string sha256;  // 64 lowercase hex digits
  uint64_t bytes = 0;
};

struct VirtualFileEntry {
  std::string path;  // inside the pack, "/"-separated, no leading "/"
  uint64_t offset = 0;
  uint64_t length = 0;
  std::string sha256;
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

using FileIndex = std::unordered_map<std::string, VirtualFileEntry>;

struct MountedPack {
  std::string exam_id;
  std::string tier;
  std::string version;
  std::filesystem::path chunks_dir;
  std::optional<std::string> locale;
  std::shared_ptr<const FileIndex> files;
  uint64_t chunk_size = 0;
  uint64_t total_bytes = 0;
};

// "00007.chk": the index in decimal, zero-padded to at least five digits.
std::string chunk_file_name(uint64_t index);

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
