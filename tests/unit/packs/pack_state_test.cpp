/*
 * Checks what the page is told about installed packs and available updates. Installed packs come
 * from the record file, while offers come from check_pack_updates, which asks the API for each
 * installed exam and stores what it learns in the runtime's pack store. The tests drive that check
 * directly with a clock they control, or through get_pack_state_command, which queues it in the
 * background and answers at once.
 */
#include "packs/pack_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "packs/installed_packs.h"
#include "pack_world.h"

namespace {

constexpr const char* CROP = "ssw1-agriculture-crop";

// Puts records in place without installing anything, so a test can include entries that no install
// would produce.
void write_records(const PackWorld& world, const std::string& text) {
  std::ofstream(world.runtime->vault_dir / "installed_packs.json") << text;
}

nlohmann::json state_of(const PackWorld& world) {
  return nlohmann::json(get_pack_state(*world.runtime));
}

// Three practice ids and one mock paper; the page gets the practice ids only as a count of 3, but
// the mock paper in full.
const nlohmann::ordered_json V2_DIFF = {
    {"changelog", "New listening items"},
    {"changed_practice_question_ids", {"p-1", "p-2", "p-3"}},
    {"changed_mock_exams",
     {{{"paper_id", "m1"}, {"paper_title", "Mock 1"}, {"changed_count", 1},
       {"changed_question_ids", {"q9"}}, {"summary", "audio"}}}}};

}  // namespace

TEST(PackState, InstalledPacksByCategory) {
  PackWorld world;
  EXPECT_EQ(state_of(world), (nlohmann::json{{"installedPacks", nlohmann::json::object()},
                                             {"availableUpdates", nlohmann::json::array()}}));
  write_records(world, R"({
    "ssw1-truck": {"exam_id": "ssw1-truck", "tier": "full", "version": "3", "total_bytes": 9},
    "not-an-exam": {"exam_id": "not-an-exam", "tier": "full", "version": "1", "total_bytes": 1}})");
  // Records are keyed by exam id and the answer by category id, so ssw1-truck appears as
  // unso-truck. The exam id with no category is dropped without failing the query.
  EXPECT_EQ(state_of(world)["installedPacks"],
            (nlohmann::json{{"unso-truck", {{"tier", "full"}}}}));
}

TEST(PackState, BackgroundCheckOffersANewerVersionUntilItIsInstalled) {
  PackWorld world;
  world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  ASSERT_TRUE(world.ensure("crop").ok());
  world.publish(CROP, "2.0.0", sample_pack_files("2.0.0"), 1024, V2_DIFF);
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  // The lambda refers to the local variable, so adding to `now` moves the store's time without any
  // waiting.
  world.runtime->packs.set_clock([&] { return now; });

  check_pack_updates(*world.runtime, world.api.origin());
  // The check sends the installed version, the starting point for the differences it wants
  // described.
  EXPECT_EQ(world.api.requests().back().query, "from_version=1.0.0");
  auto state = state_of(world);
  EXPECT_EQ(state["installedPacks"], (nlohmann::json{{"crop", {{"tier", "full"}}}}));
  EXPECT_EQ(state["availableUpdates"],
            (nlohmann::json::array({{{"categoryId", "crop"},
                                     {"latestVersion", "2.0.0"},
                                     {"changelog", "New listening items"},
                                     {"changedPracticeCount", 3},
                                     {"changedMockPapers",
                                      {{{"paperId", "m1"}, {"paperTitle", "Mock 1"},
                                        {"changedCount", 1}, {"changedQuestionIds", {"q9"}},
                                        {"summary", "audio"}}}}}})));

  // At most one request per exam every 30 minutes.
  const int asked = world.api.total_hits();
  // 29 minutes after the first check is still inside the interval. The later step of 31 brings the
  // distance to 60, so that check does send a request.
  now += std::chrono::minutes(29);
  check_pack_updates(*world.runtime, world.api.origin());
  EXPECT_EQ(world.api.total_hits(), asked);

  // A reuse leaves the offer; the update removes it.
  ASSERT_TRUE(world.ensure("crop").ok());
  EXPECT_EQ(state_of(world)["availableUpdates"].size(), 1u);
  ASSERT_TRUE(world.update("crop").ok());
  EXPECT_TRUE(state_of(world)["availableUpdates"].empty());

  // The next check learns the installed version is the latest.
  now += std::chrono::minutes(31);
  check_pack_updates(*world.runtime, world.api.origin());
  EXPECT_EQ(world.api.requests().back().query, "from_version=2.0.0");
  EXPECT_TRUE(state_of(world)["availableUpdates"].empty());
}

TEST(PackState, FailedCheckKeepsWhatWasKnown) {
  PackWorld world;
  world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  ASSERT_TRUE(world.ensure("crop").ok());
  // Plants an offer directly, giving the failing check something it could wrongly erase.
  world.runtime->packs.put_update({"crop", "2.0.0", std::nullopt, 0, {}});
  world.api.serve(PackWorld::manifest_path(CROP), Reply::code(500));
  check_pack_updates(*world.runtime, world.api.origin());
  EXPECT_EQ(state_of(world)["availableUpdates"][0]["latestVersion"], "2.0.0");
}

// The query answers from what is known; the check it queues runs on the
// store's thread. A blocking query would deadlock here, since the server
// answers only after the query has returned.
TEST(PackState, QueryNeverWaitsForTheCheckItStarts) {
  PackWorld world;
  world.publish(CROP, "1.0.0", sample_pack_files("1.0.0"));
  ASSERT_TRUE(world.ensure("crop").ok());
  world.publish(CROP, "2.0.0", sample_pack_files("2.0.0"));
  // Copied before the server starts answering, so the handler needs no access to the published
  // files.
  const std::string manifest = read_test_file(world.published / "manifest.json");
  std::promise<void> answered;
  auto released = answered.get_future().share();
  world.api.serve(PackWorld::manifest_path(CROP), [released, manifest](const SeenRequest&) {
    // Holds the reply until the test has its first answer. The limit of 60 seconds lets a blocked
    // run end in a failure instead of hanging.
    released.wait_for(std::chrono::seconds(60));
    return Reply::json(manifest);
  });
  ::setenv("ZORVIK_API_URL", world.api.origin().c_str(), 1);

  CommandEnv env;
  env.runtime = world.runtime;
  auto first = get_pack_state_command(nlohmann::json::object(), env);
  ASSERT_TRUE(first.ok());
  // The reply is still held back, so the new version can't be known yet.
  EXPECT_TRUE((*first)["availableUpdates"].empty());
  // Must come before drain_background, which would otherwise wait on a check whose reply is still
  // being held.
  answered.set_value();
  // Once the queue is drained the check has finished, so the second query can rely on its result.
  world.runtime->packs.drain_background();
  ::unsetenv("ZORVIK_API_URL");

  auto second = get_pack_state_command(nlohmann::json::object(), env);
  ASSERT_TRUE(second.ok());
  ASSERT_EQ((*second)["availableUpdates"].size(), 1u);
  EXPECT_EQ((*second)["availableUpdates"][0]["latestVersion"], "2.0.0");
}
