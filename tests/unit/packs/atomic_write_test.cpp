/*
 * Writes real files in a temporary directory and reads them back to pin down what atomic_write
 * promises: the target ends up with the new content in full, or the call fails with a text naming
 * the step that broke. Listing the directory afterwards shows whether a temporary file was left
 * behind. A separate test checks the shape and uniqueness of random_uuid_v4.
 */
#include "base/atomic_write.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "base/uuid.h"
#include "temp_dir.h"

namespace {

// Sorted because directory_iterator gives no fixed order, and callers compare the whole list.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(AtomicWrite, CreatesThenReplacesTheTargetLeavingNoTemporaryFile) {
  TempDir dir;
  const auto target = dir / "installed_packs.json";
  ASSERT_TRUE(atomic_write(target, "first").ok());
  EXPECT_EQ(read_test_file(target), "first");
  ASSERT_TRUE(atomic_write(target, "").ok());
  EXPECT_EQ(read_test_file(target), "");
  ASSERT_TRUE(atomic_write(target, std::string(1 << 20, 'x')).ok());
  EXPECT_EQ(read_test_file(target).size(), 1u << 20);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"installed_packs.json"});
}

TEST(AtomicWrite, FailureTextsNameTheStepAndLeaveNothingBehind) {
  TempDir dir;
  auto missing_dir = atomic_write(dir / "no-such-dir" / "f.json", "x");
  ASSERT_FALSE(missing_dir.ok());
  EXPECT_EQ(missing_dir.error(), "write temp failed: No such file or directory");

  // A non-empty directory in the target's place makes the rename fail after
  // the temporary file was written: it must not stay behind.
  const auto target = dir / "busy";
  write_test_file(target / "inside", "keep");
  auto rename = atomic_write(target, "x");
  ASSERT_FALSE(rename.ok());
  // rfind with position 0 can match just at the start, so this checks the prefix and leaves the
  // system's own wording open.
  EXPECT_EQ(rename.error().rfind("atomic rename failed: ", 0), 0u) << rename.error();
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"busy"});
  EXPECT_EQ(read_test_file(target / "inside"), "keep");
}

TEST(Uuid, IsVersionFourLowercaseAndFresh) {
  // The fixed 4 is the version digit, and [89ab] holds the two variant bits.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto id = random_uuid_v4();
    ASSERT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}
