/*
 * Checks how installed_packs.json, a map of exam ids to records in a vault directory, is written,
 * read back and protected when its content or the read itself fails. The tests change the map
 * through upsert or place raw file text by hand, then compare the text, the records or the
 * reported outcome. Updates hand the current map to a callback and write what it leaves. Three
 * states are kept apart: no file counts as empty, damaged text is moved aside before a write, and
 * a failed read stops the update.
 */
#include "packs/installed_packs.h"

#include <gtest/gtest.h>

#include <functional>

#include "temp_dir.h"

namespace {

// The tier is fixed because no test here varies it. The exam argument fills only the exam_id
// field; the map key is passed to upsert separately.
InstalledPackRecord record(const std::string& exam, const std::string& version, uint64_t total) {
  return {exam, "full", version, total};
}

}  // namespace

TEST(InstalledPacks, FirstWriteHoldsExactlyOneRecordInPrettyForm) {
  TempDir vault;
  auto read = read_installed_packs_checked(vault.path());
  EXPECT_TRUE(read.packs.empty());
  EXPECT_FALSE(read.damage.has_value());

  ASSERT_TRUE(update_installed_packs(vault.path(), [](InstalledPackMap& m) {
                upsert_installed_pack(m, "ssw1-bus", record("ssw1-bus", "v1", 42));
              }).ok());
  // The whole text is compared, so the field order, the two-space indent and the missing final
  // newline are all part of the format.
  EXPECT_EQ(read_test_file(vault / "installed_packs.json"),
            "{\n"
            "  \"ssw1-bus\": {\n"
            "    \"exam_id\": \"ssw1-bus\",\n"
            "    \"tier\": \"full\",\n"
            "    \"version\": \"v1\",\n"
            "    \"total_bytes\": 42\n"
            "  }\n"
            "}");
  EXPECT_EQ(serialize_installed_packs({}), "{}");
}

TEST(InstalledPacks, UpsertReplacesAndKeepsOthers) {
  TempDir vault;
  InstalledPackMap m;
  upsert_installed_pack(m, "ssw1-bus", record("ssw1-bus", "v1", 1));
  upsert_installed_pack(m, "jft-basic", record("jft-basic", "v1", 2));
  // This replaces version v1 with 1 byte by v2 with 3 bytes under the same key, so three upserts
  // leave two records.
  upsert_installed_pack(m, "ssw1-bus", record("ssw1-bus", "v2", 3));
  ASSERT_TRUE(write_installed_packs(vault.path(), m).ok());
  auto back = read_installed_packs(vault.path());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(find_installed_pack(back, "ssw1-bus")->version, "v2");
  EXPECT_EQ(find_installed_pack(back, "jft-basic")->total_bytes, 2u);
  EXPECT_EQ(find_installed_pack(back, "ssw1-taxi"), nullptr);
}

// Damage anywhere discards the whole file rather than one record. A repeated exam id is accepted,
// but a repeated key inside a record is damage. The first case also shows that an exam_id
// differing from its map key is tolerated.
TEST(InstalledPacks, ReadsLenientlyWhereAllowedAndRefusesDamage) {
  struct Case {
    const char* name;
    const char* text;
    size_t want_records;  // when undamaged
    bool damaged;
  };
  const Case cases[] = {
      {"unknown keys ignored",
       R"({"ssw1-bus":{"exam_id":"x","tier":"full","version":"1","total_bytes":1,"note":[1]}})", 1,
       false},
      {"later entry of an exam id wins",
       R"({"a":{"exam_id":"a","tier":"full","version":"1","total_bytes":1},)"
       R"("a":{"exam_id":"a","tier":"full","version":"2","total_bytes":1}})",
       1, false},
      {"empty object", "{}", 0, false},
      {"an array", "[]", 0, true},
      {"record without total_bytes", R"({"a":{"exam_id":"a","tier":"full","version":"1"}})", 0,
       true},
      {"key twice inside a record",
       R"({"a":{"exam_id":"a","tier":"full","tier":"x","version":"1","total_bytes":1}})", 0, true},
      {"wrong type", R"({"a":{"exam_id":"a","tier":"full","version":1,"total_bytes":1}})", 0, true},
      {"trailing text", R"({} {})", 0, true},
      {"half a file", R"({"a":{"exam_id")", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir vault;
    write_test_file(vault / "installed_packs.json", c.text);
    auto read = read_installed_packs_checked(vault.path());
    EXPECT_EQ(read.damage.has_value(), c.damaged) << read.damage.value_or("");
    EXPECT_EQ(read.packs.size(), c.want_records);
    // The unchecked read hides damage: its caller gets an empty map, just as for "{}".
    EXPECT_EQ(read_installed_packs(vault.path()).size(), c.want_records);
  }
  // The table compares only record counts, so which duplicate survives is checked here.
  TempDir vault;
  write_test_file(vault / "installed_packs.json",
                  R"({"a":{"exam_id":"a","tier":"full","version":"1","total_bytes":1},)"
                  R"("a":{"exam_id":"a","tier":"full","version":"2","total_bytes":1}})");
  EXPECT_EQ(read_installed_packs(vault.path()).at("a").version, "2");
}

TEST(InstalledPacks, DamagedFileIsKeptAsideNotWipedByTheNextWrite) {
  TempDir vault;
  // The text stops inside a key, so it cannot parse.
  const std::string damaged = R"({"ssw1-taxi":{"exam_id":"ssw1-taxi","tier":"full","vers)";
  write_test_file(vault / "installed_packs.json", damaged);
  std::filesystem::path aside;
  ASSERT_TRUE(update_installed_packs(
                  vault.path(),
                  [](InstalledPackMap& m) {
                    // Nothing is salvaged from the damaged text, so the callback starts with no
                    // records.
                    EXPECT_TRUE(m.empty());
                    upsert_installed_pack(m, "ssw1-bus", record("ssw1-bus", "v1", 1));
                  },
                  &aside)
                  .ok());
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(aside.parent_path(), vault.path());
  // Searching from position 0 and expecting 0 is a prefix test; the rest of the name is left open.
  EXPECT_EQ(aside.filename().string().rfind("installed_packs.json.damaged-", 0), 0u);
  EXPECT_EQ(read_test_file(aside), damaged);
  EXPECT_EQ(read_installed_packs(vault.path()).size(), 1u);

  // A healthy file is not moved anywhere.
  std::filesystem::path none;
  ASSERT_TRUE(update_installed_packs(vault.path(), [](InstalledPackMap&) {}, &none).ok());
  EXPECT_TRUE(none.empty());
}

TEST(InstalledPacks, ReadErrorFailsTheUpdateWhileDamageIsMovedAside) {
  enum class Want { Written, MovedAsideAndWritten, Failed };
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file)> place;
    Want want;
    const char* failure;  // the update's failure text when Failed
  };
  // Its first 20 characters end just after the record's opening brace, newline and one space,
  // which gives the truncated case a real prefix of a valid file.
  const std::string sound =
      serialize_installed_packs({{"ssw1-taxi", record("ssw1-taxi", "v3", 9)}});
  // The looping link has its own file name as a relative target, so following it leads back to
  // itself.
  const Case cases[] = {
      {"no file yet", [](const auto&) {}, Want::Written, nullptr},
      {"sound file", [&](const auto& file) { write_test_file(file, sound); }, Want::Written,
       nullptr},
      {"truncated text", [&](const auto& file) { write_test_file(file, sound.substr(0, 20)); },
       Want::MovedAsideAndWritten, nullptr},
      {"not an object", [](const auto& file) { write_test_file(file, "[1]"); },
       Want::MovedAsideAndWritten, nullptr},
      // Reads that fail say nothing about the records: the file stays.
      {"a directory in its place",
       [](const auto& file) { std::filesystem::create_directory(file); }, Want::Failed,
       "installed_packs.json could not be read: Is a directory"},
      {"a link that loops",
       [](const auto& file) { std::filesystem::create_symlink(file.filename(), file); },
       Want::Failed, "installed_packs.json could not be read: Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir vault;
    const auto file = vault / "installed_packs.json";
    c.place(file);
    std::filesystem::path aside;
    auto updated = update_installed_packs(
        vault.path(),
        [](InstalledPackMap& m) { upsert_installed_pack(m, "ssw1-bus", record("ssw1-bus", "v1", 1)); },
        &aside);
    size_t entries = 0;
    // Entries are counted without following links, so the looping link counts as one. Two entries
    // mean the new file plus the one set aside; a leftover temporary file would also break the
    // count.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(vault.path())) ++entries;
    switch (c.want) {
      case Want::Written:
      case Want::MovedAsideAndWritten:
        ASSERT_TRUE(updated.ok()) << updated.error();
        EXPECT_EQ(aside.empty(), c.want == Want::Written);
        EXPECT_EQ(entries, c.want == Want::Written ? 1u : 2u);
        EXPECT_EQ(read_installed_packs(vault.path()).count("ssw1-bus"), 1u);
        break;
      case Want::Failed:
        ASSERT_FALSE(updated.ok());
        EXPECT_EQ(updated.error(), c.failure);
        EXPECT_TRUE(aside.empty());
        EXPECT_EQ(entries, 1u);
        // symlink_status looks at the link itself; following it would fail on the loop.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file)));
        // Damage describes content only, so its absence does not prove that the file could be
        // read.
        EXPECT_EQ(read_installed_packs_checked(vault.path()).damage, std::nullopt);
        break;
    }
  }
}

TEST(InstalledPacks, UnwritableVaultAnswersTheWriteFailure) {
  TempDir root;
  // The vault directory is not created on demand, so even an empty map fails at the temporary
  // file, before the final name is touched.
  auto result = write_installed_packs(root / "missing-vault", {});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "write temp failed: No such file or directory");
}
