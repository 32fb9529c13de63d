/*
 * Builds packs from small in-memory file lists and from a temporary folder, then checks the result
 * in both written forms. Files are collected, joined into one byte stream and cut into chunks; the
 * same pack is then written as an installed directory, which is mounted again, and as a server
 * directory, whose manifest is parsed and whose chunks are hashed. Rejected input and
 * byte-order-mark warnings are covered too.
 */
#include "pack_builder.h"

#include <gtest/gtest.h>

#include "base/sha256.h"
#include "packs/pack_manifest.h"
#include "test_dir.h"

TEST(PackBuilder, WritesBothFormsOfTheSamePack) {
  TestDir tmp;
  tmp.write("src/bundle.json", "{\"q\":1}");
  tmp.write("src/audio/a.mp3", std::string(40, 'a'));
  tmp.write("src/empty.txt", "");
  auto files = collect_pack_files(tmp / "src");
  ASSERT_TRUE(files.ok()) << files.error();
  ASSERT_EQ(files->size(), 3u);
  EXPECT_EQ((*files)[0].first, "audio/a.mp3");  // sorted, "/"-separated

  PackBuildOptions options;
  options.exam_id = "ssw1-bus";
  options.version = "2.0.0";
  options.chunk_size = 16;
  auto pack = build_pack(*files, options);
  ASSERT_TRUE(pack.ok()) << pack.error();
  // 40 bytes of audio, 7 of JSON and 0 of text make 47, so 16-byte chunks come out as 16, 16 and
  // 15.
  EXPECT_EQ(pack->meta.total_bytes, 47u);
  ASSERT_EQ(pack->chunks.size(), 3u);
  EXPECT_EQ(pack->chunks[2].size(), 15u);
  EXPECT_EQ(pack->meta.chunks[1].r2_key, "ssw1-bus/2.0.0/00001.chk");

  ASSERT_TRUE(write_installed_pack(*pack, tmp / "installed").ok());
  auto mounted = load_pack_dir(tmp / "installed", "ssw1-bus", std::nullopt);
  ASSERT_TRUE(mounted.ok()) << mounted.error();
  // Offsets follow the sorted order: audio/a.mp3 fills bytes 0 to 39, so bundle.json starts at 40.
  EXPECT_EQ((*mounted)->files->at("bundle.json").offset, 40u);
  EXPECT_EQ((*mounted)->files->at("empty.txt").length, 0u);

  ASSERT_TRUE(write_server_pack(*pack, tmp / "cdn", {"http://127.0.0.1:1/cdn"}).ok());
  auto manifest = parse_cloud_manifest(TestDir::read(tmp / "cdn" / "manifest.json"));
  ASSERT_TRUE(manifest.ok()) << manifest.error();
  EXPECT_EQ(manifest->cdn_base_urls, std::vector<std::string>{"http://127.0.0.1:1/cdn"});
  ASSERT_EQ(manifest->chunks.size(), 3u);
  for (const auto& chunk : manifest->chunks) {
    std::string stored = TestDir::read(tmp / "cdn" / chunk.r2_key);
    EXPECT_EQ(stored.size(), chunk.bytes);
    EXPECT_EQ(sha256_hex(stored), chunk.sha256);
  }
  // A path listed twice fails the build, even though the options are still valid here; a chunk
  // size of 0 fails it as well.
  EXPECT_FALSE(build_pack({{"a", "1"}, {"a", "2"}}, options).ok());
  options.chunk_size = 0;
  EXPECT_FALSE(build_pack(*files, options).ok());
}

TEST(PackBuilder, WarnsAboutJsonFilesWithAByteOrderMark) {
  const PackFileList files = {
      {"bundle.json", "\xEF\xBB\xBF{}"},
      {"questionReadings.json", "{}"},
      {"i18n/en/overlay.json", "\xEF\xBB\xBF[]"},
      {"audio/a.mp3", "\xEF\xBB\xBF"},  // not text: left alone
  };
  EXPECT_EQ(pack_file_warnings(files),
            (std::vector<std::string>{
                "bundle.json starts with a UTF-8 byte-order mark; save it without one",
                "i18n/en/overlay.json starts with a UTF-8 byte-order mark; save it without one"}));
  // The pack still builds with the files as they are.
  PackBuildOptions options;
  options.exam_id = "ssw1-bus";
  auto pack = build_pack(files, options);
  ASSERT_TRUE(pack.ok()) << pack.error();
  // Three mark bytes plus "{}" make 5, so the mark is kept, and the list keeps its given order.
  EXPECT_EQ(pack->meta.files[0].length, 5u);
}
