// Builds a pack from files: the content stream (the files one after another,
// in the order given), its chunks of chunk_size bytes, the SHA-256 of every
// chunk and file, and writes it in either of its two forms:
// - installed: <dir>/meta.seal (serialize_sealed_pack_meta) and
//   <dir>/chunks/NNNNN.chk, what load_pack_dir opens;
// - server: <dir>/manifest.json (a CloudManifestResponse with `chunks`,
//   `files`, `cdn_base_urls`, optional `update_diff`) and every chunk object
//   at <dir>/<r2_key>, what an installer downloads.
// Tests build their packs with this, never by hand; the command-line tool
// `pack_builder` wraps it.
//
//   PackBuildOptions options{.exam_id = "ssw1-agriculture-crop", .version = "1.0.0",
//                            .chunk_size = 64};
//   auto pack = build_pack({{"bundle.json", "{}"}, {"a/b.mp3", bytes}}, options);
//   write_installed_pack(*pack, data_dir / "packs/ssw1-agriculture-crop/1.0.0");
//   write_server_pack(*pack, cdn_dir);   // then serve cdn_dir over loopback
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "packs/pack_records.h"

struct PackBuildOptions {
  std::string exam_id;
  std::optional<std::string> locale;  // set for a locale pack
  std::string tier = "full";
  std::string version = "1.0.0";
  uint64_t chunk_size = uint64_t{8} << 20;
  // Object key of chunk i: key_prefix + chunk_file_name(i). Default:
  // "<exam id>/<version>/" or "<exam id>/<locale>/<version>/".
  std::optional<std::string> key_prefix;
};

// Path inside the pack ("/"-separated) and its bytes.
using PackFileList = std::vector<std::pair<std::string, std::string>>;

struct BuiltPack {
  SealedPackMeta meta;
  std::vector<std::string> chunks;  // chunk i's bytes
};

// Fails on an empty or duplicate path, or a chunk size of 0.
Result<BuiltPack> build_pack(const PackFileList& files, const PackBuildOptions& options);

// Every regular file under dir (recursively, paths sorted bytewise).
Result<PackFileList> collect_pack_files(const std::filesystem::path& dir);

// Notes on files that build but that a reader may trip over: a JSON file
// that starts with a UTF-8 byte-order mark (the application drops it, other
// readers may refuse it). One line per file, naming it.
std::vector<std::string> pack_file_warnings(const PackFileList& files);

// Installed form; creates the directory.
Result<void> write_installed_pack(const BuiltPack& pack, const std::filesystem::path& pack_dir);

// The manifest as the API server answers it.
nlohmann::ordered_json cloud_manifest_json(const BuiltPack& pack,
                                           const std::vector<std::string>& cdn_base_urls = {},
                                           const nlohmann::ordered_json& update_diff = nullptr);

// Server form: manifest.json plus the chunk objects under their keys.
Result<void> write_server_pack(const BuiltPack& pack, const std::filesystem::path& out_dir,
                               const std::vector<std::string>& cdn_base_urls = {},
                               const nlohmann::ordered_json& update_diff = nullptr);
