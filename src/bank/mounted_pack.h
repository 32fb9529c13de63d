// The opened form of a pack directory, as the bank reads it: the files of the
// pack as byte ranges of one stream cut into chunk files of chunk_size bytes.
// The pack manager fills these (packs/pack_records.h); MountedPack values are
// built once, never changed, and shared by reference count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct VirtualFileEntry {
  std::string path;  // inside the pack, "/"-separated, no leading "/"
  uint64_t offset = 0;
  uint64_t length = 0;
  std::string sha256;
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
