/*
 * Runs run_chunk_stage against a loopback HTTP server and checks the files it saves, the requests
 * it makes, the progress events it emits and the error texts it returns. A StageWorld publishes
 * random chunks and their digests; a test then plants files, replaces routes or edits the inputs
 * before calling run(), which hands the stage pointers into that world. Pauses between attempts
 * are recorded rather than slept, so retry schedules can be compared exactly. The event and pause
 * lists are appended to under a mutex, as downloads run in parallel.
 */
#include "packs/chunk_stage.h"

#include <gtest/gtest.h>

#include <mutex>
#include <random>
#include <thread>

#include "base/sha256.h"
#include "core/command_env.h"
#include "loopback_server.h"
#include "net/http_client.h"
#include "temp_dir.h"

namespace {

// Keeps the progress payloads in the order they arrive and drops other event names. The lock is
// needed because parallel downloads can emit from different threads.
class Events : public EventSink {
 public:
  void emit_to_all(const std::string& event, const nlohmann::json& payload) override {
    std::lock_guard lock(mutex);
    if (event == "pack-download-progress") list.push_back(payload);
  }
  std::vector<nlohmann::json> all() {
    std::lock_guard lock(mutex);
    return list;
  }
  std::mutex mutex;
  std::vector<nlohmann::json> list;
};

std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen());
  return out;
}

// Chunks of random content served under /cdn/k/<index>, a chunks directory,
// and the stage's inputs with pauses recorded instead of slept.
struct StageWorld {
  LoopbackServer server;
  TempDir dir;
  std::shared_ptr<HttpClient> http = HttpClient::create().value();
  std::vector<ChunkMeta> chunks;
  std::vector<std::string> contents;
  std::vector<std::string> bases;
  Events events;
  std::mutex pauses_mutex;
  std::vector<std::chrono::milliseconds> pauses;

  // Chunk i is seeded with i + 1, so chunks of equal size still differ and mixing two of them up
  // shows as a digest mismatch. Size and digest come from the same bytes that are served, so in an
  // untouched world the downloads succeed.
  explicit StageWorld(std::vector<size_t> sizes) {
    for (size_t i = 0; i < sizes.size(); ++i) {
      contents.push_back(random_bytes(sizes[i], static_cast<unsigned>(i + 1)));
      chunks.push_back({static_cast<uint32_t>(i), "k/" + std::to_string(i),
                        sha256_hex(contents.back()), sizes[i]});
      server.serve("/cdn/k/" + std::to_string(i), Reply::bytes(contents.back()));
    }
    bases = {server.url("/cdn")};
    std::filesystem::create_directories(chunks_dir());
  }

  std::filesystem::path chunks_dir() const { return dir / "chunks"; }
  std::filesystem::path chunk_file(size_t i) const {
    return chunks_dir() / chunk_file_name(chunks[i].index);
  }

  Result<void> run(size_t max_parallel = 4) {
    ChunkStageInput input;
    input.max_parallel = max_parallel;
    input.chunks = &chunks;
    input.bases = &bases;
    input.chunks_dir = chunks_dir();
    input.http = http.get();
    input.progress = {&events, "ssw1-bus", "unso-bus", "full"};
    // Parallel downloads can call this at the same time, hence the lock. Returning at once means
    // that three failed attempts cost no waiting, though 300 + 600 + 900 ms were asked for.
    input.sleep = [this](std::chrono::milliseconds ms) {
      std::lock_guard lock(pauses_mutex);
      pauses.push_back(ms);
    };
    return run_chunk_stage(input);
  }

  uint64_t total() const {
    uint64_t sum = 0;
    for (const auto& c : chunks) sum += c.bytes;
    return sum;
  }
};

// Matches .part anywhere in the name, so a suffix after it is caught too. The iterator throws if
// dir does not exist; a caller that may have removed it must check first.
std::vector<std::string> leftovers(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    auto name = e.path().filename().string();
    if (name.find(".part") != std::string::npos) out.push_back(name);
  }
  return out;
}

using std::chrono::milliseconds;
// The pauses for one chunk failing against one base: attempt n is followed by n * 300 ms, and the
// third attempt is followed by a pause as well.
const std::vector<milliseconds> THREE_PAUSES = {milliseconds(300), milliseconds(600),
                                                milliseconds(900)};

}  // namespace

TEST(ChunkStage, DownloadsVerifiesAndNamesEveryChunk) {
  StageWorld world({4096, 4096, 4096, 4096, 4096, 1000});
  auto result = world.run();
  ASSERT_TRUE(result.ok()) << result.error();
  for (size_t i = 0; i < world.chunks.size(); ++i) {
    EXPECT_EQ(read_test_file(world.chunk_file(i)), world.contents[i]);
    EXPECT_EQ(world.server.hits("/cdn/k/" + std::to_string(i)), 1);
  }
  EXPECT_TRUE(leftovers(world.chunks_dir()).empty());
  // Small chunks: only the addition that reaches the total is due.
  auto events = world.events.all();
  ASSERT_FALSE(events.empty());
  for (const auto& e : events) {
    EXPECT_EQ(e["status"], "downloading");
    EXPECT_EQ(e["totalBytes"], world.total());
  }
  EXPECT_EQ(events.back()["downloadedBytes"], world.total());
  // 98 rather than 100 even with all bytes saved: the stage scales its share to 98 and leaves the
  // rest to the steps after it.
  EXPECT_EQ(events.back()["percent"], 98);
}

TEST(ChunkStage, EverySavedChunkMovesTheCountForward) {
  // Chunks far below the throttle's step: one event per saved chunk, rising.
  StageWorld world({4096, 4096, 4096, 4096, 4096, 4096});
  // One worker saves the chunks in manifest order, which is what makes the exact list of counts
  // below predictable: 1 * 4096 up to 6 * 4096 = 24576.
  ASSERT_TRUE(world.run(1).ok());
  std::vector<uint64_t> counts;
  for (const auto& e : world.events.all()) counts.push_back(e["downloadedBytes"].get<uint64_t>());
  EXPECT_EQ(counts, (std::vector<uint64_t>{4096, 8192, 12288, 16384, 20480, 24576}));

  // In parallel the order of saves varies, but the count never goes back.
  StageWorld parallel({4096, 4096, 4096, 4096, 4096, 4096});
  ASSERT_TRUE(parallel.run(4).ok());
  uint64_t last = 0;
  for (const auto& e : parallel.events.all()) {
    const auto count = e["downloadedBytes"].get<uint64_t>();
    EXPECT_GT(count, last);
    last = count;
  }
  EXPECT_EQ(last, parallel.total());
}

TEST(ChunkStage, ReusesIntactChunksAndReplacesDamagedOnes) {
  StageWorld world({3000, 3000, 3000});
  write_test_file(world.chunk_file(0), world.contents[0]);
  // A comparison of sizes would accept this file, so the refetch seen below proves that files on
  // disk are hashed before reuse.
  write_test_file(world.chunk_file(1), world.contents[2].substr(0, 3000));  // right size, wrong bytes
  write_test_file(world.chunk_file(2), world.contents[2]);
  auto result = world.run();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(world.server.hits("/cdn/k/0"), 0);
  EXPECT_EQ(world.server.hits("/cdn/k/1"), 1);
  EXPECT_EQ(world.server.hits("/cdn/k/2"), 0);
  EXPECT_EQ(read_test_file(world.chunk_file(1)), world.contents[1]);
}

TEST(ChunkStage, AllChunksOnDiskSendOneEventEachAndNoRequest) {
  StageWorld world({1000, 2000, 500});
  for (size_t i = 0; i < 3; ++i) write_test_file(world.chunk_file(i), world.contents[i]);
  ASSERT_TRUE(world.run().ok());
  EXPECT_EQ(world.server.total_hits(), 0);
  auto events = world.events.all();
  ASSERT_EQ(events.size(), 3u);
  // Running sums in manifest order: 1000, 1000 + 2000, 3000 + 500. The percents that follow from
  // them are 28, 84 and 98.
  const uint64_t want[] = {1000, 3000, 3500};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i]["downloadedBytes"], want[i]);
    EXPECT_EQ(events[i]["percent"], want[i] * 98 / 3500);
  }
}

TEST(ChunkStage, FailedAttemptsPauseThenTheNextBaseIsTried) {
  StageWorld world({2048});
  world.server.serve("/dead/k/0", Reply::code(404));
  world.bases = {world.server.url("/dead///"), world.server.url("/cdn")};
  world.chunks[0].r2_key = "//k/0";
  auto result = world.run();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(world.server.hits("/dead/k/0"), 3);
  EXPECT_EQ(world.server.hits("/cdn/k/0"), 1);
  EXPECT_EQ(world.pauses, THREE_PAUSES);
  EXPECT_EQ(chunk_download_url("https://a.test///", "//k/0"), "https://a.test/k/0");
  EXPECT_EQ(chunk_download_url("https://a.test", "k/0"), "https://a.test/k/0");
}

TEST(ChunkStage, ATricklingChunkIsStoppedAndRetriedElsewhere) {
  StageWorld world({2048});
  // Under 1,000 bytes a second for a second counts as stalled; the slow base
  // sends ten bytes a second.
  HttpClientConfig config;
  // At ten bytes a second the 2048 bytes would take more than three minutes, so the test ends soon
  // only if the limit cuts each attempt off.
  config.low_speed = LowSpeedLimit{1000, std::chrono::seconds(1)};
  world.http = HttpClient::create(config).value();
  Reply trickle = Reply::bytes(world.contents[0]).with_fault(Fault::Trickle);
  trickle.trickle_interval = milliseconds(100);
  world.server.serve("/slow/k/0", std::move(trickle));
  world.bases = {world.server.url("/slow"), world.server.url("/cdn")};
  auto result = world.run();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(world.server.hits("/slow/k/0"), 3);
  EXPECT_EQ(world.server.hits("/cdn/k/0"), 1);
  EXPECT_EQ(world.pauses, THREE_PAUSES);
  EXPECT_TRUE(leftovers(world.chunks_dir()).empty());
}

TEST(ChunkStage, FailureTextsOfAChunkThatNeverArrives) {
  // Each case spoils one thing in a working world of a single 2048-byte chunk. An empty pauses
  // list states that the failure is final at once, without a retry; THREE_PAUSES states that all
  // three attempts were used.
  struct Case {
    const char* name;
    std::function<void(StageWorld&)> setup;
    std::string want_prefix;
    std::vector<milliseconds> pauses;
  };
  const Case cases[] = {
      {"no base at all", [](StageWorld& w) { w.bases.clear(); }, "没有可用的下载节点", {}},
      {"404", [](StageWorld& w) { w.server.serve("/cdn/k/0", Reply::code(404)); },
       "分片返回 HTTP 404 Not Found", THREE_PAUSES},
      {"one byte short",
       [](StageWorld& w) { w.server.serve("/cdn/k/0", Reply::bytes(w.contents[0].substr(1))); },
       "分片大小不匹配: 2047 != 2048", THREE_PAUSES},
      {"longer than announced in the manifest",
       [](StageWorld& w) {
         w.server.serve("/cdn/k/0", Reply::bytes(w.contents[0] + std::string(100000, 'x')));
       },
       "分片大小不匹配: ", THREE_PAUSES},
      {"wrong bytes",
       [](StageWorld& w) {
         w.server.serve("/cdn/k/0", Reply::bytes(w.contents[0]).with_fault(Fault::WrongBytes));
       },
       "分片 SHA-256 校验失败", THREE_PAUSES},
      {"digest written in upper case",
       [](StageWorld& w) {
         // The content is intact; just the spelling of the digest changes. The stage compares the
         // hex text exactly, so manifests must carry lower-case digests.
         for (auto& ch : w.chunks[0].sha256) ch = static_cast<char>(std::toupper(ch));
       },
       "分片 SHA-256 校验失败", THREE_PAUSES},
      {"truncated body",
       [](StageWorld& w) {
         Reply r = Reply::bytes(w.contents[0]).with_fault(Fault::Truncate);
         r.truncate_at = 100;
         w.server.serve("/cdn/k/0", std::move(r));
       },
       "读取网络流失败：", THREE_PAUSES},
      {"nobody listening",
       [](StageWorld& w) { w.bases = {"http://127.0.0.1:1"}; },
       "下载分片失败：", THREE_PAUSES},
      {"part file cannot be written",
       [](StageWorld& w) { std::filesystem::remove_all(w.chunks_dir()); },
       "写入缓存分片失败：No such file or directory", THREE_PAUSES},
      {"final name taken by a directory",
       [](StageWorld& w) { write_test_file(w.chunk_file(0) / "x", "x"); },
       "保存分片失败：", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StageWorld world({2048});
    c.setup(world);
    auto result = world.run();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().rfind(c.want_prefix, 0), 0u) << result.error();
    EXPECT_EQ(world.pauses, c.pauses);
    if (std::filesystem::exists(world.chunks_dir())) {
      EXPECT_TRUE(leftovers(world.chunks_dir()).empty());
    }
    // A failed attempt takes its bytes back: no event ever passes the total.
    for (const auto& e : world.events.all()) {
      EXPECT_LE(e["downloadedBytes"].get<uint64_t>(), 2048u);
    }
  }
}

// Failure order in time and in the manifest are made to differ: chunk 0 holds its answer back
// until the third request for chunk 2, so chunk 2 uses up its attempts first, yet the 500 of chunk
// 0 must be returned.
TEST(ChunkStage, FirstFailureInManifestOrderIsTheAnswer) {
  StageWorld world({1024, 1024, 1024, 1024});
  world.server.serve("/cdn/k/2", Reply::code(404));
  LoopbackServer* server = &world.server;
  world.server.serve("/cdn/k/0", [server](const SeenRequest&) {
    // Answers only once chunk 2 has used up its attempts.
    for (int i = 0; i < 1000 && server->hits("/cdn/k/2") < 3; ++i) {
      std::this_thread::sleep_for(milliseconds(5));
    }
    return Reply::code(500);
  });
  auto result = world.run();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "分片返回 HTTP 500 Internal Server Error");
  EXPECT_EQ(world.server.hits("/cdn/k/2"), 3);
  // Everything was joined before the answer: nothing writes afterwards.
  const int hits = world.server.total_hits();
  std::this_thread::sleep_for(milliseconds(30));
  EXPECT_EQ(world.server.total_hits(), hits);
  EXPECT_TRUE(leftovers(world.chunks_dir()).empty());
}

TEST(ChunkStage, AFailedStageCancelsDownloadsStillRunning) {
  StageWorld world({1024, 1024});
  // Chunk 1 stalls forever; chunk 0 fails. The stage must not wait for 1.
  Reply stall = Reply::bytes(world.contents[1]).with_fault(Fault::Stall);
  // Ten bytes arrive before the silence, so a transfer can be under way when it is cancelled, and
  // the checks below show that neither a partial nor a final file survives.
  stall.stall_after = 10;
  world.server.serve("/cdn/k/1", std::move(stall));
  world.server.serve("/cdn/k/0", Reply::code(410));
  auto result = world.run();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "分片返回 HTTP 410 Gone");
  EXPECT_TRUE(leftovers(world.chunks_dir()).empty());
  EXPECT_FALSE(std::filesystem::exists(world.chunk_file(1)));
}

TEST(ChunkStage, AtMostFourDownloadsAtOnce) {
  StageWorld world(std::vector<size_t>(12, 512));
  std::mutex m;
  int running = 0, peak = 0;
  for (size_t i = 0; i < 12; ++i) {
    world.server.serve("/cdn/k/" + std::to_string(i), [&, i](const SeenRequest&) {
      {
        // This lock ends with its block, before the sleep. Holding it longer would let handlers
        // through one at a time and peak would stay at 1.
        std::lock_guard lock(m);
        peak = std::max(peak, ++running);
      }
      std::this_thread::sleep_for(milliseconds(20));
      std::lock_guard lock(m);
      --running;
      return Reply::bytes(world.contents[i]);
    });
  }
  ASSERT_TRUE(world.run().ok());
  EXPECT_LE(peak, 4);
  // Without a lower bound a stage that downloads one by one would pass too.
  EXPECT_GE(peak, 2);
}

TEST(ChunkStage, DownloadEventsAreSpacedByAQuarterMebibyte) {
  StageWorld world({1 << 20});
  ASSERT_TRUE(world.run().ok());
  auto events = world.events.all();
  ASSERT_GE(events.size(), 2u);
  uint64_t last = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    const uint64_t now = events[i]["downloadedBytes"];
    // The last event is exempt: reaching the total makes it due however little was added since the
    // one before.
    if (i + 1 < events.size()) EXPECT_GE(now - last, 262144u);
    last = now;
  }
  EXPECT_EQ(last, 1u << 20);
  EXPECT_EQ(events.back()["percent"], 98);
  // 1 MiB holds four steps of 256 KiB, so more than four events would mean the spacing was not
  // kept.
  EXPECT_LE(events.size(), 4u);
}
