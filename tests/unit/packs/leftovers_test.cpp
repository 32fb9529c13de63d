#include "packs/leftovers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "pack_fixtures.h"
#include "packs/installed_packs.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const char* const UUID_A = "0b7e3f5e-1c2d-4e8f-9a0b-1c2d3e4f5a6b";
const char* const UUID_B = "9f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a";
const char* const UUID_C = "11111111-2222-4333-8444-555555555555";

// Every path below the root, relative, links included (not followed).
std::set<std::string> tree(const fs::path& root) {
  std::set<std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    out.insert(it->path().lexically_relative(root).string());
  }
  return out;
}

void age(const fs::path& path, int minutes) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
}

}  // namespace

TEST(Leftovers, RecognisesOnlyOurTemporaryNames) {
  struct Case {
    const char* name;
    bool leftover;
  };
  const Case cases[] = {
      {"00003.chk.part", true},
      {"ZORVIK-update.deb.part", true},
      {"installed_packs.json.tmp.0b7e3f5e-1c2d-4e8f-9a0b-1c2d3e4f5a6b", true},
      {"T01-01.tmp.0b7e3f5e1c2d4e8f9a0b1c2d3e4f5a6b", true},
      {".part", false},
      {"notes.tmp", false},
      {"report.tmp.final", false},
      {".tmp.0b7e3f5e-1c2d-4e8f-9a0b-1c2d3e4f5a6b", false},
      {"00003.chk", false},
      {"participants.json", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_leftover_temporary_name(c.name), c.leftover);
  }
}

TEST(Leftovers, RemovesWhatEarlierRunsLeftAndKeepsEverythingInUse) {
  TempDir data;
  const auto d = data.path();
  fs::create_directories(d / "vault");
  ASSERT_TRUE(write_installed_packs(d / "vault", {{"ssw1-bus", {"ssw1-bus", "full", "v3", 10}}}).ok());
  // Exam packs: the recorded version, two abandoned updates (the newer one
  // is kept so its download can resume), and an exam with no record whose
  // single version is kept too.
  write_test_file(d / "packs/ssw1-bus/v3/chunks/00000.chk", "live");
  write_test_file(d / "packs/ssw1-bus/v3/chunks/00001.chk.part", "half");
  write_test_file(d / "packs/ssw1-bus/v4/chunks/00000.chk", "old try");
  write_test_file(d / "packs/ssw1-bus/v5/chunks/00000.chk", "new try");
  age(d / "packs/ssw1-bus/v4", 60);
  write_test_file(d / "packs/ssw1-taxi/v1/chunks/00000.chk", "resumable");
  // Locale packs: `active` names the live install; an earlier one goes, a
  // directory that is not one of our install names stays.
  const fs::path root = d / "lang-packs/ssw1-bus/vi/full";
  write_test_file(root / "active", UUID_A);
  write_test_file(root / UUID_A / "chunks/00000.chk", "live");
  write_test_file(root / UUID_B / "chunks/00000.chk", "superseded");
  write_test_file(root / "keep-me/x", "x");
  // A locale root whose `active` is missing: a first install that never
  // finished; its install directories go, other names stay.
  write_test_file(d / "lang-packs/ssw1-bus/th/full" / UUID_C / "chunks/00000.chk", "abandoned");
  write_test_file(d / "lang-packs/ssw1-bus/th/full/keep-me-too/x", "x");
  // Temporaries of interrupted writes, and things that only look alike.
  write_test_file(d / ("vault/installed_packs.json.tmp." + std::string(UUID_B)), "{");
  write_test_file(d / ("locale-catalog.json.tmp." + std::string(UUID_C)), "[");
  write_test_file(d / "updates/ZORVIK-update.deb.part", "deb");
  write_test_file(d / "updates/ZORVIK-update.deb", "handed over");
  write_test_file(d / "public-assets/fonts/vi/NotoSans-Regular.woff2", "font");
  write_test_file(d / "public-assets/textbook-audio/agri/textbooks/audio/T1.tmp.0b7e3f5e1c2d4e8f9a0b1c2d3e4f5a6b", "a");
  write_test_file(d / "public-assets/textbook-audio/jft-basic/irodori-audio/L1/a.mp3", "sound");
  fs::create_directories(d / "public-assets/textbook-audio/jft-basic/irodori-audio/L2/deeper");
  write_test_file(d / "webview/thing.part", "not ours");
  // A link into somewhere else is never followed.
  TempDir elsewhere;
  write_test_file(elsewhere / "x.part", "outside");
  fs::create_directory_symlink(elsewhere.path(), d / "packs/ssw1-bus/linked");

  const LeftoversRemoved removed = remove_leftovers(d);
  EXPECT_EQ(removed.pack_versions, 1u);
  EXPECT_EQ(removed.locale_installs, 2u);
  EXPECT_EQ(removed.temporaries, 5u);

  const std::set<std::string> want = {
      "lang-packs",
      "lang-packs/ssw1-bus",
      "lang-packs/ssw1-bus/vi",
      "lang-packs/ssw1-bus/vi/full",
      "lang-packs/ssw1-bus/vi/full/active",
      "lang-packs/ssw1-bus/vi/full/" + std::string(UUID_A),
      "lang-packs/ssw1-bus/vi/full/" + std::string(UUID_A) + "/chunks",
      "lang-packs/ssw1-bus/vi/full/" + std::string(UUID_A) + "/chunks/00000.chk",
      "lang-packs/ssw1-bus/vi/full/keep-me",
      "lang-packs/ssw1-bus/vi/full/keep-me/x",
      "lang-packs/ssw1-bus/th",
      "lang-packs/ssw1-bus/th/full",
      "lang-packs/ssw1-bus/th/full/keep-me-too",
      "lang-packs/ssw1-bus/th/full/keep-me-too/x",
      "packs",
      "packs/ssw1-bus",
      "packs/ssw1-bus/linked",
      "packs/ssw1-bus/v3",
      "packs/ssw1-bus/v3/chunks",
      "packs/ssw1-bus/v3/chunks/00000.chk",
      "packs/ssw1-bus/v5",
      "packs/ssw1-bus/v5/chunks",
      "packs/ssw1-bus/v5/chunks/00000.chk",
      "packs/ssw1-taxi",
      "packs/ssw1-taxi/v1",
      "packs/ssw1-taxi/v1/chunks",
      "packs/ssw1-taxi/v1/chunks/00000.chk",
      "public-assets",
      "public-assets/fonts",
      "public-assets/fonts/vi",
      "public-assets/fonts/vi/NotoSans-Regular.woff2",
      "public-assets/textbook-audio",
      "public-assets/textbook-audio/jft-basic",
      "public-assets/textbook-audio/jft-basic/irodori-audio",
      "public-assets/textbook-audio/jft-basic/irodori-audio/L1",
      "public-assets/textbook-audio/jft-basic/irodori-audio/L1/a.mp3",
      "updates",
      "updates/ZORVIK-update.deb",
      "vault",
      "vault/installed_packs.json",
      "webview",
      "webview/thing.part",
  };
  EXPECT_EQ(tree(d), want);
  EXPECT_EQ(read_test_file(elsewhere / "x.part"), "outside");
}

TEST(Leftovers, AnUnreadableOrDamagedRecordKeepsEveryPackVersion) {
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged" : "unreadable");
    TempDir data;
    const auto d = data.path();
    if (damaged) {
      write_test_file(d / "vault/installed_packs.json", "{\"ssw1-bus\":");
    } else {
      fs::create_directories(d / "vault/installed_packs.json");  // reading it fails
    }
    for (const char* v : {"v1", "v2", "v3"}) write_test_file(d / "packs/ssw1-bus" / v / "meta.seal", v);
    EXPECT_EQ(remove_leftovers(d).pack_versions, 0u);
    EXPECT_TRUE(fs::exists(d / "packs/ssw1-bus/v1") && fs::exists(d / "packs/ssw1-bus/v2") &&
                fs::exists(d / "packs/ssw1-bus/v3"));
  }
}

TEST(Leftovers, RemovesSealedVersionsThatNoLongerOpenAndRetiredDirectories) {
  TempDir data;
  const auto d = data.path();
  fs::create_directories(d / "vault");
  ASSERT_TRUE(write_installed_packs(d / "vault", {{"ssw1-bus", {"ssw1-bus", "full", "v3", 10}}}).ok());
  PackBuildOptions options;
  options.exam_id = "ssw1-bus";
  options.chunk_size = 4;
  const PackFileList files = {{"bundle.json", "{\"q\":[1,2,3]}"}};
  // The recorded version stays even with a chunk gone: a repair reuses it.
  options.version = "v3";
  install_test_pack(d / "packs/ssw1-bus/v3", files, options);
  fs::remove(d / "packs/ssw1-bus/v3/chunks/00001.chk");
  // An older version whose removal was cut short: sealed, chunks missing.
  // It is the newest other version, which alone would keep it.
  options.version = "v2";
  install_test_pack(d / "packs/ssw1-bus/v2", files, options);
  fs::remove(d / "packs/ssw1-bus/v2/chunks/00000.chk");
  fs::remove(d / "packs/ssw1-bus/v2/chunks/00002.chk");
  // A sealed version of another exam under this exam's name does not open.
  options.exam_id = "ssw1-taxi";
  options.version = "v9";
  install_test_pack(d / "packs/ssw1-bus/v9", files, options);
  // A retired directory, sealed or not, whatever its age.
  options.exam_id = "ssw1-bus";
  options.version = "v1";
  install_test_pack(d / ("packs/ssw1-bus/.retired-" + std::string(UUID_A)), files, options);
  write_test_file(d / ("packs/ssw1-bus/.retired-" + std::string(UUID_B)) / "chunks/00003.chk", "x");
  // An unsealed download of a newer version is kept to resume; so is a
  // sealed one that opens, when it is the newest other.
  write_test_file(d / "packs/ssw1-taxi/v2/chunks/00000.chk", "half");
  options.exam_id = "ssw1-taxi";
  options.version = "v1";
  install_test_pack(d / "packs/ssw1-taxi/v1", files, options);
  age(d / "packs/ssw1-taxi/v1", 60);
  // A name that only looks retired is a version like any other.
  write_test_file(d / "packs/ssw1-bus/.retired-later/chunks/00000.chk", "x");
  // The broken v2 is the newest of the other versions, which alone would
  // keep it; everything else is older.
  age(d / "packs/ssw1-bus/.retired-later", 120);
  age(d / ("packs/ssw1-bus/.retired-" + std::string(UUID_A)), 90);
  age(d / ("packs/ssw1-bus/.retired-" + std::string(UUID_B)), 100);
  age(d / "packs/ssw1-bus/v9", 30);

  const LeftoversRemoved removed = remove_leftovers(d);
  EXPECT_EQ(removed.pack_versions, 5u);  // v2, v9, two retired, and taxi v1 (older other)
  std::set<std::string> versions;
  for (const auto& exam : {"ssw1-bus", "ssw1-taxi"}) {
    for (const auto& entry : fs::directory_iterator(d / "packs" / exam))
      versions.insert(std::string(exam) + "/" + entry.path().filename().string());
  }
  EXPECT_EQ(versions, (std::set<std::string>{"ssw1-bus/v3", "ssw1-bus/.retired-later", "ssw1-taxi/v2"}));
}

TEST(Leftovers, KeepsOnlyTheNewestCopiesOfADamagedRecordFile) {
  TempDir data;
  const auto d = data.path();
  const char* const uuids[] = {UUID_A, UUID_B, UUID_C, "22222222-3333-4444-8555-666666666666",
                               "33333333-4444-4555-8666-777777777777"};
  int minutes = 0;
  for (const char* uuid : uuids) {
    const auto copy = d / ("vault/installed_packs.json.damaged-" + std::string(uuid));
    write_test_file(copy, "{");
    age(copy, minutes += 10);  // the first is the newest
  }
  write_test_file(d / "vault/installed_packs.json.damaged-by-hand", "{");  // not our name
  write_test_file(d / "vault/installed_packs.json", "{}");

  EXPECT_EQ(remove_leftovers(d).damaged_record_copies, 2u);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(d / "vault")) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{
                      "installed_packs.json",
                      "installed_packs.json.damaged-by-hand",
                      "installed_packs.json.damaged-" + std::string(UUID_A),
                      "installed_packs.json.damaged-" + std::string(UUID_B),
                      "installed_packs.json.damaged-" + std::string(UUID_C),
                  }));
  EXPECT_EQ(KEPT_DAMAGED_RECORD_COPIES, 3u);
}
