/*
 * Runs the locale pack installer against the loopback API and content servers and checks what it
 * returns, what it leaves on disk and which requests it made. A fixture test builds a pack, serves
 * its chunks and a manifest, either good or damaged in one respect, and then calls
 * world.install(). The outcome is read from the result or its error text, the `active` file, the
 * install directories beside it and the servers' hit counters. Answers must be served before the
 * install that reads them, and serving a path again replaces its earlier answer. The last test
 * checks the path splitter by itself.
 */
#include "packs/locale_pack_installer.h"

#include <gtest/gtest.h>

#include <functional>

#include "bank/gzip_entry.h"
#include "base/sha256.h"
#include "locale_pack_fixture.h"

namespace {

class LocalePackInstaller : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the data directory, the servers and their hit
  // counters start empty. The world also sets process-wide environment variables, so two of these
  // tests must not run at once in one process.
  LocalePackWorld world;

  // Nothing of a refused install is left behind, and the content server
  // saw no request when `no_content_requests`.
  void expect_nothing_installed(bool no_content_requests) {
    // install_dirs() swallows the error of a root that does not exist, so this holds whether the
    // installer created the root and cleaned it up or stopped before making it.
    EXPECT_TRUE(world.install_dirs().empty());
    EXPECT_FALSE(std::filesystem::exists(world.root() / "active"));
    // The counter covers the whole test, not just the last install. Pass true while no earlier
    // step has reached the content server, and false once a manifest or a chunk was fetched from
    // it.
    if (no_content_requests) EXPECT_EQ(world.content.total_hits(), 0);
  }
};

// The plain good path: the version asked for equals the manifest's version, and `active` ends up
// naming the one install directory.
TEST_F(LocalePackInstaller, InstallsVerifiesAndActivates) {
  const BuiltPack pack = world.build("1");
  world.publish(pack);
  auto installed = world.install("1");
  ASSERT_TRUE(installed.ok()) << installed.error();
  const auto& p = **installed;
  EXPECT_EQ(p.version, "1");
  EXPECT_EQ(p.tier, "full");
  EXPECT_EQ(p.locale, std::optional<std::string>("vi"));
  // The default pack holds the overlay, the companion textbooks and a cover image.
  EXPECT_EQ(p.files->size(), 3u);

  const std::string active = world.active();
  EXPECT_EQ(active.size(), 36u);  // the UUID, no line end
  // `active` holds just the directory name, so readers find the chunks by joining root, that name
  // and "chunks".
  EXPECT_EQ(p.chunks_dir, world.root() / active / "chunks");
  EXPECT_EQ(world.install_dirs(), std::set<std::string>{active});
  // The small test pack fits into one chunk, so a single request is expected.
  EXPECT_EQ(world.chunk_hits(pack), 1);
  // The API request went to the locale path; chunks to the content origin.
  EXPECT_EQ(world.api.hits(world.answer_path()), 1);
}

TEST_F(LocalePackInstaller, ChunksFollowTheFixedChunkSize) {
  // One byte over a chunk: two chunks of 8 MiB and of 1 byte.
  PackFileList files = world.files("1", false);
  // The filler's size is computed from the sizes of the other files, because gzip output lengths
  // are not fixed. With 300 bytes used, for example, the filler is 8 MiB + 1 - 300 bytes and the
  // total is still one byte over a chunk.
  uint64_t used = 0;
  for (const auto& f : files) used += f.second.size();
  files.emplace_back("filler.bin", patterned_bytes(LOCALE_PACK_CHUNK_SIZE + 1 - used));
  const BuiltPack pack = world.build("1", files);
  // These three check the setup: without exactly two chunks the install below would not exercise
  // the boundary.
  ASSERT_EQ(pack.meta.total_bytes, LOCALE_PACK_CHUNK_SIZE + 1);
  ASSERT_EQ(pack.chunks.size(), 2u);
  ASSERT_EQ(pack.chunks[1].size(), 1u);
  world.publish(pack);
  // Without a wanted version the installer takes the version the manifest names.
  auto installed = world.install();
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_EQ(world.chunk_hits(pack), 2);
}

// Each case changes one thing in a valid manifest, so the refusal can be traced to that change.
// The chunks are served although nobody should ask for them: a missing chunk then cannot be the
// reason for a failure, and an early download would show in the counter.
TEST_F(LocalePackInstaller, RefusesBadManifestsBeforeAnyDownload) {
  const BuiltPack pack = world.build("1");
  world.serve_chunks(pack);
  using Edit = std::function<void(nlohmann::json&)>;
  struct Case {
    const char* name;
    Edit edit;
    std::string text;  // empty: any failure
  };
  // The first text covers identity, version, sizes and the chunk list, the second the file list.
  // Cases with an empty text fail while the JSON is being read, where the wording is not pinned
  // down.
  const std::string manifest_text = "Invalid locale pack manifest";
  const std::string index_text = "Invalid locale pack file index";
  // File 0 is the overlay and file 2 the cover image. The cover is last in the pack, so one more
  // byte of length runs past the end. Repeating chunk 0 gives two chunks for a total that needs
  // one, and taking a byte off its size makes it disagree with the total. The manifest already
  // carries cdn_base_urls, so adding even an empty cdnBaseUrls is enough for the last case.
  const Case cases[] = {
      {"other exam", [](nlohmann::json& m) { m["exam_id"] = "jft-basic"; }, manifest_text},
      {"other locale", [](nlohmann::json& m) { m["locale"] = "th"; }, manifest_text},
      {"unsafe version", [](nlohmann::json& m) { m["version"] = ".."; }, manifest_text},
      {"version with a slash", [](nlohmann::json& m) { m["version"] = "1/2"; }, manifest_text},
      {"other chunk size", [](nlohmann::json& m) { m["chunk_size"] = 1024; }, manifest_text},
      {"total 0", [](nlohmann::json& m) { m["total_bytes"] = 0; }, manifest_text},
      {"total over 128 MiB", [](nlohmann::json& m) { m["total_bytes"] = LOCALE_PACK_MAX_BYTES + 1; }, manifest_text},
      {"chunk count", [](nlohmann::json& m) { m["chunks"].push_back(m["chunks"][0]); }, manifest_text},
      {"chunk index", [](nlohmann::json& m) { m["chunks"][0]["index"] = 1; }, manifest_text},
      {"chunk bytes", [](nlohmann::json& m) { m["chunks"][0]["bytes"] = m["chunks"][0]["bytes"].get<int>() - 1; }, manifest_text},
      {"upper-case chunk digest", [](nlohmann::json& m) {
         // Writing a fixed letter guarantees an upper-case character even if the digest begins
         // with a digit. The value may be wrong as well, but the expected text and the lack of
         // chunk requests show that the form is what gets refused.
         std::string d = m["chunks"][0]["sha256"];
         d[0] = 'A';
         m["chunks"][0]["sha256"] = d;
       }, manifest_text},
      {"key with //", [](nlohmann::json& m) { m["chunks"][0]["r2_key"] = "a//00000.chk"; }, manifest_text},
      {"key with leading /", [](nlohmann::json& m) { m["chunks"][0]["r2_key"] = "/a/00000.chk"; }, manifest_text},
      {"key with ..", [](nlohmann::json& m) { m["chunks"][0]["r2_key"] = "a/../00000.chk"; }, manifest_text},
      {"same path twice", [](nlohmann::json& m) { m["files"].push_back(m["files"][0]); }, index_text},
      {"zero-length file", [](nlohmann::json& m) { m["files"][2]["length"] = 0; }, index_text},
      {"file past the end", [](nlohmann::json& m) { m["files"][2]["length"] = m["files"][2]["length"].get<int>() + 1; }, index_text},
      {"no overlay", [](nlohmann::json& m) { m["files"].erase(0); }, index_text},
      {"unsafe file path", [](nlohmann::json& m) { m["files"][2]["path"] = "../cover.png"; }, index_text},
      {"upper-case file digest", [](nlohmann::json& m) {
         std::string d = m["files"][2]["sha256"];
         d[1] = 'F';
         m["files"][2]["sha256"] = d;
       }, index_text},
      {"missing field", [](nlohmann::json& m) { m.erase("total_bytes"); }, ""},
      {"wrong type", [](nlohmann::json& m) { m["chunks"] = "none"; }, ""},
      {"both spellings of the bases", [](nlohmann::json& m) { m["cdnBaseUrls"] = nlohmann::json::array(); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manifest for each case keeps the edits from piling up.
    nlohmann::json m = world.manifest(pack);
    c.edit(m);
    world.serve_answer(m);
    auto installed = world.install();
    ASSERT_FALSE(installed.ok());
    if (!c.text.empty()) EXPECT_EQ(installed.error(), c.text);
    expect_nothing_installed(true);
  }
}

// Covers answers that fail as a whole rather than in one field, and then a sound manifest whose
// version is not the one the caller wanted.
TEST_F(LocalePackInstaller, RefusesUntrustworthyAnswers) {
  const BuiltPack pack = world.build("1");
  world.serve_chunks(pack);
  struct Case {
    const char* name;
    Reply reply;
    std::string text;
  };
  std::string duplicate = world.manifest(pack).dump();
  // Position 1 is just after the opening brace, so the text starts with a second "version" key. It
  // has to be done on the text because a json object cannot hold the same key twice.
  duplicate.insert(1, R"("version":"9",)");
  std::vector<Case> cases;
  cases.push_back({"duplicate key", Reply::json(duplicate), ""});
  cases.push_back({"not JSON", Reply::json("{"), ""});
  // One byte over the limit. Spaces alone are not JSON either, so the expected text shows that the
  // size is checked before parsing.
  cases.push_back({"too long", Reply::json(std::string(LOCALE_MANIFEST_MAX_BYTES + 1, ' ')),
                   "Download exceeds size limit"});
  cases.push_back({"status 404", Reply::code(404),
                   "HTTP status client error (404 Not Found) for url (" +
                       world.api.url(world.answer_path()) + ")"});
  // The cases are not const because each reply is moved into the server.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.api.serve(world.answer_path(), std::move(c.reply));
    auto installed = world.install();
    ASSERT_FALSE(installed.ok());
    if (!c.text.empty()) EXPECT_EQ(installed.error(), c.text);
    expect_nothing_installed(true);
  }
  world.serve_answer(world.manifest(pack));
  // The served manifest says version 1. Asking for 2 is refused before any chunk is fetched.
  auto installed = world.install("2");
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), "Locale catalog and manifest versions differ");
  expect_nothing_installed(true);
}

// The API may answer with the address of a manifest instead of the manifest itself. That address
// must match the content origin in scheme, host and port and carry no user info, both as given and
// after redirects.
TEST_F(LocalePackInstaller, ManifestAddressesMustBeOnTheContentServer) {
  const BuiltPack pack = world.build("1");
  world.serve_chunks(pack);
  // This manifest is valid, and the last install below succeeds with it, so the refusals before
  // that are due to the address alone.
  world.content.serve("/m.json", Reply::json(world.manifest(pack).dump()));
  const std::string port = std::to_string(world.content.port());
  const std::string refused = "Unexpected locale asset origin";
  for (const std::string address :
       {"http://127.0.0.1:" + port + "/m.json",           // plain http
        "https://localhost:" + port + "/m.json",          // another host name, same server
        "https://user@127.0.0.1:" + port + "/m.json",     // user info
        "https://user:pw@127.0.0.1:" + port + "/m.json"}) {
    SCOPED_TRACE(address);
    world.serve_answer({{"manifest_url", address}});
    auto installed = world.install();
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error(), refused);
    expect_nothing_installed(true);
  }

  // Redirected to another host after the request: refused, nothing read.
  world.content.serve("/moved.json", Reply::redirect("https://localhost:" + port + "/m.json"));
  // The first address is acceptable, so this request does reach the content server and the final
  // check passes false. The address is spelled manifestUrl here and manifest_url in the other
  // answers; both are read.
  world.serve_answer({{"manifestUrl", world.content.url("/moved.json")}});
  auto installed = world.install();
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), refused);
  EXPECT_EQ(world.chunk_hits(pack), 0);
  expect_nothing_installed(false);

  world.serve_answer({{"manifest_url", world.content.url("/m.json")}});
  installed = world.install();
  ASSERT_TRUE(installed.ok()) << installed.error();
}

TEST_F(LocalePackInstaller, TheAnswersBasesReplaceTheManifests) {
  const BuiltPack pack = world.build("1");
  world.serve_chunks(pack, "/mirror");
  // The inner manifest lists a base under the other spelling; the answer's
  // bases win, and the result does not name its bases twice.
  nlohmann::json inner = world.manifest(pack);
  // The built manifest already has cdn_base_urls. Leaving it in would give the manifest both
  // spellings, which is refused.
  inner.erase("cdn_base_urls");
  inner["cdnBaseUrls"] = {world.content.url("/nowhere")};
  world.serve_answer({{"manifest", inner}, {"cdn_base_urls", {world.content.url("/mirror/")}}});
  auto installed = world.install();
  ASSERT_TRUE(installed.ok()) << installed.error();
  // One request in all: /nowhere was not tried, and the trailing slash of "/mirror/" did not
  // produce a different path from the one the chunks are served at.
  EXPECT_EQ(world.content.total_hits(), 1);

  // A base on another host fails each chunk before any request.
  const std::string other = "https://localhost:" + std::to_string(world.content.port()) + "/mirror";
  // localhost reaches the same server, but the origin is compared by name, so it counts as another
  // host.
  world.serve_answer({{"manifest", inner}, {"cdnBaseUrls", {other}}});
  const std::string before = world.active();
  installed = world.install();
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), "Unexpected locale asset origin");
  // Still the one request of the first install, and the checks below show that the failed attempt
  // changed neither `active` nor the directories.
  EXPECT_EQ(world.content.total_hits(), 1);
  EXPECT_EQ(world.active(), before);
  EXPECT_EQ(world.install_dirs(), std::set<std::string>{before});
}

TEST_F(LocalePackInstaller, TriesTheBasesInOrder) {
  const BuiltPack pack = world.build("1");
  world.serve_chunks(pack, "/second");
  const std::vector<std::string> bases = {world.content.url("/first"), world.content.url("/second")};
  world.serve_answer(world.manifest(pack, bases));
  auto installed = world.install();
  ASSERT_TRUE(installed.ok()) << installed.error();  // the first base answered 404

  const std::string key = pack.meta.chunks[0].r2_key;
  // The version is already installed, yet install() downloads again, which is what lets the same
  // world test further faults.
  world.content.serve("/second/" + key, Reply::code(500));
  installed = world.install();
  ASSERT_FALSE(installed.ok());
  // Both bases fail now. The error reported is that of the last one tried, not the 404 of the
  // first.
  EXPECT_EQ(installed.error(), "HTTP status server error (500 Internal Server Error) for url (" +
                                   world.content.url("/second/" + key) + ")");

  // The status is fine but the body is wrong, so the chunk check has to catch it.
  world.content.serve("/second/" + key, Reply::bytes(pack.chunks[0]).with_fault(Fault::WrongBytes));
  installed = world.install();
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), "Locale chunk SHA-256 or length mismatch");
  EXPECT_EQ(world.install_dirs().size(), 1u);  // only the first, good install
}

// These packs are intact as far as digests go; what is wrong is the JSON inside. The checks
// therefore run after the download and before the switch of `active`.
TEST_F(LocalePackInstaller, ChecksEveryFileAndTheLocaleJson) {
  struct Case {
    const char* name;
    std::string overlay;      // JSON text, gzipped into the pack
    std::string companion;    // empty: none
    std::string text;         // empty: any failure
  };
  const std::string exam = world.exam_id;
  const auto overlay = [&](const std::string& schema, const std::string& id, const std::string& loc,
                           const std::string& questions) {
    // The arguments are pasted in as raw JSON, so strings bring their own quotes. That lets a case
    // tell 1, 1.0 and "1" apart, of which just the integer 1 is accepted.
    return R"({"schemaVersion":)" + schema + R"(,"examId":)" + id + R"(,"locale":)" + loc +
           R"(,"questions":)" + questions + "}";
  };
  const std::string good = overlay("1", "\"" + exam + "\"", "\"vi\"", "{}");
  const std::string schema = "Unsupported locale JSON schema";
  const std::string identity = "Locale JSON identity mismatch";
  const Case cases[] = {
      {"schema 2", overlay("2", "\"" + exam + "\"", "\"vi\"", "{}"), "", schema},
      {"schema 1.0", overlay("1.0", "\"" + exam + "\"", "\"vi\"", "{}"), "", schema},
      {"schema as text", overlay("\"1\"", "\"" + exam + "\"", "\"vi\"", "{}"), "", schema},
      {"no schema", R"({"examId":")" + exam + R"(","locale":"vi","questions":{}})", "", schema},
      {"other exam", overlay("1", "\"jft-basic\"", "\"vi\"", "{}"), "", identity},
      {"other locale", overlay("1", "\"" + exam + "\"", "\"th\"", "{}"), "", identity},
      {"questions as a list", overlay("1", "\"" + exam + "\"", "\"vi\"", "[]"), "", identity},
      {"duplicate key", overlay("1", "\"" + exam + "\"", "\"vi\"", R"({"a":1,"a":2})"), "", ""},
      {"companion without books", good, R"({"schemaVersion":1})", "Invalid companion textbook data"},
      {"companion schema 2", good, R"({"schemaVersion":2,"books":[]})", schema},
  };
  // A current install exists; a refused one must leave it current.
  world.publish(world.build("1"));
  ASSERT_TRUE(world.install().ok());
  const std::string current = world.active();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackFileList files{{"overlay.json.gz", gzip_text(c.overlay)}};
    if (!c.companion.empty()) files.emplace_back("companion-textbooks.json.gz", gzip_text(c.companion));
    // Version 2 replaces version 1 on the servers, while the installed version 1 stays on disk as
    // the state to preserve.
    const BuiltPack pack = world.build("2", files);
    world.publish(pack);
    auto installed = world.install();
    ASSERT_FALSE(installed.ok());
    if (!c.text.empty()) EXPECT_EQ(installed.error(), c.text);
    EXPECT_EQ(world.active(), current);
    // The directory of the refused install must be gone, not merely unused.
    EXPECT_EQ(world.install_dirs(), std::set<std::string>{current});
  }
}

TEST_F(LocalePackInstaller, RefusesAFileWhoseDigestIsWrong) {
  const BuiltPack pack = world.build("1");
  world.serve_chunks(pack);
  nlohmann::json m = world.manifest(pack);
  // A well-formed digest of other data passes the manifest checks, and the chunk still matches its
  // own digest. The mismatch shows up when the file itself is hashed, after the download, hence
  // false below.
  m["files"][2]["sha256"] = sha256_hex("something else");
  world.serve_answer(m);
  auto installed = world.install();
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), "Locale file SHA-256 mismatch");
  expect_nothing_installed(false);
}

TEST_F(LocalePackInstaller, RefusesAGzipBomb) {
  // 128 MiB + 1 of zeros compresses to a few hundred kilobytes.
  const std::string bomb = gzip_text(std::string(LOCALE_JSON_MAX_BYTES + 1, '\0'));
  // The compressed pack is far below the pack size limit and its manifest is truthful, so the
  // limit on unpacked JSON is what stops it.
  world.publish(world.build("1", {{"overlay.json.gz", bomb}}));
  auto installed = world.install();
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), "Locale JSON exceeds size limit");
  expect_nothing_installed(false);
}

// A safe path is relative and its parts are separated by single slashes.
TEST(LocalePackPaths, SplitSafePath) {
  for (const char* good : {"a", "a/b.chk", "crop/vi/1/00000.chk"}) {
    EXPECT_TRUE(split_safe_path(good)) << good;
  }
  // A leading, trailing or doubled slash leaves an empty part, which is refused like "." and "..".
  // A backslash is refused even inside a name.
  for (const char* bad : {"", "/a", "a/", "a//b", "..", "a/../b", "./a", "a\\b"}) {
    EXPECT_FALSE(split_safe_path(bad)) << bad;
  }
}

}  // namespace
