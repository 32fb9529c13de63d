/*
 * Damages an installed pack on disk and asks check_installed_pack what no longer matches its
 * sealed record. A PackWorld supplies both the API and the CDN, so a pack is published, installed
 * with ensure, harmed under its version directory and then checked. The request and hit counters
 * tell local checking apart from downloading.
 */
#include "packs/pack_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "pack_world.h"

namespace {

const std::string CROP = "ssw1-agriculture-crop";

void zero_file(const std::filesystem::path& path) {
  // The size has to be read first, because opening with trunc empties the file.
  const auto size = std::filesystem::file_size(path);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size, '\0');
}

std::vector<uint32_t> damaged(PackWorld& world) {
  auto check = check_installed_pack(*world.runtime, "crop");
  EXPECT_TRUE(check.ok());
  // A failed check returns chunk 99, so it can't pass for the empty list that means no damage.
  return check.ok() ? check->damaged_chunks : std::vector<uint32_t>{99};
}

}  // namespace

TEST(PackCheck, NamesTheChunksThatDifferFromTheirRecordAndDownloadsNothing) {
  PackWorld world;
  auto pack = world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  ASSERT_GE(pack.meta.chunks.size(), 3u);
  ASSERT_TRUE(world.ensure("crop").ok());
  const auto chunks = world.version_dir(CROP, "1.0.0") / "chunks";
  const auto api_before = world.api.requests().size();

  EXPECT_EQ(damaged(world), std::vector<uint32_t>{});
  zero_file(chunks / "00002.chk");  // same size, other bytes
  EXPECT_EQ(damaged(world), std::vector<uint32_t>{2});
  std::filesystem::remove(chunks / "00000.chk");
  EXPECT_EQ(damaged(world), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(world.api.requests().size(), api_before);
  // The single hit dates from ensure, so no check fetched the chunk again.
  EXPECT_EQ(world.cdn.hits(world.chunk_path(pack, 2)), 1);

  // The repair fetches exactly those chunks, and the check is clean again.
  ASSERT_TRUE(world.update("crop").ok());
  // One hit from ensure plus one from the repair makes 2; chunk 1 was intact and stays at 1.
  EXPECT_EQ(world.cdn.hits(world.chunk_path(pack, 0)), 2);
  EXPECT_EQ(world.cdn.hits(world.chunk_path(pack, 1)), 1);
  EXPECT_EQ(world.cdn.hits(world.chunk_path(pack, 2)), 2);
  EXPECT_EQ(damaged(world), std::vector<uint32_t>{});
}

TEST(PackCheck, AnswersForPacksThatAreMissingOrUnreadable) {
  PackWorld world;
  world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));

  auto none = check_installed_pack(*world.runtime, "crop");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->installed);
  EXPECT_EQ(pack_check_json(*none)["damaged"], false);

  ASSERT_TRUE(world.ensure("crop").ok());
  // The install record still names the version, so the pack counts as installed but damaged
  // instead of causing an error.
  std::filesystem::remove(world.version_dir(CROP, "1.0.0") / "meta.seal");
  auto unreadable = check_installed_pack(*world.runtime, "crop");
  ASSERT_TRUE(unreadable.ok());
  EXPECT_TRUE(unreadable->installed);
  EXPECT_EQ(pack_check_json(*unreadable)["damaged"], true);

  auto unknown = check_installed_pack(*world.runtime, "agri");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "未知科目: agri");
}
