/*
 * Joins files into one content stream, cuts it into hashed chunks and writes the result as an
 * installed pack or as objects for a server. The whole pack is held in memory between the two
 * steps. Entry i of the chunk bytes and entry i of the chunk metadata describe the same chunk, and
 * the writers index both by that number. Each writer puts its metadata file down last, after every
 * chunk has been written.
 */
#include "pack_builder.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "base/sha256.h"

namespace fs = std::filesystem;

namespace {

Result<void> write_file(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return fail("create " + path.parent_path().string() + ": " + ec.message());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the test after it also sees an error that shows up
  // only then, such as a full disk.
  out.close();
  if (!out) return fail("write " + path.string() + " failed");
  return success();
}

}  // namespace

Result<BuiltPack> build_pack(const PackFileList& files, const PackBuildOptions& options) {
  if (options.chunk_size == 0) return fail("chunk size must be at least 1");
  BuiltPack pack;
  SealedPackMeta& meta = pack.meta;
  meta.locale = options.locale;
  meta.exam_id = options.exam_id;
  meta.tier = options.tier;
  meta.version = options.version;
  meta.chunk_size = options.chunk_size;

  std::set<std::string> seen;
  std::string stream;
  for (const auto& [path, bytes] : files) {
    if (path.empty() || path.front() == '/') return fail("bad pack path: " + path);
    if (!seen.insert(path).second) return fail("duplicate pack path: " + path);
    // The offset is the stream's length before these bytes are appended: files of 3 and 5 bytes
    // start at 0 and 3.
    meta.files.push_back({path, stream.size(), bytes.size(), sha256_hex(bytes)});
    stream += bytes;
  }
  meta.total_bytes = stream.size();

  // A given prefix is used exactly as it is, with no slash added. The locale is dereferenced only
  // in the branch where it is set.
  const std::string prefix = options.key_prefix.value_or(
      options.locale ? options.exam_id + "/" + *options.locale + "/" + options.version + "/"
                     : options.exam_id + "/" + options.version + "/");
  // Chunks ignore file boundaries, and the last may be short: 150 bytes in chunks of 64 give 64,
  // 64 and 22. An empty stream gives no chunks.
  for (uint64_t offset = 0, index = 0; offset < stream.size(); offset += options.chunk_size, ++index) {
    std::string chunk = stream.substr(offset, options.chunk_size);
    // The digest and size have to be taken here, before the chunk's bytes are moved away below.
    meta.chunks.push_back({static_cast<uint32_t>(index), prefix + chunk_file_name(index),
                           sha256_hex(chunk), chunk.size()});
    pack.chunks.push_back(std::move(chunk));
  }
  return pack;
}

Result<PackFileList> collect_pack_files(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return fail("not a directory: " + dir.string());
  std::vector<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_regular_file()) paths.push_back(fs::relative(it->path(), dir).generic_string());
  }
  // An error also ends the loop, so this test tells a walk that broke off from one that finished.
  if (ec) return fail("read " + dir.string() + ": " + ec.message());
  // Directory order is unspecified, and the order of files decides their offsets and the chunks'
  // contents; sorting makes the same files give the same pack.
  std::sort(paths.begin(), paths.end());
  PackFileList files;
  for (const auto& path : paths) {
    std::ifstream in(dir / path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) return fail("read " + (dir / path).string() + " failed");
    files.emplace_back(path, std::move(bytes));
  }
  return files;
}

std::vector<std::string> pack_file_warnings(const PackFileList& files) {
  std::vector<std::string> warnings;
  for (const auto& [path, bytes] : files) {
    if (path.ends_with(".json") && bytes.starts_with("\xEF\xBB\xBF"))
      warnings.push_back(path + " starts with a UTF-8 byte-order mark; save it without one");
  }
  return warnings;
}

Result<void> write_installed_pack(const BuiltPack& pack, const fs::path& pack_dir) {
  std::error_code ec;
  // Made up front, so that a pack without chunks still gets its chunks directory.
  fs::create_directories(pack_dir / "chunks", ec);
  if (ec) return fail("create " + pack_dir.string() + ": " + ec.message());
  for (size_t i = 0; i < pack.chunks.size(); ++i) {
    TRY_RESULT(write_file(pack_dir / "chunks" / chunk_file_name(i), pack.chunks[i]));
  }
  return write_file(pack_dir / "meta.seal", serialize_sealed_pack_meta(pack.meta));
}

nlohmann::ordered_json cloud_manifest_json(const BuiltPack& pack,
                                           const std::vector<std::string>& cdn_base_urls,
                                           const nlohmann::ordered_json& update_diff) {
  // The manifest is the metadata file's record without the tier, plus the
  // download bases and the update notes.
  auto out = nlohmann::ordered_json::parse(serialize_sealed_pack_meta(pack.meta));
  out.erase("tier");
  out["cdn_base_urls"] = cdn_base_urls;
  // With the default argument the key is still present, holding null.
  out["update_diff"] = update_diff;
  return out;
}

Result<void> write_server_pack(const BuiltPack& pack, const fs::path& out_dir,
                               const std::vector<std::string>& cdn_base_urls,
                               const nlohmann::ordered_json& update_diff) {
  for (size_t i = 0; i < pack.chunks.size(); ++i) {
    const std::string& key = pack.meta.chunks[i].r2_key;
    // The key may start with a prefix the caller chose. Joining a path that begins with "/" would
    // discard out_dir, and ".." could climb out of it; any key containing two dots in a row is
    // refused, even "a..b".
    if (key.find("..") != std::string::npos || key.empty() || key.front() == '/')
      return fail("bad chunk key: " + key);
    TRY_RESULT(write_file(out_dir / key, pack.chunks[i]));
  }
  return write_file(out_dir / "manifest.json",
                    cloud_manifest_json(pack, cdn_base_urls, update_diff).dump(2));
}
