// The sample packs of samples/packs go through the pack builder as they are:
// each folder becomes an installed pack of its category's exam, mounts, and
// gives back every file byte for byte, with a bundle that names that exam.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bank/bank_registry.h"
#include "bank/exam_codes.h"
#include "pack_builder.h"
#include "packs/pack_records.h"
#include "test_dir.h"

namespace fs = std::filesystem;

TEST(SamplePacks, EveryFolderBuildsMountsAndReadsBackByteForByte) {
  const fs::path samples = fs::path(ZORVIK_SOURCE_DIR) / "samples" / "packs";
  ASSERT_TRUE(fs::is_directory(samples)) << samples;
  TestDir tmp;
  auto registry = new_bank_registry();
  int packs = 0;
  for (const auto& dir : fs::directory_iterator(samples)) {
    if (!dir.is_directory()) continue;
    const std::string category = dir.path().filename().string();
    SCOPED_TRACE(category);
    auto exam_id = canonical_exam_id(category);
    ASSERT_TRUE(exam_id.has_value()) << "not a category id";

    auto files = collect_pack_files(dir.path());
    ASSERT_TRUE(files.ok()) << files.error();
    PackBuildOptions options;
    options.exam_id = std::string(*exam_id);
    options.chunk_size = 16 * 1024;  // small, so files straddle chunks
    auto pack = build_pack(*files, options);
    ASSERT_TRUE(pack.ok()) << pack.error();
    const fs::path installed = tmp / options.exam_id / options.version;
    ASSERT_TRUE(write_installed_pack(*pack, installed).ok());
    auto mounted = load_pack_dir(installed, options.exam_id, std::nullopt);
    ASSERT_TRUE(mounted.ok()) << mounted.error();
    mount_pack(*registry, *mounted);
    auto found = find_mounted_pack(*registry, options.exam_id);
    ASSERT_TRUE(found);

    for (const auto& [path, bytes] : *files) {
      const auto& entry = found->files->at(path);
      auto read = read_pack_span(*registry, *found, entry.offset, entry.length);
      ASSERT_TRUE(read.ok()) << path << ": " << read.error();
      EXPECT_EQ(*read, bytes) << path;
    }
    const auto& bundle_entry = found->files->at("bundle.json");
    auto bundle_text = read_pack_span(*registry, *found, bundle_entry.offset, bundle_entry.length);
    ASSERT_TRUE(bundle_text.ok());
    auto bundle = nlohmann::json::parse(*bundle_text);
    EXPECT_EQ(bundle.at("groupId").get<std::string>(), options.exam_id);
    EXPECT_TRUE(found->files->count("questionReadings.json"));
    ++packs;
  }
  EXPECT_GE(packs, 6);
}
