/*
 * Covers the path from a manifest's text to the numbers shown during a download.
 * parse_cloud_manifest turns JSON into a record or an error that names the offending key, and
 * check_manifest_chunks then adds up the chunk sizes and refuses layouts that repeat an index or
 * pass 64 bits. The progress tests pin the JSON payload sent to the page, the percentage and how
 * far the byte counter must grow between events.
 */
#include "packs/pack_manifest.h"

#include <gtest/gtest.h>

#include "packs/pack_progress.h"

namespace {

const std::string SHA(64, 'a');

// Builds a valid manifest of two chunks, 4 + 2 = 6 bytes, holding one file of 6 bytes. The tail
// lands after the files array and before the closing brace, so a non-empty tail must begin with a
// comma.
std::string manifest_with(const std::string& tail) {
  return R"({"exam_id":"ssw1-bus","version":"v2","total_bytes":6,"chunk_size":4,)"
         R"("chunks":[{"index":0,"r2_key":"k/0","sha256":")" +
         SHA + R"(","bytes":4},{"index":1,"r2_key":"k/1","sha256":")" + SHA +
         R"(","bytes":2}],"files":[{"path":"bundle.json","offset":0,"length":6,"sha256":")" + SHA +
         "\"}" + "]" + tail + "}";
}

}  // namespace

TEST(PackManifest, ReadsTheFullRecord) {
  // The unknown key `extra` is ignored, and base URLs keep their spelling, with or without a final
  // slash.
  auto m = parse_cloud_manifest(manifest_with(
      R"(,"locale":null,"cdn_base_urls":["https://a.test/","https://b.test"],"extra":{"x":[1]},)"
      R"("update_diff":{"changelog":"Fixes","changed_practice_question_ids":["q1","q2"],)"
      R"("changed_mock_exams":[{"paper_id":"p1","paper_title":"Mock 1","changed_count":2,)"
      R"("changed_question_ids":["m1","m2"],"summary":"two"}]})"));
  ASSERT_TRUE(m.ok()) << m.error();
  EXPECT_EQ(m->exam_id, "ssw1-bus");
  EXPECT_EQ(m->version, "v2");
  EXPECT_EQ(m->chunks.size(), 2u);
  EXPECT_EQ(m->chunks[1].bytes, 2u);
  EXPECT_EQ(m->files[0].path, "bundle.json");
  EXPECT_EQ(m->cdn_base_urls, (std::vector<std::string>{"https://a.test/", "https://b.test"}));
  ASSERT_TRUE(m->update_diff.has_value());
  // The manifest uses snake_case keys and the page camelCase, so comparing the dumped text pins
  // both the renaming and the key order.
  EXPECT_EQ(update_diff_to_page_json(*m->update_diff).dump(),
            R"({"changelog":"Fixes","changedPracticeQuestionIds":["q1","q2"],)"
            R"("changedMockExams":[{"paperId":"p1","paperTitle":"Mock 1","changedCount":2,)"
            R"("changedQuestionIds":["m1","m2"],"summary":"two"}]})");

  // The camelCase spelling is accepted on its own; a manifest with both spellings is refused as a
  // duplicate key in the test below.
  auto camel = parse_cloud_manifest(manifest_with(R"(,"cdnBaseUrls":["https://c.test"])"));
  ASSERT_TRUE(camel.ok()) << camel.error();
  EXPECT_EQ(camel->cdn_base_urls, std::vector<std::string>{"https://c.test"});

  auto bare = parse_cloud_manifest(manifest_with(""));
  ASSERT_TRUE(bare.ok()) << bare.error();
  EXPECT_TRUE(bare->cdn_base_urls.empty());
  EXPECT_FALSE(bare->update_diff.has_value());

  // An empty object still counts as a diff, with its parts defaulting to empty, whereas null means
  // the same as leaving the key out.
  auto empty_diff = parse_cloud_manifest(manifest_with(R"(,"update_diff":{})"));
  ASSERT_TRUE(empty_diff.ok()) << empty_diff.error();
  EXPECT_EQ(update_diff_to_page_json(*empty_diff->update_diff).dump(),
            R"({"changelog":"","changedPracticeQuestionIds":[],"changedMockExams":[]})");
  auto null_diff = parse_cloud_manifest(manifest_with(R"(,"update_diff":null)"));
  ASSERT_TRUE(null_diff.ok());
  EXPECT_FALSE(null_diff->update_diff.has_value());
}

TEST(PackManifest, RefusesMalformedManifests) {
  struct Case {
    const char* name;
    std::string text;
    // Part of the expected message, searched for anywhere in the error, so the wording around it
    // may change.
    const char* want;
  };
  // Duplicates are refused at the top level and inside nested objects, and messages carry the
  // path, such as chunks[0], to the bad value. Counts must be whole and not negative: both -1 and
  // 1.5 fail.
  const Case cases[] = {
      {"duplicate top-level key", manifest_with(R"(,"version":"v3")"), "duplicate key \"version\""},
      {"duplicate key in a chunk",
       R"({"chunks":[{"index":0,"bytes":1,"bytes":2}]})", "duplicate key \"bytes\" at chunks[0]"},
      {"both spellings of the bases",
       manifest_with(R"(,"cdn_base_urls":[],"cdnBaseUrls":[])"), "duplicate key"},
      {"bases not strings", manifest_with(R"(,"cdn_base_urls":[1])"), "cdn_base_urls[0] must be a string"},
      {"missing chunks", R"({"exam_id":"e","version":"1","total_bytes":0,"chunk_size":0,"files":[]})",
       "missing key `chunks`"},
      {"version of the wrong type", R"({"exam_id":"e","version":2})", "`version` must be a string"},
      {"negative changed count",
       manifest_with(R"(,"update_diff":{"changed_mock_exams":[{"paper_id":"p","paper_title":"t",)"
                     R"("changed_count":-1,"changed_question_ids":[],"summary":""}]})"),
       "`changed_count` at update_diff.changed_mock_exams[0] must be an unsigned integer"},
      {"fractional changed count",
       manifest_with(R"(,"update_diff":{"changed_mock_exams":[{"paper_id":"p","paper_title":"t",)"
                     R"("changed_count":1.5,"changed_question_ids":[],"summary":""}]})"),
       "must be an unsigned integer, found a fractional number"},
      {"mock paper missing a key",
       manifest_with(R"(,"update_diff":{"changed_mock_exams":[{"paper_id":"p"}]})"),
       "missing key `paper_title`"},
      {"update_diff not an object", manifest_with(R"(,"update_diff":"x")"),
       "`update_diff` must be an object or null"},
      {"trailing text", manifest_with("") + " ;", "expected end of input"},
      {"not JSON", "<html>", "parse error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = parse_cloud_manifest(c.text);
    ASSERT_FALSE(m.ok());
    EXPECT_NE(m.error().find(c.want), std::string::npos) << m.error();
  }
}

TEST(PackManifest, LayoutCheckRefusesRepeatedIndicesAndOverflow) {
  CloudManifestResponse m;
  // Each chunk is index, key, hash and size. The sizes give 4 + 2 = 6, which is the sum returned
  // on success.
  m.chunks = {{0, "a", SHA, 4}, {1, "b", SHA, 2}};
  m.files = {{"f", 0, 6, SHA}};
  auto sum = check_manifest_chunks(m);
  ASSERT_TRUE(sum.ok());
  EXPECT_EQ(*sum, 6u);

  auto repeated = m;
  repeated.chunks[1].index = 0;
  EXPECT_EQ(check_manifest_chunks(repeated).error(), "chunk index 0 is listed twice");

  auto huge = m;
  // UINT64_MAX + 1 would wrap to 0, so the sum has to be checked before it is used.
  huge.chunks = {{0, "a", SHA, UINT64_MAX}, {1, "b", SHA, 1}};
  EXPECT_EQ(check_manifest_chunks(huge).error(), "the chunk sizes add up beyond 64 bits");

  auto far_file = m;
  // The end of a file is offset plus length, which wraps here in the same way.
  far_file.files = {{"f", UINT64_MAX, 1, SHA}};
  EXPECT_EQ(check_manifest_chunks(far_file).error(), "file f ends beyond 64 bits");

  CloudManifestResponse none;
  // A manifest without chunks is valid at this stage and sums to 0.
  EXPECT_EQ(check_manifest_chunks(none).value(), 0u);
}

TEST(PackProgress, PayloadKeysInOrder) {
  PackDownloadProgress p{"ssw1-bus", "unso-bus", "full", "downloading", 5, 10, 49, std::nullopt};
  // The error key is present as null while nothing has failed, so the page sees the same set of
  // keys each time.
  EXPECT_EQ(pack_download_progress_json(p).dump(),
            R"({"examId":"ssw1-bus","categoryId":"unso-bus","tier":"full","status":"downloading",)"
            R"("downloadedBytes":5,"totalBytes":10,"percent":49,"error":null})");
  p.status = "error";
  p.error = "分片 SHA-256 校验失败";
  EXPECT_EQ(pack_download_progress_json(p)["error"], "分片 SHA-256 校验失败");
}

TEST(PackProgress, PercentStaysWithinNinetyEight) {
  EXPECT_EQ(download_percent(0, 1), 0);
  // The result is the downloaded share of 98, rounded down: 1 of 2 gives 49, and a counter beyond
  // the total is held at 98.
  EXPECT_EQ(download_percent(1, 2), 49);
  EXPECT_EQ(download_percent(10, 10), 98);
  EXPECT_EQ(download_percent(20, 10), 98);
  EXPECT_EQ(download_percent(UINT64_MAX, UINT64_MAX), 98);
  // Half of UINT64_MAX rounds down, so the share is just under 49 and becomes 48. Multiplying by
  // 98 in plain 64-bit arithmetic would overflow for these values.
  EXPECT_EQ(download_percent(UINT64_MAX / 2, UINT64_MAX), 48);
  // A total of zero yields 0 instead of a division by zero.
  EXPECT_EQ(download_percent(5, 0), 0);
}

TEST(PackProgress, ThrottleSpacesEventsPerAttempt) {
  // One chunk of 1 MiB arriving in 64 KiB pieces.
  DownloadEventThrottle throttle(1048576);
  std::vector<uint64_t> sent;
  // An event is due once the counter has grown by 262144 bytes, which is four pieces of 65536, so
  // 16 pieces produce 4 events.
  for (uint64_t counter = 65536; counter <= 1048576; counter += 65536) {
    if (throttle.due(counter)) sent.push_back(counter);
  }
  EXPECT_EQ(sent, (std::vector<uint64_t>{262144, 524288, 786432, 1048576}));
  EXPECT_EQ(download_percent(sent.back(), 1048576), 98);

  // Another attempt's failure can make the shared counter fall: no growth.
  DownloadEventThrottle fallen(10u << 20);
  EXPECT_TRUE(fallen.due(300000));
  EXPECT_FALSE(fallen.due(100000));
  // The fall to 100000 must not lower the mark left at 300000. Growth is still measured from
  // there, so 562143 is one byte short and 562144 is due; measured from 100000, both would be due.
  EXPECT_FALSE(fallen.due(300000 + 262143));
  EXPECT_TRUE(fallen.due(300000 + 262144));
}
