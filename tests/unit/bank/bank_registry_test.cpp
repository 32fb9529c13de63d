/*
 * Tests the registry of mounted packs and the chunk cache beneath it. A pack is one stream of
 * bytes cut into chunk files; a read names an offset and a length, loads the chunks that cover
 * them through the cache and returns the bytes joined or as slices. The registry counts its reads
 * of chunk files, and the tests use that count to tell a cache hit from a load. Later tests cover
 * mounting, locale overlays and the order in which packs are searched. Maps read directly here are
 * guarded by their own locks, which the tests take as well.
 */
#include "bank/bank_registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "pack_fixtures.h"
#include "test_dir.h"

namespace fs = std::filesystem;

namespace {

PackBuildOptions crop_options(uint64_t chunk_size, std::string version = "1.0.0") {
  PackBuildOptions options;
  options.exam_id = "ssw1-agriculture-crop";
  options.version = std::move(version);
  options.chunk_size = chunk_size;
  return options;
}

}  // namespace

class PackSpan : public testing::Test {
 protected:
  void SetUp() override {
    content = patterned_bytes(100);
    // 100 bytes in chunks of 16 make seven files, 00000.chk to 00006.chk: six full ones and a last
    // one with the 4 bytes from 96 to 99. The offsets in the tests below are chosen around these
    // borders.
    pack = install_test_pack(tmp / "pack", {{"all.bin", content}}, crop_options(16));
  }
  TestDir tmp;
  std::string content;
  PackPtr pack;
  std::shared_ptr<BankRegistry> registry = new_bank_registry();
};

TEST_F(PackSpan, ReadsExactlyTheRequestedBytes) {
  struct Case {
    const char* name;
    uint64_t offset, len;
    uint64_t chunk_reads;
  };
  // Bytes 14 to 17 lie on both sides of the border at 16, so they cost two reads. An empty span at
  // offset 100 is still valid and touches no file.
  const Case cases[] = {
      {"inside one chunk", 17, 5, 1},
      {"across a boundary", 14, 4, 2},
      {"the whole stream", 0, 100, 7},
      {"the short last chunk", 96, 4, 1},
      {"empty at the end", 100, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new registry has an empty cache, so the count belongs to this case alone.
    auto fresh = new_bank_registry();
    auto bytes = read_pack_span(*fresh, *pack, c.offset, c.len);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(*bytes, content.substr(c.offset, c.len));
    EXPECT_EQ(fresh->chunk_file_reads.load(), c.chunk_reads);

    // Asks for the same span in the other form, after the count has been checked so that it cannot
    // disturb it.
    auto slices = read_pack_span_slices(*fresh, *pack, c.offset, c.len);
    ASSERT_TRUE(slices.ok());
    std::string joined;
    for (const auto& s : *slices) joined += s.bytes;
    EXPECT_EQ(joined, *bytes);
  }
}

TEST_F(PackSpan, RefusesInvalidSpans) {
  EXPECT_EQ(read_pack_span(*registry, *pack, 100, 1).error(), INVALID_SPAN_TEXT);
  EXPECT_EQ(read_pack_span(*registry, *pack, 90, 11).error(), INVALID_SPAN_TEXT);
  // UINT64_MAX + 2 wraps around to 1, which would pass a check that simply compared offset plus
  // length with the total.
  EXPECT_EQ(read_pack_span(*registry, *pack, UINT64_MAX, 2).error(), INVALID_SPAN_TEXT);
  // Bad spans are turned down before a file is opened.
  EXPECT_EQ(registry->chunk_file_reads.load(), 0u);
}

TEST_F(PackSpan, NeverTruncatesAChunkIndex) {
  // 2^32 + 3 with chunk size 1 would be chunk 3 if cut to 32 bits.
  MountedPack huge = *pack;
  huge.chunk_size = 1;
  // The total is raised so that the span passes the bounds check and the chunk index itself is put
  // to the test. The pack has no such chunk, and the read fails without opening a file.
  huge.total_bytes = uint64_t{1} << 40;
  auto bytes = read_pack_span(*registry, huge, (uint64_t{1} << 32) + 3, 1);
  EXPECT_EQ(bytes.error(), INCOMPLETE_SPAN_TEXT);
  EXPECT_EQ(registry->chunk_file_reads.load(), 0u);
}

TEST_F(PackSpan, ChunkSizeZeroReadsOneByteChunks) {
  auto one = install_test_pack(tmp / "bytes", {{"x", "abcdef"}}, crop_options(1));
  MountedPack zero = *one;
  // A chunk size of zero would mean dividing by zero when the chunk index is worked out, so it is
  // treated as 1. Bytes 2 to 4 are then three chunks and three reads.
  zero.chunk_size = 0;
  auto bytes = read_pack_span(*registry, zero, 2, 3);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(*bytes, "cde");
  EXPECT_EQ(registry->chunk_file_reads.load(), 3u);
}

TEST_F(PackSpan, ChunkFilesOfTheWrongSizeAreIncomplete) {
  // Leaves 5 bytes where the layout calls for 16. The span from 10 to 29 starts in the intact
  // chunk 0 and runs into this one, and the whole read must fail instead of returning the part
  // that is good.
  std::ofstream(pack->chunks_dir / "00001.chk", std::ios::trunc) << "short";
  EXPECT_EQ(read_pack_span(*registry, *pack, 10, 20).error(), INCOMPLETE_SPAN_TEXT);
}

TEST_F(PackSpan, ChunkFilesLongerThanTheLayoutAreIncomplete) {
  // Extra bytes at the end of a full chunk and of the short last chunk: the
  // bytes asked for are all there, the file is still not what was sealed.
  struct Case {
    const char* name;
    const char* file;
    uint64_t offset, len;
  };
  const Case cases[] = {
      {"a span inside a long full chunk", "00001.chk", 17, 5},
      {"a span ending in a long full chunk", "00001.chk", 10, 10},
      {"the whole of a long last chunk", "00006.chk", 96, 4},
      {"the whole stream", "00006.chk", 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its own copy of the pack, so no damage carries over to the next row.
    auto fresh = install_test_pack(tmp / c.name, {{"all.bin", content}}, crop_options(16));
    std::ofstream(fresh->chunks_dir / c.file, std::ios::app) << "extra";
    auto registry = new_bank_registry();
    EXPECT_EQ(read_pack_span(*registry, *fresh, c.offset, c.len).error(), INCOMPLETE_SPAN_TEXT);
    EXPECT_EQ(read_pack_span_slices(*registry, *fresh, c.offset, c.len).error(), INCOMPLETE_SPAN_TEXT);
  }
}

TEST_F(PackSpan, MissingChunkFailsAndIsReadAgainNextTime) {
  fs::remove(pack->chunks_dir / "00002.chk");
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    auto bytes = read_pack_span(*registry, *pack, 32, 4);
    EXPECT_EQ(bytes.error(), "read chunk failed: No such file or directory");
    // The count grows with each attempt, so a failure is not remembered and the file is tried
    // again. A chunk that appears later can then be read without a restart.
    EXPECT_EQ(registry->chunk_file_reads.load(), static_cast<uint64_t>(attempt));
    std::lock_guard lock(registry->chunk_loads_lock);
    // The record of a load in progress must go away on failure too; a stale one could leave later
    // readers attached to a load that is already over.
    EXPECT_TRUE(registry->chunk_loads.empty());
  }
}

TEST_F(PackSpan, LeastRecentlyUsedChunkIsEvictedFirst) {
  // 17 chunks of 16 bytes, one more than the cache holds.
  auto big = install_test_pack(tmp / "big", {{"x", patterned_bytes(17 * 16)}}, crop_options(16));
  for (uint64_t i = 0; i < 16; ++i) ASSERT_TRUE(read_pack_span(*registry, *big, i * 16, 1).ok());
  EXPECT_EQ(registry->chunk_file_reads.load(), 16u);
  // The count stays at 16, so this is a hit, and it makes chunk 1 the oldest. Under plain first-in
  // order chunk 0 would be dropped next, and the read after the 17th chunk would cost a load.
  ASSERT_TRUE(read_pack_span(*registry, *big, 0, 1).ok());  // chunk 0 becomes most recent
  EXPECT_EQ(registry->chunk_file_reads.load(), 16u);
  ASSERT_TRUE(read_pack_span(*registry, *big, 16 * 16, 1).ok());  // 17th chunk evicts chunk 1
  EXPECT_EQ(registry->chunk_file_reads.load(), 17u);
  ASSERT_TRUE(read_pack_span(*registry, *big, 0, 1).ok());
  EXPECT_EQ(registry->chunk_file_reads.load(), 17u);
  // Chunk 1 was dropped in favour of the 17th, so it has to be loaded again.
  ASSERT_TRUE(read_pack_span(*registry, *big, 16, 1).ok());
  EXPECT_EQ(registry->chunk_file_reads.load(), 18u);
}

TEST_F(PackSpan, ManyReadersLoadEachChunkOnce) {
  // 7 chunks, 16 threads reading overlapping spans at once: every chunk file
  // is read exactly once, and everyone gets the right bytes.
  constexpr int THREADS = 16;
  std::atomic<int> wrong{0};
  // Holds the threads back until they have all been created, so that they compete for chunks which
  // are not loaded yet.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int round = 0; round < 20; ++round) {
        // The offset stays between 0 and 89, so a span of 10 bytes ends at byte 98 at the latest
        // and is valid.
        uint64_t offset = static_cast<uint64_t>((t * 7 + round * 13) % 90);
        auto bytes = read_pack_span(*registry, *pack, offset, 10);
        if (!bytes.ok() || *bytes != content.substr(offset, 10)) ++wrong;
      }
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  // Seven chunks fit in the cache together, so nothing is evicted and an eighth read would mean
  // that two threads had loaded the same chunk.
  EXPECT_EQ(registry->chunk_file_reads.load(), 7u);
  std::lock_guard lock(registry->chunk_loads_lock);
  EXPECT_TRUE(registry->chunk_loads.empty());
}

TEST(BankRegistry, MountingPurgesTheExamsChunksAndReplacesThePack) {
  TestDir tmp;
  auto registry = new_bank_registry();
  auto v1 = install_test_pack(tmp / "v1", {{"bundle.json", "one"}}, crop_options(2, "1"));
  auto v2 = install_test_pack(tmp / "v2", {{"bundle.json", "two"}}, crop_options(2, "2"));
  // The overlay carries the same exam id as v1 and v2, which is why its chunks are purged along
  // with the exam's own.
  PackBuildOptions locale = crop_options(2, "1");
  locale.locale = "en";
  auto en = install_test_pack(tmp / "en", {{"overlay.json.gz", "zz"}}, locale);
  PackBuildOptions other = crop_options(2);
  other.exam_id = "ssw1-bus";
  auto bus = install_test_pack(tmp / "bus", {{"bundle.json", "bus"}}, other);

  mount_pack(*registry, v1);
  mount_pack(*registry, bus);
  ASSERT_TRUE(register_locale_pack(*registry, "en", en));
  // These reads fill the cache: with 2-byte chunks "one" takes two, "zz" one and "bus" two.
  ASSERT_TRUE(read_pack_span(*registry, *v1, 0, 3).ok());
  ASSERT_TRUE(read_pack_span(*registry, *en, 0, 2).ok());
  ASSERT_TRUE(read_pack_span(*registry, *bus, 0, 3).ok());
  EXPECT_EQ(registry->chunk_cache.size(), 5u);  // 2 + 1 + 2 chunks

  mount_pack(*registry, v2);
  // Chunks of the old pack must not survive the mount, or reads could mix bytes of the old version
  // with the new one.
  EXPECT_EQ(registry->chunk_cache.size(), 2u);  // only the bus chunks stay
  EXPECT_EQ(find_mounted_pack(*registry, "ssw1-agriculture-crop"), v2);
  EXPECT_TRUE(is_exam_mounted(*registry, "ssw1-bus"));
  EXPECT_FALSE(is_exam_mounted(*registry, "ssw1-taxi"));
  EXPECT_EQ(find_mounted_pack(*registry, "ssw1-taxi"), nullptr);
}

TEST(BankRegistry, LocalePacksRegisterOnlyBesideAnExamPackOfTheSameTier) {
  TestDir tmp;
  auto registry = new_bank_registry();
  PackBuildOptions locale = crop_options(4);
  locale.locale = "zh";
  auto zh = install_test_pack(tmp / "zh", {{"overlay.json.gz", "x"}}, locale);
  // The overlay is turned down by a false result, not an error.
  EXPECT_FALSE(register_locale_pack(*registry, "zh", zh));  // nothing mounted

  PackBuildOptions lite = crop_options(4);
  lite.tier = "lite";
  mount_pack(*registry, install_test_pack(tmp / "lite", {{"bundle.json", "{}"}}, lite));
  EXPECT_FALSE(register_locale_pack(*registry, "zh", zh));  // tier differs

  // The same exam id replaces the lite pack, and now the tiers agree.
  mount_pack(*registry, install_test_pack(tmp / "full", {{"bundle.json", "{}"}}, crop_options(4)));
  // The pack says "zh" and the caller says "vi"; the lookups below show that the caller's word is
  // the key.
  EXPECT_TRUE(register_locale_pack(*registry, "vi", zh));  // keyed by the argument
  // The lookup works on the map itself and takes no lock of its own argument list, so the test
  // holds the map's lock while it reads.
  std::shared_lock lock(registry->locale_packs_lock);
  EXPECT_EQ(find_locale_pack(registry->locale_packs, "ssw1-agriculture-crop", "vi"), zh);
  EXPECT_EQ(find_locale_pack(registry->locale_packs, "ssw1-agriculture-crop", "zh"), nullptr);
}

TEST(BankRegistry, FindsEntriesInSearchOrderWithTheManifestFallback) {
  TestDir tmp;
  auto registry = new_bank_registry();
  PackBuildOptions livestock = crop_options(64);
  livestock.exam_id = "ssw1-agriculture-livestock";
  mount_pack(*registry, install_test_pack(tmp / "crop",
                                          {{"bundle.json", "crop"}, {"textbooks/manifest.json", "t"}},
                                          crop_options(64)));
  mount_pack(*registry, install_test_pack(tmp / "livestock",
                                          {{"bundle.json", "livestock"},
                                           {"only-livestock.json", "l"},
                                           {"irodori-audio/manifest.json", "i"}},
                                          livestock));
  std::shared_lock lock(registry->mounted_lock);
  // The order of the ids is the order of the search. Both packs contain bundle.json, and the first
  // id wins.
  const std::vector<std::string_view> crop_first = {"ssw1-agriculture-crop",
                                                    "ssw1-agriculture-livestock"};
  auto hit = find_mounted_entry(crop_first, registry->mounted, "bundle.json");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->pack->exam_id, "ssw1-agriculture-crop");
  hit = find_mounted_entry(crop_first, registry->mounted, "only-livestock.json");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->pack->exam_id, "ssw1-agriculture-livestock");
  // The first pack's textbooks/manifest.json wins over a later pack's file.
  hit = find_mounted_entry(crop_first, registry->mounted, "irodori-audio/manifest.json");
  ASSERT_TRUE(hit);
  // The crop pack lacks the path that was asked for, but its textbooks/manifest.json stands in for
  // it. This fallback is tried within one pack before the search moves on, although the livestock
  // pack has the exact file.
  EXPECT_EQ(hit->entry.path, "textbooks/manifest.json");
  EXPECT_FALSE(find_mounted_entry(crop_first, registry->mounted, "nope.json"));
  EXPECT_FALSE(find_mounted_entry({"ssw1-bus"}, registry->mounted, "bundle.json"));
}

TEST(ChunkBuffers, RecycledBuffersHoldOnlyTheirNewChunk) {
  // 1 MiB chunks (large enough to be recycled), more than the cache holds,
  // the last one short. Slices kept from the first sweep must stay intact
  // while later chunks are read into recycled buffers.
  TestDir tmp;
  const size_t chunk = size_t{1} << 20;
  // 20 full chunks and one of 1000 bytes make 21 files, against 16 places in the cache.
  const std::string content = patterned_bytes(20 * chunk + 1000, 5);
  auto pack = install_test_pack(tmp / "pack", {{"all.bin", content}}, crop_options(chunk));
  auto registry = new_bank_registry();
  std::vector<SharedSlice> kept;
  for (int sweep = 0; sweep < 2; ++sweep) {
    // Steps by half a chunk, so reads that cover a single chunk alternate with reads that cross
    // into the next one.
    for (uint64_t offset = 0; offset < content.size(); offset += chunk / 2) {
      // Near the end less than a whole chunk is left, and a longer span would be refused as
      // invalid.
      const uint64_t len = std::min<uint64_t>(chunk, content.size() - offset);
      auto slices = read_pack_span_slices(*registry, *pack, offset, len);
      ASSERT_TRUE(slices.ok()) << slices.error();
      std::string joined;
      for (const auto& s : *slices) joined += s.bytes;
      ASSERT_EQ(joined, content.substr(offset, len)) << "sweep " << sweep << " offset " << offset;
      // Keeps the slices at 0, 4, 8, 12, 16 and 20 MiB. They start on chunk borders, and the last
      // one is the short chunk. Holding the slice itself, not a copy of its bytes, is what would
      // reveal a buffer reused while someone still reads from it.
      if (sweep == 0 && offset % (4 * chunk) == 0) kept.push_back(slices->front());
    }
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    // Slice i was taken at offset i * 4 MiB, so the expected bytes follow from its index.
    EXPECT_EQ(kept[i].bytes, std::string_view(content).substr(i * 4 * chunk, kept[i].bytes.size())) << i;
  }
  // Each sweep loads all 21 chunks once, 42 in total. Going through more chunks than the cache
  // holds in a fixed order evicts each one before the second sweep returns to it.
  EXPECT_EQ(registry->chunk_file_reads.load(), 42u);
}
