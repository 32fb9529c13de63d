#include "packs/leftovers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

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
  // A locale root whose `active` is missing: nothing is known, nothing goes.
  write_test_file(d / "lang-packs/ssw1-bus/th/full" / UUID_C / "chunks/00000.chk", "unknown");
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
  EXPECT_EQ(removed.locale_installs, 1u);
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
      "lang-packs/ssw1-bus/th/full/" + std::string(UUID_C),
      "lang-packs/ssw1-bus/th/full/" + std::string(UUID_C) + "/chunks",
      "lang-packs/ssw1-bus/th/full/" + std::string(UUID_C) + "/chunks/00000.chk",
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
