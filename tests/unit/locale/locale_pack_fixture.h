// A locale-pack world for the installer and selection tests: the crop exam
// pack mounted (or not), Vietnamese locale packs built with the pack
// builder, their chunks on the content server and their manifests and the
// catalogue on the API server.
#pragma once

#include <zlib.h>

#include <set>
#include <string>
#include <vector>

#include "locale_fixture.h"
#include "pack_builder.h"
#include "pack_fixtures.h"
#include "packs/locale_pack_installer.h"

// Gzip of the text (a real gzip stream, as the server's packs carry).
inline std::string gzip_text(std::string_view text) {
  z_stream zs{};
  if (deflateInit2(&zs, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::string out(deflateBound(&zs, text.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  if (deflate(&zs, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

struct LocalePackWorld : LocaleWorld {
  const std::string category = "crop";
  const std::string exam_id = "ssw1-agriculture-crop";
  const std::string locale = "vi";

  std::string overlay_text(const std::string& version = "1") const {
    return R"({"schemaVersion":1,"examId":")" + exam_id + R"(","locale":")" + locale +
           R"(","questions":{"q1":{"hash":"0000abcd","text":"v)" + version + R"("}}})";
  }
  PackFileList files(const std::string& version = "1", bool companion = true) const {
    PackFileList list{{"overlay.json.gz", gzip_text(overlay_text(version))}};
    if (companion) {
      list.emplace_back("companion-textbooks.json.gz", gzip_text(R"({"schemaVersion":1,"books":[]})"));
    }
    list.emplace_back("images/cover.png", "png bytes " + version);
    return list;
  }
  BuiltPack build(const std::string& version = "1", const PackFileList& list = {}) const {
    PackBuildOptions options{.exam_id = exam_id, .locale = locale, .version = version,
                             .chunk_size = LOCALE_PACK_CHUNK_SIZE};
    return build_pack(list.empty() ? files(version) : list, options).value();
  }

  void mount_exam_pack(const std::string& tier = "full") {
    PackBuildOptions options{.exam_id = exam_id, .tier = tier, .version = "5", .chunk_size = 1024};
    auto pack = install_test_pack(dir / ("exam-" + tier), {{"bundle.json", "{}"}}, options);
    mount_pack(*runtime->registry, pack);
  }

  std::string answer_path() const {
    return "/v1/packages/" + exam_id + "/locales/" + locale + "/manifest";
  }
  // The manifest as the API server would answer it; bases default to none.
  nlohmann::json manifest(const BuiltPack& pack, const std::vector<std::string>& bases = {}) const {
    return nlohmann::json::parse(cloud_manifest_json(pack, bases).dump());
  }
  // The chunks on the content server at "/" + key (the default base).
  void serve_chunks(const BuiltPack& pack, const std::string& prefix = "") {
    for (size_t i = 0; i < pack.chunks.size(); ++i) {
      content.serve(prefix + "/" + pack.meta.chunks[i].r2_key, Reply::bytes(pack.chunks[i]));
    }
  }
  void serve_answer(const nlohmann::json& answer) { api.serve(answer_path(), Reply::json(answer.dump())); }
  // Publishes the pack: chunks, manifest, and (optionally) a catalogue entry.
  void publish(const BuiltPack& pack, bool in_catalog = true) {
    serve_chunks(pack);
    serve_answer(manifest(pack));
    if (in_catalog) serve_catalog(pack.meta.version);
  }
  void serve_catalog(const std::string& version) {
    nlohmann::json catalog = {{"items", {{{"examId", exam_id}, {"locale", locale}, {"version", version}}}}};
    api.serve("/v1/locales/catalog", Reply::json(catalog.dump()));
  }
  int chunk_hits(const BuiltPack& pack) const {
    int total = 0;
    for (const auto& chunk : pack.meta.chunks) total += content.hits("/" + chunk.r2_key);
    return total;
  }

  std::filesystem::path root() const { return locale_pack_root(dir.path(), exam_id, locale, "full"); }
  // Names of the install directories under the root.
  std::set<std::string> install_dirs() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root(), ec)) {
      if (e.is_directory()) names.insert(e.path().filename().string());
    }
    return names;
  }
  std::string active() const { return TestDir::read(root() / "active"); }

  Result<std::shared_ptr<const MountedPack>> install(
      const std::optional<std::string>& wanted = std::nullopt) {
    return install_locale_pack(*runtime, exam_id, locale, "full", root(), wanted);
  }
};
