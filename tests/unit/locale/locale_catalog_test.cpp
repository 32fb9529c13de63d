/*
 * Checks the loading of the locale catalogue through its cache file. A usable file younger than
 * five minutes answers alone; otherwise the server is asked and its raw body stored. If that
 * fails, a usable old file is served untouched, and without one the error reaches the caller. The
 * fixture joins a loopback server, a data directory and a fixed clock, and ages the file by
 * setting its modification time. The last test checks directly which document shapes count as a
 * catalogue.
 */
#include "packs/locale_catalog.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <future>
#include <thread>

#include "locale_fixture.h"

namespace {

using namespace std::chrono_literals;
using SysClock = std::chrono::system_clock;

// The uneven spacing and the final line break would be lost if the body were parsed and written
// out again, so a byte comparison of the cache detects that.
const std::string GOOD_BODY =
    "{ \"items\": [ {\"examId\": \"ssw1-agriculture-crop\", \"locale\": \"vi\", "
    "\"version\": \"2\", \"officialPdfs\": [\"a.pdf\"]} ] }\n";
// An array, where the fresh body is an object, so the type of the loaded document shows which of
// the two was served.
const std::string OLD_BODY = R"([{"exam_id":"jft-basic","locale":"en","version":"1"}])";

// Sets the file's modification time exactly.
void set_mtime(const std::filesystem::path& path, SysClock::time_point when) {
  const auto since = when.time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
  const timespec times[2] = {{secs.count(), nanos.count()}, {secs.count(), nanos.count()}};
  // ASSERT needs a function that returns void, and on failure it leaves only this helper, not the
  // calling test.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

SysClock::time_point mtime_of(const std::filesystem::path& path) {
  // Zeroed, so that a failed stat yields the epoch, which none of the expected times equals.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return SysClock::time_point(std::chrono::duration_cast<SysClock::duration>(
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

class LocaleCatalog : public ::testing::Test {
 protected:
  LocaleWorld world;
  // A fixed time makes the ages exact, so the five-minute limit can be tested on both sides. Files
  // written by the loader need not carry a time near it, so tests that rely on an age set it
  // themselves.
  const SysClock::time_point now = SysClock::time_point(std::chrono::seconds(1'900'000'000));
  std::filesystem::path cache() const { return world.dir / "locale-catalog.json"; }

  void serve(Reply reply) { world.api.serve("/v1/locales/catalog", std::move(reply)); }
  // The count runs on for the whole test, so loops compare it with its value before the load.
  int requests() const { return world.api.hits("/v1/locales/catalog"); }
  Result<nlohmann::json> load() {
    return load_locale_catalog(*world.runtime, [this] { return now; });
  }
  void write_cache(const std::string& body, SysClock::time_point written) {
    world.dir.write("locale-catalog.json", body);
    set_mtime(cache(), written);
  }
};

TEST_F(LocaleCatalog, FetchesAndCachesTheRawBody) {
  serve(Reply::json(GOOD_BODY));
  auto doc = load();
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ((*doc)["items"][0]["officialPdfs"][0], "a.pdf");  // unknown keys pass through
  EXPECT_EQ(TestDir::read(cache()), GOOD_BODY);                // not re-serialised
  EXPECT_EQ(requests(), 1);
}

TEST_F(LocaleCatalog, ServesTheFileForFiveMinutesThenAsksAgain) {
  serve(Reply::json(GOOD_BODY));
  struct Case {
    const char* name;
    SysClock::duration age;
    bool requests;
  };
  // A file is fresh while its age is at least 0 and below 300 seconds. A negative age counts as
  // stale, since a file dated ahead would otherwise be served until the clock caught up with it.
  const Case cases[] = {
      {"just written", 0s, false},
      {"299.9 s old", 299'900ms, false},
      {"300.0 s old", 300s, true},
      {"a day old", 24h, true},
      {"written in the future", -1s, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, because a case that asks the server replaces the file.
    write_cache(OLD_BODY, now - c.age);
    const int before = requests();
    auto doc = load();
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(requests() - before, c.requests ? 1 : 0);
    EXPECT_EQ(doc->is_object(), c.requests);  // the fresh answer, or the cached array
  }
}

TEST_F(LocaleCatalog, AKeyGivenTwiceKeepsItsLastValue) {
  // Read as any JSON value is read: the catalogue stays usable.
  const std::string body =
      R"({"items": [{"examId": "jft-basic", "locale": "vi", "version": "1", "version": "2"}],)"
      R"( "items": [{"examId": "jft-basic", "locale": "en", "version": "3", "version": "4"}]})";
  serve(Reply::json(body));
  auto doc = load();
  ASSERT_TRUE(doc.ok()) << doc.error();
  // The second "items" list replaces the first whole, with no merging, which leaves one entry.
  // Inside it, version "4" replaces "3" in the same way.
  ASSERT_EQ((*doc)["items"].size(), 1u);
  EXPECT_EQ((*doc)["items"][0]["locale"], "en");
  EXPECT_EQ((*doc)["items"][0]["version"], "4");
  // The doubled keys are still in the file, as the raw body is stored and not the parsed document.
  EXPECT_EQ(TestDir::read(cache()), body);

  // The cached copy reads the same way, without a request.
  set_mtime(cache(), now);
  auto again = load();
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, *doc);
  EXPECT_EQ(requests(), 1);
}

TEST_F(LocaleCatalog, ServesTheOldFileWhenTheServerFails) {
  struct Case {
    const char* name;
    std::optional<Reply> reply;  // none: nothing listens
  };
  std::vector<Case> cases;
  cases.push_back({"server down", std::nullopt});
  cases.push_back({"status 500", Reply::code(500)});
  cases.push_back({"status 404", Reply::code(404)});
  cases.push_back({"not JSON", Reply::json("{items: [")});
  cases.push_back({"wrong shape", Reply::json(R"({"items": [{"examId": 5, "locale": "vi", "version": "1"}]})")});
  cases.push_back({"too long", Reply::json(std::string(LOCALE_CATALOG_MAX_BYTES + 1, ' '))});
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the case without a reply redirects the API address, and the override lives no longer
    // than this round of the loop.
    std::optional<ScopedEnv> down;
    if (c.reply) {
      serve(std::move(*c.reply));
    } else {
      down.emplace("ZORVIK_API_URL", "http://127.0.0.1:1");
    }
    // One day old and one hour ahead are both stale, so each load asks the server first and falls
    // back to the file only after that fails.
    for (const auto age : {SysClock::duration(24h), SysClock::duration(-1h)}) {
      write_cache(OLD_BODY, now - age);
      auto doc = load();
      ASSERT_TRUE(doc.ok()) << doc.error();
      EXPECT_EQ(*doc, nlohmann::json::parse(OLD_BODY));
      EXPECT_EQ(TestDir::read(cache()), OLD_BODY);
      // A renewed time would make the old copy count as fresh and hold back the next request for
      // five minutes.
      EXPECT_EQ(mtime_of(cache()), now - age);  // the file is not touched
    }
  }
}

TEST_F(LocaleCatalog, FailsWithTheReasonWhenNothingIsCached) {
  struct Case {
    const char* name;
    Reply reply;
    std::string text;  // empty: only "fails" is checked
  };
  // Blanks alone are not JSON either, so the expected message also shows that the size is judged
  // before the parsing.
  const std::string big(LOCALE_CATALOG_MAX_BYTES + 1, ' ');
  std::vector<Case> cases;
  cases.push_back({"status 503", Reply::code(503),
                   "HTTP status server error (503 Service Unavailable) for url (" +
                       world.api.url("/v1/locales/catalog") + ")"});
  cases.push_back({"wrong shape", Reply::json(R"({"items": {}})"), "Invalid locale catalog"});
  cases.push_back({"announced too long", Reply::json(big), "Download exceeds size limit"});
  // With no length announced, the limit can only be noticed by counting the bytes as they arrive.
  cases.push_back({"unannounced too long", Reply::json(big).with_fault(Fault::NoContentLength),
                   "Download exceeds size limit"});
  cases.push_back({"not JSON", Reply::json("[1,"), ""});
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve(std::move(c.reply));
    auto doc = load();
    ASSERT_FALSE(doc.ok());
    if (!c.text.empty()) EXPECT_EQ(doc.error(), c.text);
    // A refused answer must not be stored, or the next load could take it for a cached catalogue.
    EXPECT_FALSE(std::filesystem::exists(cache()));
  }
  ScopedEnv down("ZORVIK_API_URL", "http://127.0.0.1:1");
  auto doc = load();
  ASSERT_FALSE(doc.ok());
  EXPECT_FALSE(doc.error().empty());
}

TEST_F(LocaleCatalog, AcceptsABodyOfExactlyTheCap) {
  std::string body = "[]";
  // Trailing blanks are valid JSON, so the array can be padded to exactly the cap. Together with
  // the cap + 1 cases this fixes the limit as inclusive.
  body.resize(LOCALE_CATALOG_MAX_BYTES, ' ');
  serve(Reply::json(body).with_fault(Fault::NoContentLength));
  auto doc = load();
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(*doc, nlohmann::json::array());
}

TEST_F(LocaleCatalog, AnUnwritableCacheStillAnswers) {
  world.runtime->data_dir = world.dir / "missing";  // atomic_write cannot create its file
  serve(Reply::json(GOOD_BODY));
  auto doc = load();
  ASSERT_TRUE(doc.ok()) << doc.error();
  // The cache is only an aid: a failed write must not cost the caller the answer already fetched.
  EXPECT_TRUE(doc->is_object());
}

TEST_F(LocaleCatalog, AnUnusableCacheFileCountsAsNone) {
  serve(Reply::json(GOOD_BODY));
  for (const std::string bad : {"", "not json", R"({"items": 3})", R"([{"locale":"vi"}])"}) {
    SCOPED_TRACE(bad);
    // Dated now, so age cannot be the reason for the request; only the content is. The texts run
    // from empty to well-formed JSON whose entry lacks required keys.
    write_cache(bad, now);
    const int before = requests();
    auto doc = load();
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(requests() - before, 1);
    EXPECT_EQ(TestDir::read(cache()), GOOD_BODY);
  }
}

TEST_F(LocaleCatalog, ConcurrentLoadsMakeOneRequest) {
  serve(Reply::json(GOOD_BODY));
  // No clock is passed here. By the fixture's fixed time the file just written could look stale,
  // and the second load would then ask again.
  auto a = std::async(std::launch::async, [&] { return load_locale_catalog(*world.runtime); });
  auto b = std::async(std::launch::async, [&] { return load_locale_catalog(*world.runtime); });
  EXPECT_TRUE(a.get().ok());
  EXPECT_TRUE(b.get().ok());
  // The load that comes second has to use what the first one fetched, so the check and the request
  // must not overlap between threads.
  EXPECT_EQ(requests(), 1);
}

TEST(CatalogEntries, AcceptsEveryListFormAndRefusesBadEntries) {
  const std::string entry = R"({"examId":"jft-basic","locale":"en","version":"1"})";
  struct Case {
    std::string document;
    int entries;  // -1: refused
  };
  // In an object, the first of the known keys that holds an array is used, even if it is empty.
  // Within an entry, exam_id matters only when examId is absent: an examId of 5 is refused despite
  // a good exam_id, while a good examId hides a bad exam_id. One bad entry refuses the whole
  // document.
  const Case cases[] = {
      {"[" + entry + "]", 1},
      {"[]", 0},
      {R"({"items": [)" + entry + "]}", 1},
      {R"({"releases": [)" + entry + "," + entry + "]}", 2},
      {R"({"entries": []})", 0},
      {R"({"locales": [)" + entry + "]}", 1},
      {R"({"items": {"a": 1}, "locales": [)" + entry + "]}", 1},   // a non-array key is skipped
      {R"({"items": [], "locales": [)" + entry + "]}", 0},         // the first array wins
      {R"({"list": []})", -1},
      {R"("text")", -1},
      {"3", -1},
      {R"([{"exam_id":"jft-basic","locale":"en","version":"1"}])", 1},
      {R"([{"examId":5,"exam_id":"jft-basic","locale":"en","version":"1"}])", -1},
      {R"([{"examId":"jft-basic","exam_id":5,"locale":"en","version":"1"}])", 1},
      {R"([{"examId":"jft-basic","locale":"en","version":1}])", -1},
      {R"([{"examId":"jft-basic","version":"1"}])", -1},
      {"[" + entry + ", 7]", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const auto doc = nlohmann::json::parse(c.document);
    const nlohmann::json* entries = catalog_entries(doc);
    // Null means refused; an empty list is a valid catalogue and comes back as a pointer to an
    // array of size 0.
    if (c.entries < 0) {
      EXPECT_EQ(entries, nullptr);
    } else {
      ASSERT_NE(entries, nullptr);
      EXPECT_EQ(static_cast<int>(entries->size()), c.entries);
    }
  }
}

}  // namespace
