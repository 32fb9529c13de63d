/*
 * Checks that reading a bank file by command gives what the content scheme would give, packed as a
 * JSON object with status, content type and body. The fixture mounts a small exam pack with an
 * English overlay, and the tests ask for paths in it. Two kinds of refusal are kept apart: a path
 * in the bank's form that finds nothing is a successful call with status 404, while a path the
 * command does not serve, text that is not UTF-8 or a missing registry is an error.
 */
#include "bank/bank_file_command.h"

#include <gtest/gtest.h>

#include "pack_fixtures.h"
#include "test_dir.h"

namespace {

// The default chunk of 8 bytes is smaller than most of the test files, so even these short texts
// are put together from several chunks.
PackBuildOptions options_for(std::string exam_id, std::optional<std::string> locale = {}, uint64_t chunk_size = 8) {
  PackBuildOptions options;
  options.exam_id = std::move(exam_id);
  options.locale = std::move(locale);
  options.chunk_size = chunk_size;
  return options;
}

}  // namespace

class BankFileCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    mount_pack(*registry, install_test_pack(tmp / "crop",
                                            {{"bundle.json", R"({"exam":"crop","名前":"農業"})"},
                                             {"questionReadings.json", "{}"},
                                             {"ten.bin", "0123456789"},
                                             {"latin1.json", "\"caf\xe9\""},
                                             {"bom.json", "\xEF\xBB\xBF{\"a\":1}"},
                                             {"bom-twice.json", "\xEF\xBB\xBF\xEF\xBB\xBF[]"}},
                                            options_for("ssw1-agriculture-crop")));
    // The exam pack has to be mounted before this, since an overlay is refused when its exam is
    // not there. Once registered, its files are found under i18n/en/ of the bank.
    ASSERT_TRUE(register_locale_pack(
        *registry, "en",
        install_test_pack(tmp / "crop-en", {{"glossary.json", R"(["term"])"}},
                          options_for("ssw1-agriculture-crop", "en"))));
  }

  TestDir tmp;
  std::shared_ptr<BankRegistry> registry = new_bank_registry();
};

// The content scheme's own answers, statuses and refusals included.
TEST_F(BankFileCommandTest, AnswersAsTheContentSchemeDoes) {
  struct Case {
    const char* path;
    int status;
    const char* content_type;
    const char* body;
  };
  // The query is cut off before the lookup, so "?v=3" finds the same file. Bank codes are compared
  // as written: "%63rop" would decode to "crop" but is not found. The empty segment in
  // "crop//bundle.json" is refused just like "..".
  const Case cases[] = {
      {"/zv-banks/crop/bundle.json", 200, "application/json", R"({"exam":"crop","名前":"農業"})"},
      {"/zv-banks/crop/bundle.json?v=3", 200, "application/json", R"({"exam":"crop","名前":"農業"})"},
      {"/zv-banks/agri/questionReadings.json", 200, "application/json", "{}"},  // a group code finds the crop pack
      {"/zv-banks/crop/i18n/en/glossary.json", 200, "application/json", R"(["term"])"},
      {"/zv-banks/crop/missing.json", 404, "text/plain", ""},
      // A leading byte-order mark is dropped, as the page's text decoding
      // of the scheme's answer drops it; only the first one.
      {"/zv-banks/crop/bom.json", 200, "application/json", R"({"a":1})"},
      {"/zv-banks/crop/bom-twice.json", 200, "application/json", "\xEF\xBB\xBF[]"},
      {"/zv-banks/hotel/bundle.json", 404, "text/plain", ""},      // nothing mounted for it
      {"/zv-banks/%63rop/bundle.json", 404, "text/plain", ""},     // bank codes are not decoded
      {"/zv-banks/crop/../crop/bundle.json", 404, "text/plain", ""},  // unsafe segment
      {"/zv-banks/crop//bundle.json", 404, "text/plain", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto answer = read_bank_file(registry.get(), c.path);
    // The 404 rows pass here too, because a file that was not found is an answer and not a failure
    // of the command.
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ((*answer)["status"], c.status);
    EXPECT_EQ((*answer)["contentType"], c.content_type);
    EXPECT_EQ((*answer)["body"], c.body);
  }
}

TEST_F(BankFileCommandTest, RefusesWhatIsNotAJsonFileOfABank) {
  // The ending is judged without the query, so "bundle.json.gz?x=.json" counts as a .gz file.
  // Under /zv-assets/ a .json ending does not help, and a path without the leading slash is
  // refused. The error repeats the path as it was given, query included.
  const std::pair<const char*, const char*> cases[] = {
      {"/zv-banks/crop/ten.bin", "not a bank file: /zv-banks/crop/ten.bin"},
      {"/zv-assets/fonts/th/x.woff2", "not a bank file: /zv-assets/fonts/th/x.woff2"},
      {"/zv-assets/official-pdfs/x.json", "not a bank file: /zv-assets/official-pdfs/x.json"},
      {"zv-banks/crop/bundle.json", "not a bank file: zv-banks/crop/bundle.json"},
      {"/zv-banks/crop/bundle.json.gz?x=.json", "not a bank file: /zv-banks/crop/bundle.json.gz?x=.json"},
      {"", "not a bank file: "},
      {"/zv-banks/crop/latin1.json", "bank file is not UTF-8 text: /zv-banks/crop/latin1.json"},
      // Textbook-audio manifests may have to be downloaded: never here.
      {"/zv-banks/jft-basic/irodori-audio/manifest.json",
       "served through the content scheme only: /zv-banks/jft-basic/irodori-audio/manifest.json"},
      {"/zv-banks/agri/textbooks/agri-listening-manifest.json?x",
       "served through the content scheme only: /zv-banks/agri/textbooks/agri-listening-manifest.json?x"},
  };
  for (const auto& [path, error] : cases) {
    SCOPED_TRACE(path);
    auto answer = read_bank_file(registry.get(), path);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), error);
  }
  // A null registry stands for the time before start-up is complete; the path itself is a good
  // one, so it cannot be the cause of the error.
  auto early = read_bank_file(nullptr, "/zv-banks/crop/bundle.json");
  ASSERT_FALSE(early.ok());
  EXPECT_EQ(early.error(), "the exam packs are not ready yet");
  // The command before start-up has stored its state.
  auto command = fetch_bank_file_command({{"path", "/zv-banks/crop/bundle.json"}}, CommandEnv{});
  ASSERT_FALSE(command.ok());
  EXPECT_EQ(command.error(), "the exam packs are not ready yet");
}

// A bundle of many megabytes over several 8 MiB chunk files comes back whole.
TEST_F(BankFileCommandTest, CarriesALargeBundleWhole) {
  // Grows past 20 MiB, which at 8 MiB a chunk needs three chunk files.
  std::string big = "[";
  while (big.size() < (uint64_t{20} << 20)) big += "\"問題の本文とその解説です。\",";
  // Each element ends with a comma, so a last value is needed to keep the array valid JSON.
  big += "0]";
  mount_pack(*registry, install_test_pack(tmp / "hotel", {{"head.json", "{}"}, {"bundle.json", big}},
                                          options_for("ssw1-lodging", {}, uint64_t{8} << 20)));
  auto answer = read_bank_file(registry.get(), "/zv-banks/hotel/bundle.json");
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ((*answer)["status"], 200);
  // Compares inside EXPECT_TRUE, since EXPECT_EQ would print both texts of 20 MiB on a mismatch.
  EXPECT_TRUE((*answer)["body"] == big);
}
