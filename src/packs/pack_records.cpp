/*
 * Converts pack metadata between structs and JSON, and opens a pack directory from it. Parsing
 * goes from the whole text down to single chunk and file records; the first fault ends it, and its
 * failure travels up to load_pack_dir, which adds the name of the step. load_pack_dir checks
 * identity and chunk files before it builds anything, so a caller gets either a complete
 * MountedPack or a failure.
 */
#include "packs/pack_records.h"

#include <sys/stat.h>

#include "base/strict_json.h"
#include "packs/pack_files.h"

// ordered_json writes keys in the order they were inserted, so moving one of these assignments
// changes the key order of the written metadata.
nlohmann::ordered_json chunk_meta_to_json(const ChunkMeta& chunk) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["index"] = chunk.index;
  out["r2_key"] = chunk.r2_key;
  out["sha256"] = chunk.sha256;
  out["bytes"] = chunk.bytes;
  return out;
}

nlohmann::ordered_json file_entry_to_json(const VirtualFileEntry& file) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["path"] = file.path;
  out["offset"] = file.offset;
  out["length"] = file.length;
  out["sha256"] = file.sha256;
  return out;
}

namespace {

// Runs before the field readers, so a value of the wrong kind is reported as a whole: a number at
// "chunks[3]" fails with "chunks[3] must be an object, found" and its type.
Result<void> require_object(const nlohmann::json& value, std::string_view where) {
  if (value.is_object()) return success();
  return fail(std::string(where.empty() ? "the value" : where) + " must be an object, found " +
              json_type_name(value));
}

}  // namespace

// Fields are read in a fixed order and the first bad one ends the reading, so a record with two
// faults reports only one.
Result<ChunkMeta> chunk_meta_from_json(const nlohmann::json& value, std::string_view where) {
  TRY_RESULT(require_object(value, where));
  ChunkMeta chunk;
  auto index = json_u32(value, "index", where);
  if (!index.ok()) return index.failure();
  chunk.index = *index;
  auto key = json_string(value, "r2_key", where);
  if (!key.ok()) return key.failure();
  chunk.r2_key = std::move(*key);
  auto sha = json_string(value, "sha256", where);
  if (!sha.ok()) return sha.failure();
  chunk.sha256 = std::move(*sha);
  auto bytes = json_u64(value, "bytes", where);
  if (!bytes.ok()) return bytes.failure();
  chunk.bytes = *bytes;
  return chunk;
}

// offset and length count bytes of the whole pack stream, not of one chunk: with chunk_size 100,
// offset 250 and length 100 mean bytes 250 to 349, which cross the chunk boundary at 300.
Result<VirtualFileEntry> file_entry_from_json(const nlohmann::json& value,
                                              std::string_view where) {
  TRY_RESULT(require_object(value, where));
  VirtualFileEntry file;
  auto path = json_string(value, "path", where);
  if (!path.ok()) return path.failure();
  file.path = std::move(*path);
  auto offset = json_u64(value, "offset", where);
  if (!offset.ok()) return offset.failure();
  file.offset = *offset;
  auto length = json_u64(value, "length", where);
  if (!length.ok()) return length.failure();
  file.length = *length;
  auto sha = json_string(value, "sha256", where);
  if (!sha.ok()) return sha.failure();
  file.sha256 = std::move(*sha);
  return file;
}

// Expects a value already known to be an array. Order is kept, and one bad item fails the whole
// list, so a partly read list never gets out.
Result<std::vector<ChunkMeta>> chunk_list_from_json(const nlohmann::json& array,
                                                    std::string_view where) {
  std::vector<ChunkMeta> out;
  out.reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i) {
    auto chunk = chunk_meta_from_json(array[i], json_item_label(where, i));
    if (!chunk.ok()) return chunk.failure();
    out.push_back(std::move(*chunk));
  }
  return out;
}

Result<std::vector<VirtualFileEntry>> file_list_from_json(const nlohmann::json& array,
                                                          std::string_view where) {
  std::vector<VirtualFileEntry> out;
  out.reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i) {
    auto file = file_entry_from_json(array[i], json_item_label(where, i));
    if (!file.ok()) return file.failure();
    out.push_back(std::move(*file));
  }
  return out;
}

std::string serialize_sealed_pack_meta(const SealedPackMeta& meta) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["locale"] = meta.locale ? nlohmann::ordered_json(*meta.locale) : nullptr;
  out["exam_id"] = meta.exam_id;
  out["tier"] = meta.tier;
  out["version"] = meta.version;
  out["total_bytes"] = meta.total_bytes;
  out["chunk_size"] = meta.chunk_size;
  // This reference points into out, and ordered_json keeps its keys in a vector. Adding "files"
  // may move that storage, so the chunks array has to be filled before the next key is added.
  auto& chunks = out["chunks"] = nlohmann::ordered_json::array();
  for (const auto& chunk : meta.chunks) chunks.push_back(chunk_meta_to_json(chunk));
  auto& files = out["files"] = nlohmann::ordered_json::array();
  for (const auto& file : meta.files) files.push_back(file_entry_to_json(file));
  // Strings that came from parsed JSON are valid UTF-8; replacing rather than
  // throwing keeps this total for records built in code.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Result<SealedPackMeta> parse_sealed_pack_meta(std::string_view text) {
  auto parsed = parse_strict_json(text);
  if (!parsed.ok()) return parsed.failure();
  const nlohmann::json& root = *parsed;
  TRY_RESULT(require_object(root, "the pack metadata"));

  SealedPackMeta meta;
  auto locale = json_optional_string(root, "locale");
  if (!locale.ok()) return locale.failure();
  meta.locale = std::move(*locale);
  auto exam_id = json_string(root, "exam_id");
  if (!exam_id.ok()) return exam_id.failure();
  meta.exam_id = std::move(*exam_id);
  auto tier = json_string(root, "tier");
  if (!tier.ok()) return tier.failure();
  meta.tier = std::move(*tier);
  auto version = json_string(root, "version");
  if (!version.ok()) return version.failure();
  meta.version = std::move(*version);
  auto total = json_u64(root, "total_bytes");
  if (!total.ok()) return total.failure();
  meta.total_bytes = *total;
  auto chunk_size = json_u64(root, "chunk_size");
  if (!chunk_size.ok()) return chunk_size.failure();
  meta.chunk_size = *chunk_size;
  auto chunks_array = json_array(root, "chunks");
  if (!chunks_array.ok()) return chunks_array.failure();
  auto chunks = chunk_list_from_json(**chunks_array, "chunks");
  if (!chunks.ok()) return chunks.failure();
  meta.chunks = std::move(*chunks);
  auto files_array = json_array(root, "files");
  if (!files_array.ok()) return files_array.failure();
  auto files = file_list_from_json(**files_array, "files");
  if (!files.ok()) return files.failure();
  meta.files = std::move(*files);
  return meta;
}

Result<std::shared_ptr<const MountedPack>> load_pack_dir(
    const std::filesystem::path& dir, std::string_view exam_id,
    const std::optional<std::string>& locale) {
  auto text = read_whole_file(dir / "meta.seal");
  if (!text.ok()) return fail("read meta.seal: " + text.error());
  auto meta = parse_sealed_pack_meta(*text);
  if (!meta.ok()) return fail("parse meta.seal: " + meta.error());

  // A nullopt locale matches only metadata without a locale, so a localized pack is refused where
  // an exam pack is asked for, even when the exam ids agree.
  if (meta->exam_id != exam_id || meta->locale != locale) {
    return fail("Cached pack identity mismatch");
  }

  // Only presence is checked: opening must stay quick for large packs, and the
  // installers verified every chunk before the metadata file was written.
  const auto chunks_dir = dir / "chunks";
  for (const auto& chunk : meta->chunks) {
    struct stat st {};
    const auto chunk_path = chunks_dir / chunk_file_name(chunk.index);
    // Any stat error counts as missing, a denied directory as much as an absent file, and the
    // first one ends the opening.
    if (::stat(chunk_path.c_str(), &st) != 0) {
      return fail("missing chunk " + std::to_string(chunk.index));
    }
  }

  auto index = std::make_shared<FileIndex>();
  index->reserve(meta->files.size());
  for (auto& file : meta->files) {
    // The key is copied out first because the next line moves file, path included. When two
    // entries share a path, the later one wins.
    std::string path = file.path;
    index->insert_or_assign(std::move(path), std::move(file));
  }

  // The moves below empty the strings in meta, so the identity check has to stay ahead of them.
  auto pack = std::make_shared<MountedPack>();
  pack->exam_id = std::move(meta->exam_id);
  pack->tier = std::move(meta->tier);
  pack->version = std::move(meta->version);
  pack->chunks_dir = chunks_dir;
  pack->locale = std::move(meta->locale);
  pack->files = std::move(index);
  pack->chunk_size = meta->chunk_size;
  pack->total_bytes = meta->total_bytes;
  // The pack is handed out as const because the registry and its users share one object.
  return std::shared_ptr<const MountedPack>(std::move(pack));
}
