/*
 * Drives textbook audio requests through the bank request handler against a loopback content
 * server and a temporary cache directory. A request that qualifies is answered from a mounted pack
 * or from the cache if possible; otherwise the file is downloaded, checked for size, coding and
 * kind, stored and then served, with range support. The tests compare the response, the file on
 * disk and the server's hit count, since a correct status alone does not show where the bytes came
 * from. Time for remembered failures comes from a clock the fixture moves by hand.
 */
#include "bank/textbook_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "bank/bank_request.h"
#include "loopback_server.h"
#include "pack_fixtures.h"
#include "test_dir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The remote path uses agri even for requests made under crop or livestock, because the three
// banks share one source.
const char* const AGRI_TRACK = "/public-assets/textbook-audio/agri/textbooks/audio/T01-01.m4a";

// Tracks as far as the cache looks: the first bytes of their kind, then
// `size` bytes in all.
std::string mp3(size_t size, char filler = 'a') {
  // The explicit length of 10 is needed because the tag holds NUL bytes, at which a plain C string
  // would end. The size counts the tag: mp3(12) is 10 tag bytes and 2 filler bytes, and sizes
  // below 10 still give the whole tag.
  std::string track("ID3\x04\0\0\0\0\0\0", 10);
  track.resize(std::max(size, track.size()), filler);
  return track;
}
// The literal is in two parts because "\x18" directly followed by the "f" of "ftyp" would be read
// as one longer hex escape. The header takes 4 + 8 = 12 bytes, which callers subtract when they
// need an exact total.
std::string m4a(std::string body) { return std::string("\0\0\0\x18" "ftypM4A ", 12) + body; }

}  // namespace

// A registry whose public-asset directory does not exist yet and whose
// content server is a loopback server; the clock is ours.
class TextbookAudioTest : public testing::Test {
 protected:
  void SetUp() override {
    assets = tmp / "data/public-assets";
    set_public_assets_dir(*registry, assets);
    registry->audio.content_origin = server.origin();
    // Reads the member at each call, so a test moves the registry's time by changing now.
    registry->audio.now = [this] { return now; };
    // A 32 MiB track may take longer than the 30 s of a real download on a
    // loaded machine or under a sanitizer; no test here is about that time.
    registry->audio.download_timeout = std::chrono::minutes(10);
  }

  // Goes through the full request handler, so bank lookup, decoding of the path, caching and
  // ranges are all exercised together. Without a range the whole file is asked for.
  BankResponse get(const std::string& path, std::optional<std::string> range = {}) {
    return handle_bank_request(*registry, BankRequest{"GET", path, std::move(range)});
  }

  // Maps a source and path to the place of the stored file; it only builds the path and creates
  // nothing.
  fs::path cached(const std::string& relative) const { return assets / "textbook-audio" / relative; }

  TestDir tmp;
  fs::path assets;
  LoopbackServer server;
  // Declared after the server and the temporary directory, so the fixture lets go of the registry
  // before either of them is destroyed.
  std::shared_ptr<BankRegistry> registry = new_bank_registry();
  std::chrono::steady_clock::time_point now{};
};

TEST_F(TextbookAudioTest, QualifiesOnlyTheTwoTextbooks) {
  struct Case {
    const char* bank;
    const char* path;
    const char* source;  // nullptr: declined
    bool manifest;
  };
  // The file extension is matched in any letter case (".MP3", ".M4A"), but the directory is not:
  // "Irodori-audio" is declined. Each source also has its own kind of track, so an .m4a under
  // irodori-audio does not qualify. The source is the cache owner, which is why crop and livestock
  // give agri.
  const Case cases[] = {
      {"jft-basic", "irodori-audio/manifest.json", "jft-basic", true},
      {"jft-basic", "irodori-audio/L01/01.MP3", "jft-basic", false},
      {"jft-basic", "irodori-audio/01.m4a", nullptr, false},
      {"jft-basic", "Irodori-audio/01.mp3", nullptr, false},
      {"jft-basic", "textbooks/audio/T01.mp3", nullptr, false},
      {"agri", "textbooks/agri-listening-manifest.json", "agri", true},
      {"crop", "textbooks/audio/T01-01.M4A", "agri", false},
      {"livestock", "textbooks/audio/T02-01.mp3", "agri", false},
      {"livestock", "textbooks/audio/T02-01.wav", nullptr, false},
      {"kaigo", "textbooks/audio/T01.mp3", nullptr, false},
      {"hotel", "irodori-audio/01.mp3", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bank) + " " + c.path);
    auto q = qualify_textbook_audio(c.bank, c.path);
    // An ASSERT, because the fields below may be read only when a value is present.
    ASSERT_EQ(q.has_value(), c.source != nullptr);
    if (q) {
      EXPECT_EQ(q->source, c.source);
      EXPECT_EQ(q->manifest, c.manifest);
    }
  }
}

TEST_F(TextbookAudioTest, TenParallelRangeRequestsCauseOneDownload) {
  // The 12 header bytes are taken off the body so that the track is exactly 100000 bytes, the
  // total expected in Content-Range below.
  const std::string track = m4a(patterned_bytes(100000 - 12, 3));
  const std::pair<std::string, std::string> key{"agri", "textbooks/audio/T01-01.m4a"};
  // The server holds its answer until all ten requests wait on the file's
  // download lock (each holds a share of it besides the table's own).
  server.serve(AGRI_TRACK, [&](const SeenRequest&) {
    // Bounded to 5000 sleeps of 1 ms, so if the count is not reached the server answers anyway and
    // the test fails on its checks instead of hanging.
    for (int i = 0; i < 5000; ++i) {
      {
        // The lock's block ends before the sleep; holding it while sleeping would keep the
        // requests from entering the very table being watched.
        std::lock_guard lock(registry->download_locks_lock);
        auto it = registry->download_locks.find(key);
        // Ten requests and the table itself make 11 owners of the lock object.
        if (it != registry->download_locks.end() && it->second.use_count() == 11) break;
      }
      std::this_thread::sleep_for(1ms);
    }
    return Reply::bytes(track, "audio/mp4");
  });
  // Sized before the threads start, so each thread writes its own element and the vector does not
  // reallocate under them.
  std::vector<BankResponse> answers(10);
  std::vector<std::thread> threads;
  for (int i = 0; i < 10; ++i) {
    threads.emplace_back([&, i] {
      // Each request asks for 10 bytes of its own: i = 3 gives bytes=3000-3009, which is compared
      // below with track.substr(3000, 10).
      const std::string range = "bytes=" + std::to_string(i * 1000) + "-" + std::to_string(i * 1000 + 9);
      // crop and livestock share the agriculture cache.
      answers[i] = get(i % 2 ? "/zv-banks/crop/textbooks/audio/T01-01.m4a"
                             : "/zv-banks/livestock/textbooks/audio/T01-01.m4a",
                       range);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(server.hits(AGRI_TRACK), 1);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(answers[i].status, 206);
    EXPECT_EQ(answers[i].content_type, "audio/mp4");
    EXPECT_EQ(answers[i].body, track.substr(static_cast<size_t>(i) * 1000, 10));
    EXPECT_EQ(answers[i].content_range,
              "bytes " + std::to_string(i * 1000) + "-" + std::to_string(i * 1000 + 9) + "/100000");
  }
  EXPECT_EQ(TestDir::read(cached("agri/textbooks/audio/T01-01.m4a")), track);
  // Only the stored file is left: no temporary file, no lock entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(cached("agri/textbooks/audio")), fs::directory_iterator()), 1);
  // The entry has to go once the last request is done, or the table would grow with each file
  // asked for.
  EXPECT_TRUE(registry->download_locks.empty());
  // Later requests are served from disk.
  EXPECT_EQ(get("/zv-banks/agri/textbooks/audio/T01-01.m4a").body, track);
  EXPECT_EQ(server.hits(AGRI_TRACK), 1);
}

TEST_F(TextbookAudioTest, RefusesBodiesOfTheWrongSizeAndStoresNothing) {
  // The limit is inclusive: a body of exactly cap bytes is stored, and one byte more is refused.
  const uint64_t cap = TEXTBOOK_AUDIO_MAX_BYTES;
  struct Case {
    const char* name;
    Reply reply;
    int status;
  };
  std::vector<Case> cases;
  cases.push_back({"empty body", Reply::bytes(""), 404});
  cases.push_back({"one byte over, announced", Reply::bytes(mp3(cap + 1)), 404});
  // Without a Content-Length the excess cannot be known from the headers, so the limit has to be
  // applied to the bytes as they arrive.
  cases.push_back({"over, chunked", Reply::bytes(mp3(cap + 4096)).with_fault(Fault::NoContentLength), 404});
  cases.push_back({"server error", Reply::code(500, "down"), 404});
  // Kept for good, so it must be whole: 7,398 of 14,796 bytes is refused.
  Reply longer = Reply::bytes(mp3(14796));
  longer.announced_length = 7398;
  cases.push_back({"longer than announced", longer, 404});
  // The opposite mismatch: 14,796 bytes are announced and the connection ends after 7,398. The
  // part received starts with a valid tag, so only the length gives it away.
  Reply shorter = Reply::bytes(mp3(14796)).with_fault(Fault::Truncate);
  shorter.truncate_at = 7398;
  cases.push_back({"shorter than announced", shorter, 404});
  cases.push_back({"exactly the cap", Reply::bytes(mp3(cap)), 200});
  int n = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new name for each case, since a stored file or a remembered failure from an earlier case
    // would otherwise answer without reaching the server.
    const std::string name = "T" + std::to_string(++n) + ".mp3";
    server.serve("/public-assets/textbook-audio/agri/textbooks/audio/" + name, std::move(c.reply));
    auto r = get("/zv-banks/agri/textbooks/audio/" + name);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 404) {
      EXPECT_EQ(r.body, "not found");
      EXPECT_FALSE(fs::exists(cached("agri/textbooks/audio/" + name)));
    } else {
      EXPECT_EQ(fs::file_size(cached("agri/textbooks/audio/" + name)), cap);
    }
  }
}

TEST_F(TextbookAudioTest, RedirectsLeavingTheContentServerOrHttpsAreRefused) {
  // The content server is https on 127.0.0.1 as far as the origin check is
  // concerned; the loopback server below answers the first hop in its place.
  ::setenv("ZORVIK_CONTENT_ORIGIN", ("https://127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
  server.serve("/elsewhere/T.mp3", Reply::bytes("not ours"));
  const std::string port = std::to_string(server.port());
  struct Case {
    const char* name;
    std::string location;
    int status = 302;
  };
  // The relative location resolves against the loopback server's plain http address, so it counts
  // as leaving https just like the absolute http one.
  const Case cases[] = {
      {"plain http on the same host", "http://127.0.0.1:" + port + "/elsewhere/T.mp3"},
      {"another host", "http://localhost:" + port + "/elsewhere/T.mp3"},
      {"relative, so plain http again", "/elsewhere/T.mp3"},
      // Not a redirect that is followed: an answer, and no track.
      {"305 to another host", "http://localhost:" + port + "/elsewhere/T.mp3", 305},
      {"304 to the same server", "/elsewhere/T.mp3", 304},
  };
  int n = 0;
  // The checks in this loop are EXPECTs: an ASSERT would return early and leave the environment
  // variable set for the tests that follow in this process.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "R" + std::to_string(++n) + ".mp3";
    server.serve("/public-assets/textbook-audio/agri/textbooks/audio/" + name,
                 Reply::redirect(c.location, c.status));
    auto r = get("/zv-banks/agri/textbooks/audio/" + name);
    EXPECT_EQ(r.status, 404);
    EXPECT_FALSE(fs::exists(cached("agri/textbooks/audio/" + name)));
  }
  ::unsetenv("ZORVIK_CONTENT_ORIGIN");
  // The 404s alone would not prove the point, because "not ours" is no track and would be refused
  // even after a followed redirect. Zero hits show that the target was not requested.
  EXPECT_EQ(server.hits("/elsewhere/T.mp3"), 0);
  // Failed downloads leave no directories behind.
  EXPECT_FALSE(fs::exists(cached("agri")));
}

TEST_F(TextbookAudioTest, ManifestsMustBeJson) {
  server.serve("/public-assets/textbook-audio/jft-basic/irodori-audio/manifest.json", Reply::bytes("not json"));
  server.serve("/public-assets/textbook-audio/agri/textbooks/agri-listening-manifest.json",
               Reply::json(R"({"tracks":[]})"));
  server.serve("/public-assets/textbook-audio/jft-basic/irodori-audio/L1/a b.mp3", Reply::bytes(mp3(40)));
  // A manifest that does not parse is treated like a failed download: the client gets 404 and
  // nothing is cached, so bad content cannot stick.
  EXPECT_EQ(get("/zv-banks/jft-basic/irodori-audio/manifest.json").status, 404);
  EXPECT_FALSE(fs::exists(cached("jft-basic/irodori-audio/manifest.json")));
  // Asked for under crop but served from the agri path registered above.
  auto manifest = get("/zv-banks/crop/textbooks/agri-listening-manifest.json");
  EXPECT_EQ(manifest.status, 200);
  EXPECT_EQ(manifest.content_type, "application/json");
  // The space is percent-encoded on the way to the server.
  auto track = get("/zv-banks/jft-basic/irodori-audio/L1/a%20b.mp3");
  EXPECT_EQ(track.status, 200);
  EXPECT_EQ(track.content_type, "audio/mpeg");
  EXPECT_EQ(track.body, mp3(40));
}

TEST_F(TextbookAudioTest, ACachedManifestThatIsNotJsonIsFetchedAgain) {
  const std::string remote = "/public-assets/textbook-audio/agri/textbooks/agri-listening-manifest.json";
  // The copy planted on disk below is the first 12 characters, {"tracks":[{ , which is not empty
  // yet does not parse. A check for an empty file alone would let it through.
  const std::string whole = R"({"tracks":[{"id":"T01-01"}]})";
  server.serve(remote, Reply::json(whole));
  const fs::path file = cached("agri/textbooks/agri-listening-manifest.json");
  // Cut short by an earlier version.
  tmp.write("data/public-assets/textbook-audio/agri/textbooks/agri-listening-manifest.json", whole.substr(0, 12));
  auto r = get("/zv-banks/agri/textbooks/agri-listening-manifest.json");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, whole);
  EXPECT_EQ(TestDir::read(file), whole);
  EXPECT_EQ(server.hits(remote), 1);
  // Whole now: served from disk.
  EXPECT_EQ(get("/zv-banks/agri/textbooks/agri-listening-manifest.json").body, whole);
  EXPECT_EQ(server.hits(remote), 1);
}

// The pack holds textbooks/manifest.json while the request names irodori-audio/manifest.json, so
// the lookup in the pack has to match the two. The pack comes before cache and download, hence no
// hit on the server at all.
TEST_F(TextbookAudioTest, AFileInAMountedPackIsServedFromThePack) {
  PackBuildOptions options;
  options.exam_id = "jft-basic";
  options.chunk_size = 64;
  mount_pack(*registry, install_test_pack(tmp / "pack", {{"textbooks/manifest.json", "[]"}}, options));
  auto r = get("/zv-banks/jft-basic/irodori-audio/manifest.json");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "[]");
  EXPECT_EQ(server.total_hits(), 0);
}

TEST_F(TextbookAudioTest, ADeadServerIsAskedAgainOnlyAfterAWhile) {
  const char* remote = "/public-assets/textbook-audio/agri/textbooks/audio/T09.mp3";
  server.serve(remote, Reply::code(503));
  // The clock stands still, so the first 503 is remembered and the second and third request are
  // answered 404 without asking the server.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get("/zv-banks/agri/textbooks/audio/T09.mp3").status, 404);
  EXPECT_EQ(server.hits(remote), 1);
  // Moves the clock by exactly the memory span: a failure that old no longer counts, so the
  // boundary itself already allows a new attempt.
  now += registry->audio.failure_memory;
  server.serve(remote, Reply::bytes(mp3(20)));
  EXPECT_EQ(get("/zv-banks/agri/textbooks/audio/T09.mp3").status, 200);
  EXPECT_EQ(server.hits(remote), 2);
}

// An empty file would otherwise be served as a valid answer of zero bytes; it is downloaded again
// and overwritten.
TEST_F(TextbookAudioTest, AnEmptyCachedFileCountsAsMissing) {
  tmp.write("data/public-assets/textbook-audio/agri/textbooks/audio/T03.mp3", "");
  server.serve("/public-assets/textbook-audio/agri/textbooks/audio/T03.mp3", Reply::bytes(mp3(20)));
  auto r = get("/zv-banks/agri/textbooks/audio/T03.mp3");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, mp3(20));
  EXPECT_EQ(TestDir::read(cached("agri/textbooks/audio/T03.mp3")), mp3(20));
}

// Only a file as stored and of its kind is kept: whatever else a server or
// a portal in between answers is refused (404) and nothing is stored.
TEST_F(TextbookAudioTest, KeepsOnlyTracksSentAsStored) {
  const std::string html = "<!DOCTYPE html><html><body>Sign in to the network</body></html>";
  struct Case {
    const char* name;
    const char* file;
    Reply reply;
    int status;
  };
  // The body is a valid MP3, so the status is the one thing that can cause the refusal. A 206 may
  // stand for a part of the file, and a part must not be cached as the whole.
  Reply partial = Reply::bytes(mp3(64), "audio/mpeg");
  partial.status = 206;  // and no Content-Range, to a request for no range
  std::vector<Case> cases;
  // The body itself is a plain MP3 here, so it is the header that gets it refused; the "identity"
  // case below differs in that value and is kept.
  cases.push_back({"gzip-coded body", "G1.mp3", Reply::bytes(mp3(64), "audio/mpeg").with_header("Content-Encoding", "gzip"), 404});
  cases.push_back({"gzip stream as body", "G2.mp3",
                   Reply::bytes(std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10) + "compressed", "audio/mpeg")
                       .with_header("Content-Encoding", "gzip"),
                   404});
  cases.push_back({"HTML page as 200 for an .mp3", "H1.mp3", Reply::bytes(html, "text/html"), 404});
  cases.push_back({"HTML page as 200 for an .m4a", "H2.m4a", Reply::bytes(html, "text/html"), 404});
  cases.push_back({"206 without Content-Range", "P1.mp3", partial, 404});
  // ID3 does not pass for an .m4a, though it does for an .mp3, so this check depends on the
  // extension.
  cases.push_back({"an MP3 tag as an .m4a", "W1.m4a", Reply::bytes(mp3(64)), 404});
  cases.push_back({"identity coding", "I1.mp3", Reply::bytes(mp3(64)).with_header("Content-Encoding", "identity"), 200});
  cases.push_back({"ID3 tag", "A1.mp3", Reply::bytes(mp3(64)), 200});
  cases.push_back({"MPEG frame sync", "A2.MP3", Reply::bytes(std::string("\xFF\xFB\x90\x64", 4) + std::string(60, '\0')), 200});
  cases.push_back({"MP4 ftyp box", "A3.m4a", Reply::bytes(m4a("moov")), 200});
  // Ogg and RIFF data are accepted by their first four bytes even though the extensions here are
  // .mp3 and .m4a.
  cases.push_back({"Ogg stream", "A4.mp3", Reply::bytes("OggS" + std::string(60, '\0')), 200});
  cases.push_back({"RIFF wave", "A5.m4a", Reply::bytes("RIFF" + std::string(60, '\0')), 200});
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied before the reply is moved into the server, because the checks below still need the
    // body.
    const std::string body = c.reply.body;
    server.serve(std::string("/public-assets/textbook-audio/agri/textbooks/audio/") + c.file, std::move(c.reply));
    auto r = get(std::string("/zv-banks/agri/textbooks/audio/") + c.file);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 404) {
      EXPECT_EQ(r.body, "not found");
      EXPECT_FALSE(fs::exists(cached(std::string("agri/textbooks/audio/") + c.file)));
    } else {
      EXPECT_EQ(r.body, body);
      EXPECT_EQ(TestDir::read(cached(std::string("agri/textbooks/audio/") + c.file)), body);
    }
  }
}

// What an earlier version stored in place of a track is fetched again and
// replaced by the track.
TEST_F(TextbookAudioTest, ACachedTrackThatIsNoAudioIsFetchedAgain) {
  struct Case {
    const char* name;
    const char* file;
    std::string cached;
    std::string track;
  };
  // None of these cached files is empty, so it is their first bytes that mark them as no audio.
  const Case cases[] = {
      {"a portal's page", "D1.mp3", "<html><body>Sign in</body></html>", mp3(80)},
      {"a gzip stream", "D2.mp3", std::string("\x1f\x8b\x08\0", 4) + "coded", mp3(80)},
      {"a page as an .m4a", "D3.m4a", "<!DOCTYPE html>", m4a("moov")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string remote = std::string("/public-assets/textbook-audio/agri/textbooks/audio/") + c.file;
    const std::string local = std::string("/zv-banks/agri/textbooks/audio/") + c.file;
    tmp.write(std::string("data/public-assets/textbook-audio/agri/textbooks/audio/") + c.file, c.cached);
    server.serve(remote, Reply::bytes(c.track));
    // A range request on a bad cached file still fetches and stores the whole track, and only the
    // answer is cut to bytes 0 to 3.
    auto r = get(local, "bytes=0-3");
    EXPECT_EQ(r.status, 206);
    EXPECT_EQ(r.body, c.track.substr(0, 4));
    EXPECT_EQ(TestDir::read(cached(std::string("agri/textbooks/audio/") + c.file)), c.track);
    // A track now: served from disk.
    EXPECT_EQ(get(local).body, c.track);
    // One hit covers both requests: the first replaced the bad file and the second found a good
    // one.
    EXPECT_EQ(server.hits(remote), 1);
  }
}

TEST_F(TextbookAudioTest, LinksAlongTheCachePathRefuseWithoutDownloading) {
  server.serve("/public-assets/textbook-audio/agri/textbooks/audio/T04.mp3", Reply::bytes("sound"));
  fs::create_directories(tmp / "elsewhere");
  fs::create_directories(cached("agri"));
  // The link stands in the middle of the cache path. Writing through it would put the file in
  // "elsewhere", outside the asset directory, so the path is checked before anything is
  // downloaded.
  fs::create_directory_symlink(tmp / "elsewhere", cached("agri/textbooks"));
  EXPECT_EQ(get("/zv-banks/agri/textbooks/audio/T04.mp3").status, 404);
  EXPECT_EQ(server.total_hits(), 0);
  // An empty directory shows that not even a subdirectory was created through the link.
  EXPECT_TRUE(fs::is_empty(tmp / "elsewhere"));

  // A public-asset directory that is itself a link.
  fs::create_directory_symlink(tmp / "elsewhere", tmp / "assets-link");
  // Here the link is the root of the cache instead of a step below it, and it is refused the same
  // way.
  set_public_assets_dir(*registry, tmp / "assets-link");
  EXPECT_EQ(get("/zv-banks/agri/textbooks/audio/T04.mp3").status, 404);
  EXPECT_EQ(server.total_hits(), 0);
}

TEST(TextbookAudioDownload, NamesTheRemoteFileWithEncodedSegments) {
  LoopbackServer server;
  server.serve("/public-assets/textbook-audio/agri/textbooks/audio/日本 1.mp3", Reply::bytes(mp3(12)));
  AudioCacheSettings settings;
  settings.content_origin = server.origin();
  // Calls the download directly, with no registry or cache involved, and passes the path
  // undecorated: the space and the non-ASCII letters are encoded on the way out.
  auto bytes = download_textbook_audio(settings, "agri", "textbooks/audio/日本 1.mp3", false);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(*bytes, mp3(12));
  auto missing = download_textbook_audio(settings, "agri", "textbooks/audio/none.mp3", false);
  // The error carries the status line, which the request handler reduces to a plain "not found"
  // for clients.
  EXPECT_EQ(missing.error(), "HTTP 404 Not Found");
}
