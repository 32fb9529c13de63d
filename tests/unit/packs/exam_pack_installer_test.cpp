/*
 * Drives pack installs end to end against loopback API and CDN servers: fetch the manifest, check
 * free space, save the chunks, verify, record and mount the version, and remove the one it
 * replaces. A PackWorld publishes packs and offers ensure(), which reuses what is installed, and
 * update(), which asks the server for its current version. Tests compare the returned result, the
 * progress events, the record file in the vault and the content served, because these must agree
 * after a success and stay on the old version after a failure. restart() drops the mounts but
 * keeps the files.
 */
#include "packs/exam_pack_installer.h"

#include <gtest/gtest.h>

#include <thread>

#include "packs/installed_packs.h"
#include "packs/manifest_request.h"
#include "packs/pack_mounts.h"
#include "pack_world.h"

namespace {

constexpr const char* CROP = "ssw1-agriculture-crop";

// The full payload of one event, so a comparison with it also catches extra or lacking keys. The
// error key is present as null when the step did not fail. Exam and category are fixed, so it fits
// events of the crop pack.
nlohmann::json progress(const char* status, uint64_t downloaded, uint64_t total, int percent,
                        nlohmann::json error = nullptr) {
  return {{"examId", CROP},       {"categoryId", "crop"},       {"tier", "full"},
          {"status", status},     {"downloadedBytes", downloaded}, {"totalBytes", total},
          {"percent", percent},   {"error", error}};
}

// Sum of the chunk sizes as downloaded, kept apart from meta.total_bytes: downloading and
// completed events count the former, the verifying event and the error event of a failed download
// the latter.
uint64_t chunk_sum(const BuiltPack& pack) {
  uint64_t sum = 0;
  for (const auto& c : pack.meta.chunks) sum += c.bytes;
  return sum;
}

}  // namespace

TEST(ExamPackInstaller, InstallsMountsRecordsAndReportsEachStep) {
  PackWorld world;
  auto pack = world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  const uint64_t sum = chunk_sum(pack);
  ASSERT_EQ(pack.meta.chunks.size(), 3u);

  auto result = world.ensure("crop");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(nlohmann::json(exam_pack_result_json(*result)),
            (nlohmann::json{{"examId", CROP}, {"categoryId", "crop"}, {"tier", "full"},
                            {"version", "1.0.0"}, {"downloaded", true}, {"updateDiff", nullptr}}));

  // Small chunks: the downloads report saved chunks (how many depends on
  // how the parallel transfers interleave), rising to the total.
  auto events = world.events.all();
  // One preparing, at least one downloading, one verifying and one completed event; the indexing
  // from the end below relies on this minimum.
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front(), progress("preparing", 0, 1, 0));
  // Covers the events between the first and the last two. Writing i + 2 < size avoids an unsigned
  // wrap for short lists. The rise is compared from the second download event on, since the event
  // before the first one is preparing.
  for (size_t i = 1; i + 2 < events.size(); ++i) {
    EXPECT_EQ(events[i]["status"], "downloading");
    if (i > 1) EXPECT_GT(events[i]["downloadedBytes"], events[i - 1]["downloadedBytes"]);
  }
  EXPECT_EQ(events[events.size() - 3], progress("downloading", sum, sum, 98));
  EXPECT_EQ(events[events.size() - 2],
            progress("verifying", pack.meta.total_bytes, pack.meta.total_bytes, 99));
  EXPECT_EQ(events.back(), progress("completed", sum, sum, 100));
  EXPECT_EQ(world.served(CROP, "bundle.json"), sample_pack_files("1.0.0")[0].second);
  EXPECT_EQ(world.served(CROP, "audio/q1.mp3"), sample_pack_files("1.0.0")[1].second);

  auto records = read_installed_packs(world.runtime->vault_dir);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.at(CROP).version, "1.0.0");
  EXPECT_EQ(records.at(CROP).total_bytes, pack.meta.total_bytes);
  EXPECT_EQ(world.api.requests().at(0).query, "");  // nothing installed before
  EXPECT_FALSE(std::filesystem::exists(world.version_dir(CROP, "1.0.0") / "chunks" / "00000.chk.part"));
}

TEST(ExamPackInstaller, ReusesAnInstalledPackWithoutAnyRequestOrEvent) {
  PackWorld world;
  world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  ASSERT_TRUE(world.ensure("crop").ok());
  // Both servers are counted, so neither a manifest check nor a chunk download can slip into the
  // reuse.
  const int requests = world.api.total_hits() + world.cdn.total_hits();
  world.events.clear();

  auto again = world.ensure("crop");
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_FALSE(again->downloaded);
  EXPECT_FALSE(again->update_diff.has_value());
  EXPECT_EQ(again->version, "1.0.0");
  EXPECT_EQ(world.api.total_hits() + world.cdn.total_hits(), requests);
  EXPECT_TRUE(world.events.all().empty());

  // After a restart the pack is not mounted: reuse mounts it again.
  world.restart();
  ASSERT_FALSE(is_exam_mounted(*world.runtime->registry, CROP));
  auto after_restart = world.ensure("crop");
  ASSERT_TRUE(after_restart.ok()) << after_restart.error();
  EXPECT_FALSE(after_restart->downloaded);
  EXPECT_EQ(world.served(CROP, "bundle.json"), sample_pack_files("1.0.0")[0].second);
  EXPECT_EQ(world.api.total_hits() + world.cdn.total_hits(), requests);
}

TEST(ExamPackInstaller, RepairsADeletedChunkDownloadingOnlyThatChunk) {
  PackWorld world;
  auto pack = world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  ASSERT_TRUE(world.ensure("crop").ok());
  // Without the mount, ensure() has to open the pack from disk again, which is where the gap in
  // the chunks is noticed.
  world.restart();
  std::filesystem::remove(world.version_dir(CROP, "1.0.0") / "chunks" / "00001.chk");

  auto repaired = world.ensure("crop");
  ASSERT_TRUE(repaired.ok()) << repaired.error();
  EXPECT_TRUE(repaired->downloaded);
  // The damaged version is still named to the server: the record, not the state of the files,
  // decides from_version.
  EXPECT_EQ(world.api.requests().back().query, "from_version=1.0.0");
  EXPECT_EQ(world.cdn.hits(world.chunk_path(pack, 0)), 1);
  // One request from the install and one from the repair. The other two stay at one because their
  // files on disk still match.
  EXPECT_EQ(world.cdn.hits(world.chunk_path(pack, 1)), 2);
  EXPECT_EQ(world.cdn.hits(world.chunk_path(pack, 2)), 1);
  EXPECT_EQ(world.served(CROP, "audio/q1.mp3"), sample_pack_files("1.0.0")[1].second);
}

TEST(ExamPackInstaller, UpdateInstallsTheNewVersionThenRemovesTheOldOne) {
  PackWorld world;
  world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  ASSERT_TRUE(world.ensure("crop").ok());
  world.runtime->packs.put_update({"crop", "2.0.0", "notes", 1, {}});
  // An offer for another category, there to show that installing crop clears its own offer and
  // nothing more.
  world.runtime->packs.put_update({"hotel", "3.0.0", std::nullopt, 0, {}});

  nlohmann::ordered_json diff = {
      {"changelog", "Two questions fixed"},
      {"changed_practice_question_ids", {"p-1"}},
      {"changed_mock_exams",
       {{{"paper_id", "m1"}, {"paper_title", "Mock 1"}, {"changed_count", 2},
         {"changed_question_ids", {"q1", "q2"}}, {"summary", "answers"}}}}};
  // From here the server answers with 2.0.0, so the ensure() below returning 1.0.0 shows that it
  // does not move to newer versions.
  world.publish(CROP, "2.0.0", sample_pack_files("2.0.0", 5000), 1024, diff);

  // A plain ensure keeps using the installed version.
  auto kept = world.ensure("crop");
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept->version, "1.0.0");

  auto updated = world.update("crop");
  ASSERT_TRUE(updated.ok()) << updated.error();
  EXPECT_EQ(world.api.requests().back().query, "from_version=1.0.0");
  EXPECT_EQ(nlohmann::json(exam_pack_result_json(*updated))["updateDiff"],
            (nlohmann::json{{"changelog", "Two questions fixed"},
                            {"changedPracticeQuestionIds", {"p-1"}},
                            {"changedMockExams",
                             {{{"paperId", "m1"}, {"paperTitle", "Mock 1"}, {"changedCount", 2},
                               {"changedQuestionIds", {"q1", "q2"}}, {"summary", "answers"}}}}}));
  EXPECT_EQ(world.served(CROP, "bundle.json"), sample_pack_files("2.0.0")[0].second);
  EXPECT_FALSE(std::filesystem::exists(world.version_dir(CROP, "1.0.0")));
  // Retired under another name and removed: nothing else is left beside it.
  std::vector<std::string> left;
  // Lists the whole directory rather than testing for one path, since a retired copy would sit
  // here under a name the test does not know.
  for (const auto& entry : std::filesystem::directory_iterator(world.data / "packs" / CROP))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"2.0.0"});
  EXPECT_EQ(read_installed_packs(world.runtime->vault_dir).at(CROP).version, "2.0.0");

  // The installed category's offer is gone; the others keep their order.
  auto offers = world.runtime->packs.available_updates();
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].category_id, "hotel");
}

// An update to the same version goes through the whole install, but the chunks on disk pass the
// check and none is requested. Old and new directory are the same one here, so the removal of the
// replaced version must be left out.
TEST(ExamPackInstaller, UpdateToTheInstalledVersionDownloadsNothing) {
  PackWorld world;
  auto pack = world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"), 1024,
                            nlohmann::ordered_json::object());
  ASSERT_TRUE(world.ensure("crop").ok());
  const int chunk_requests = world.cdn.total_hits();
  world.events.clear();

  auto again = world.update("crop");
  ASSERT_TRUE(again.ok()) << again.error();
  // True because an install pass ran, not because bytes were transferred.
  EXPECT_TRUE(again->downloaded);
  EXPECT_EQ(nlohmann::json(exam_pack_result_json(*again))["updateDiff"],
            (nlohmann::json{{"changelog", ""},
                            {"changedPracticeQuestionIds", nlohmann::json::array()},
                            {"changedMockExams", nlohmann::json::array()}}));
  EXPECT_EQ(world.cdn.total_hits(), chunk_requests);
  EXPECT_TRUE(std::filesystem::exists(world.version_dir(CROP, "1.0.0") / "meta.seal"));
  // One event per chunk found on disk, with the running count.
  auto events = world.events.all();
  // Preparing comes before the chunks, verifying and completed after them: with three chunks, 2 +
  // 3 + 1 = 6.
  ASSERT_EQ(events.size(), 2 + pack.meta.chunks.size() + 1);
  uint64_t counter = 0;
  for (size_t i = 0; i < pack.meta.chunks.size(); ++i) {
    counter += pack.meta.chunks[i].bytes;
    EXPECT_EQ(events[1 + i]["status"], "downloading");
    EXPECT_EQ(events[1 + i]["downloadedBytes"], counter);
  }
}

TEST(ExamPackInstaller, EmptyChunkListInstallsWithoutDownloadEvents) {
  PackWorld world;
  nlohmann::ordered_json manifest = {{"exam_id", CROP},   {"version", "0.1"},
                                     {"total_bytes", 0},  {"chunk_size", 1024},
                                     {"chunks", nlohmann::json::array()},
                                     {"files", nlohmann::json::array()}};
  world.api.serve(PackWorld::manifest_path(CROP), Reply::json(manifest.dump()));
  auto result = world.ensure("crop");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(world.events.statuses(),
            (std::vector<std::string>{"preparing", "verifying", "completed"}));
  // A total of zero still gives 100 percent here, so the percentage cannot come from a plain
  // division by the total.
  EXPECT_EQ(world.events.all().back(), progress("completed", 0, 0, 100));
}

// Every refusal leaves the installed version recorded, mounted and served.
TEST(ExamPackInstaller, RefusalsAreClearTextsAndKeepThePreviousInstall) {
  struct Case {
    const char* name;
    // Runs after 1.0.0 is installed and 2.0.0 is published, and spoils one thing about 2.0.0: its
    // manifest route or one of its chunks.
    std::function<void(PackWorld&, const BuiltPack& next)> fault;
    std::string want_prefix;
    // Also separates failures before the manifest is accepted from failures after it: the former
    // must not create the version directory, the latter may leave it but without meta.seal.
    bool total_is_manifest;  // the "error" event's total: manifest total_bytes, else 1
  };
  const std::string manifest_path = PackWorld::manifest_path(CROP);
  // Starts from a valid manifest and changes one thing, so the refusal can have no other cause.
  // The result is text, not an object, which lets a case edit the JSON itself.
  auto manifest_with = [](const BuiltPack& next, const std::function<void(nlohmann::ordered_json&)>& edit) {
    auto m = cloud_manifest_json(next, {});
    edit(m);
    return m.dump();
  };
  const std::vector<Case> cases = {
      {"manifest 404",
       [&](PackWorld& w, const BuiltPack&) { w.api.serve(manifest_path, Reply::code(404)); },
       "服务端拒绝获取题库清单 (404 Not Found)", false},
      {"manifest 503",
       [&](PackWorld& w, const BuiltPack&) { w.api.serve(manifest_path, Reply::code(503)); },
       "服务端拒绝获取题库清单 (503 Service Unavailable)", false},
      {"duplicate key",
       [&](PackWorld& w, const BuiltPack& next) {
         auto text = manifest_with(next, [](auto&) {});
         // Position 1 is right after the opening brace, so version appears twice. A JSON object in
         // memory keeps one value per key, so this has to be done on the text.
         text.insert(1, R"("version":"9.9.9",)");
         w.api.serve(manifest_path, Reply::json(text));
       },
       "清单解析失败：", false},
      {"wrong type",
       [&](PackWorld& w, const BuiltPack& next) {
         w.api.serve(manifest_path, Reply::json(manifest_with(next, [](auto& m) {
                       m["total_bytes"] = "many";
                     })));
       },
       "清单解析失败：", false},
      {"unsafe file path",
       [&](PackWorld& w, const BuiltPack& next) {
         w.api.serve(manifest_path, Reply::json(manifest_with(next, [](auto& m) {
                       m["files"][0]["path"] = "../../escape.json";
                     })));
       },
       "清单解析失败：", false},
      {"unsafe version",
       [&](PackWorld& w, const BuiltPack& next) {
         // The version names a directory below packs and the exam id, so ".." would resolve to
         // packs itself, where the other exams live.
         w.api.serve(manifest_path,
                     Reply::json(manifest_with(next, [](auto& m) { m["version"] = ".."; })));
       },
       "清单解析失败：", false},
      {"another exam",
       [&](PackWorld& w, const BuiltPack& next) {
         // Accepting it would install a manifest written for one exam under the id of another.
         w.api.serve(manifest_path,
                     Reply::json(manifest_with(next, [](auto& m) { m["exam_id"] = "ssw1-bus"; })));
       },
       "清单解析失败：", false},
      {"repeated chunk index",
       [&](PackWorld& w, const BuiltPack& next) {
         w.api.serve(manifest_path, Reply::json(manifest_with(next, [](auto& m) {
                       // Chunk files are named after their index, so two chunks with index 0 would
                       // both be saved as 00000.chk.
                       m["chunks"][1]["index"] = 0;
                     })));
       },
       "清单解析失败：", false},
      {"wrong digest",
       [&](PackWorld& w, const BuiltPack& next) {
         w.cdn.serve(w.chunk_path(next, 1),
                     Reply::bytes(next.chunks[1]).with_fault(Fault::WrongBytes));
       },
       "分片 SHA-256 校验失败", true},
      {"truncated chunk",
       [&](PackWorld& w, const BuiltPack& next) {
         auto reply = Reply::bytes(next.chunks[1]).with_fault(Fault::Truncate);
         reply.truncate_at = 100;
         w.cdn.serve(w.chunk_path(next, 1), std::move(reply));
       },
       "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackWorld world;
    world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
    ASSERT_TRUE(world.ensure("crop").ok());
    auto next = world.publish(CROP, "2.0.0", sample_pack_files("2.0.0"));
    c.fault(world, next);
    world.events.clear();

    auto result = world.update("crop");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().rfind(c.want_prefix, 0), 0u) << result.error();
    auto events = world.events.all();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front()["status"], "preparing");
    // The failure event resets downloaded bytes and percent to 0 and carries the same text as the
    // result. The total is 1 while no manifest has been accepted, the same placeholder as in the
    // preparing event.
    EXPECT_EQ(events.back(), progress("error", 0, c.total_is_manifest ? next.meta.total_bytes : 1,
                                      0, result.error()));
    EXPECT_EQ(read_installed_packs(world.runtime->vault_dir).at(CROP).version, "1.0.0");
    EXPECT_EQ(world.served(CROP, "bundle.json"), sample_pack_files("1.0.0")[0].second);
    if (!c.total_is_manifest) {
      EXPECT_FALSE(std::filesystem::exists(world.version_dir(CROP, "2.0.0")));
    } else {
      EXPECT_FALSE(std::filesystem::exists(world.version_dir(CROP, "2.0.0") / "meta.seal"));
    }
  }
}

TEST(ExamPackInstaller, UnknownCategoryIsRefusedWithoutAnyEvent) {
  PackWorld world;
  for (const char* code : {"agri", "ssw1-agriculture-crop", "CROP", ""}) {
    SCOPED_TRACE(code);
    auto result = world.ensure(code);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), std::string("未知科目: ") + code);
  }
  EXPECT_TRUE(world.events.all().empty());
  EXPECT_EQ(world.api.total_hits(), 0);
}

TEST(ExamPackInstaller, RetriesThenFailsOverToTheNextBase) {
  PackWorld world;
  LoopbackServer dead;  // answers 404 to everything
  auto pack = world.publish(CROP, "1.0.0", sample_pack_files("1.0.0", 500), 4096, nullptr,
                            {dead.url("/cdn"), world.cdn2.url("/cdn/")});
  // The hit and pause counts below hold for a single chunk: three failed attempts on the dead
  // base, then one request to the next.
  ASSERT_EQ(pack.meta.chunks.size(), 1u);
  auto result = world.ensure("crop");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(dead.total_hits(), 3);
  EXPECT_EQ(world.cdn2.hits(world.chunk_path(pack, 0)), 1);
  using std::chrono::milliseconds;
  EXPECT_EQ(world.pauses,
            (std::vector<milliseconds>{milliseconds(300), milliseconds(600), milliseconds(900)}));
}

// The installs run in parallel but share one installed_packs.json. If reading, changing and
// writing it were not one step for all categories, a later write could drop an entry added
// meanwhile and fewer than four records would remain.
TEST(ExamPackInstaller, ConcurrentInstallsOfDifferentCategoriesLoseNoRecord) {
  PackWorld world;
  const std::vector<std::pair<std::string, std::string>> categories = {
      {"crop", "ssw1-agriculture-crop"}, {"unso-bus", "ssw1-bus"}, {"unso-taxi", "ssw1-taxi"},
      {"unso-truck", "ssw1-truck"}};
  for (const auto& [category, exam] : categories) {
    world.publish(exam, "1.0.0", sample_pack_files(exam));
  }
  std::vector<std::thread> threads;
  std::vector<std::string> failures(categories.size());
  for (size_t i = 0; i < categories.size(); ++i) {
    threads.emplace_back([&, i] {
      auto r = world.ensure(categories[i].first);
      if (!r.ok()) failures[i] = r.error();
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& f : failures) EXPECT_EQ(f, "");
  auto records = read_installed_packs(world.runtime->vault_dir);
  EXPECT_EQ(records.size(), categories.size());
  for (const auto& [category, exam] : categories) {
    EXPECT_EQ(world.served(exam, "bundle.json"), sample_pack_files(exam)[0].second);
  }
}

TEST(ExamPackInstaller, ConcurrentInstallsOfOneCategoryRunOneAfterTheOther) {
  PackWorld world;
  auto pack = world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  // Slow chunks keep the first install busy while the second one starts.
  for (size_t i = 0; i < pack.chunks.size(); ++i) {
    auto reply = Reply::bytes(pack.chunks[i]).with_fault(Fault::Trickle);
    reply.trickle_piece = 256;
    // 256 bytes every 20 ms make a 1,024-byte chunk last about 80 ms, which gives the second
    // thread time to reach ensure().
    reply.trickle_interval = std::chrono::milliseconds(20);
    world.cdn.serve(world.chunk_path(pack, i), std::move(reply));
  }
  Result<ExamPackResult> first = fail("not run"), second = fail("not run");
  std::thread a([&] { first = world.ensure("crop"); });
  std::thread b([&] { second = world.ensure("crop"); });
  a.join();
  b.join();
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok()) << second.error();
  // One of them installed; the other waited and reused that install.
  EXPECT_NE(first->downloaded, second->downloaded);
  // A single manifest request shows that the second call looked for an installed pack after its
  // wait, not just before it.
  EXPECT_EQ(world.api.total_hits(), 1);
  for (size_t i = 0; i < pack.chunks.size(); ++i) EXPECT_EQ(world.cdn.hits(world.chunk_path(pack, i)), 1);
}

TEST(ExamPackInstaller, RecordedVersionNeverEscapesThePacksDirectory) {
  PackWorld world;
  // A sibling directory that an unchecked "../" version would reach.
  const auto victim = world.data / "packs" / "keep-me";
  std::filesystem::create_directories(victim);
  std::string records = R"({"ssw1-agriculture-crop": {"exam_id": "ssw1-agriculture-crop",
      "tier": "full", "version": "../keep-me", "total_bytes": 1}})";
  {
    std::ofstream out(world.runtime->vault_dir / "installed_packs.json");
    out << records;
  }
  world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  auto result = world.ensure("crop");
  ASSERT_TRUE(result.ok()) << result.error();
  // The recorded version is sent as it stands; the slash becomes %2F, so it stays inside the query
  // value.
  EXPECT_EQ(world.api.requests().back().query, "from_version=..%2Fkeep-me");
  EXPECT_TRUE(std::filesystem::exists(victim));
  EXPECT_EQ(read_installed_packs(world.runtime->vault_dir).at(CROP).version, "1.0.0");
}

TEST(ExamPackInstaller, DamagedRecordFileIsKeptAsideOnTheNextInstall) {
  PackWorld world;
  {
    std::ofstream out(world.runtime->vault_dir / "installed_packs.json");
    out << R"({"ssw1-bus": {"exam_id": "ssw1-bus", "tier": "full", "version": "1")";
  }
  world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  ASSERT_TRUE(world.ensure("crop").ok());
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(world.runtime->vault_dir)) {
    if (e.path().filename().string().starts_with("installed_packs.json.damaged-")) ++kept;
  }
  EXPECT_EQ(kept, 1);
  // Just the crop record: the bus entry is not rescued from the damaged text, which stays in the
  // copy set aside.
  EXPECT_EQ(read_installed_packs(world.runtime->vault_dir).size(), 1u);
}

TEST(RemountInstalledPacks, MountsWhatOpensAndSkipsTheRest) {
  PackWorld world;
  world.publish(CROP, "1.0.0", sample_pack_files("crop"));
  world.publish("ssw1-bus", "1.0.0", sample_pack_files("bus"));
  world.publish("ssw1-taxi", "1.0.0", sample_pack_files("taxi"));
  for (const char* c : {"crop", "unso-bus", "unso-taxi"}) ASSERT_TRUE(world.ensure(c).ok());
  // Removes the files but leaves the record, the state in which a remount has to skip one pack and
  // go on.
  std::filesystem::remove_all(world.version_dir("ssw1-taxi", "1.0.0"));
  world.restart();

  remount_installed_packs(*world.runtime);
  EXPECT_TRUE(is_exam_mounted(*world.runtime->registry, CROP));
  EXPECT_TRUE(is_exam_mounted(*world.runtime->registry, "ssw1-bus"));
  EXPECT_FALSE(is_exam_mounted(*world.runtime->registry, "ssw1-taxi"));
  // Skipping is not forgetting: the taxi record stays even though its pack did not mount.
  EXPECT_EQ(read_installed_packs(world.runtime->vault_dir).size(), 3u);
}

TEST(ManifestRequest, AddressCarriesTheEncodedVersion) {
  EXPECT_EQ(exam_manifest_url("https://api.test", "ssw1-bus", std::nullopt),
            "https://api.test/v1/packages/ssw1-bus/manifest");
  EXPECT_EQ(exam_manifest_url("https://api.test", "ssw1-bus", std::string("1.2.0-rc.1")),
            "https://api.test/v1/packages/ssw1-bus/manifest?from_version=1.2.0-rc.1");
  // A space becomes %20 and not a plus sign; é is encoded per UTF-8 byte, C3 then A9.
  EXPECT_EQ(percent_encode_query_value("a b&c=d#e/é"), "a%20b%26c%3Dd%23e%2F%C3%A9");
}

TEST(ExamPackInstaller, UnwritableRecordKeepsServingTheRecordedVersion) {
  PackWorld world;
  world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  ASSERT_TRUE(world.ensure("crop").ok());
  world.publish(CROP, "2.0.0", sample_pack_files("2.0.0"));
  const auto vault = world.runtime->vault_dir;
  // A vault below a regular file: reading finds nothing, writing fails.
  write_test_file(world.data / "blocked", "x");
  world.runtime->vault_dir = world.data / "blocked" / "vault";

  auto result = world.update("crop");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "write temp failed: Not a directory");
  // The install got as far as the record and failed there, and without a record the new version
  // must not take over. The old directory may therefore be removed after the record is written,
  // not before.
  EXPECT_EQ(world.served(CROP, "bundle.json"), sample_pack_files("1.0.0")[0].second);
  EXPECT_TRUE(std::filesystem::exists(world.version_dir(CROP, "1.0.0") / "meta.seal"));

  // With the vault back, the recorded version is still reused as it is.
  world.runtime->vault_dir = vault;
  auto reused = world.ensure("crop");
  ASSERT_TRUE(reused.ok()) << reused.error();
  EXPECT_FALSE(reused->downloaded);
  EXPECT_EQ(reused->version, "1.0.0");
}

TEST(ExamPackInstaller, PackThatCannotFitStopsBeforeDownloadingAndWritesNothing) {
  PackWorld world;
  auto pack = world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  // Computed while nothing is on disk, so each chunk counts in full. The sum has three parts: the
  // chunks, 1024 * 4 with the 4 passed here, and the constant spare.
  const uint64_t needed =
      pack_install_needed_bytes(pack.meta.chunks, world.version_dir(CROP, "1.0.0") / "chunks", 4);
  EXPECT_EQ(needed, chunk_sum(pack) + 1024 * 4 + PACK_INSTALL_SPARE_BYTES);

  auto context = world.context();
  context.disk_space = [&](const std::filesystem::path&) -> Result<DiskSpace> {
    // One byte too few, which fixes the boundary together with the second run, where exactly the
    // needed amount is enough.
    return DiskSpace{needed - 1, 1ull << 30};
  };
  auto refused = install_exam_pack(context, "crop", InstallMode::ReuseInstalled);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("not enough disk space: ")) << refused.error();
  // The check comes after the manifest, which supplies the sizes, and before the first chunk
  // request or directory.
  EXPECT_EQ(world.events.statuses(), (std::vector<std::string>{"preparing", "error"}));
  EXPECT_EQ(world.events.all().back()["error"], refused.error());
  EXPECT_EQ(world.cdn.total_hits(), 0);
  EXPECT_FALSE(std::filesystem::exists(world.data / "packs" / CROP / "1.0.0"));

  // Exactly enough room: the install goes ahead.
  context.disk_space = [&](const std::filesystem::path&) -> Result<DiskSpace> {
    return DiskSpace{needed, 1ull << 30};
  };
  auto installed = install_exam_pack(context, "crop", InstallMode::ReuseInstalled);
  ASSERT_TRUE(installed.ok()) << installed.error();

  // Chunks already on disk need no room again.
  EXPECT_EQ(pack_install_needed_bytes(pack.meta.chunks,
                                      world.version_dir(CROP, "1.0.0") / "chunks", 4),
            1024 * 4 + PACK_INSTALL_SPARE_BYTES);
}
