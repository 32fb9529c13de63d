/*
 * Checks the fixed tables that map bank codes to exam ids and list the supported locales.
 * canonical_exam_id gives the single exam behind a category code, while exam_ids_for_bank gives an
 * ordered search list, which also covers group codes such as agri. The tables are compiled in, so
 * one test compares them with config/exam_categories.json to keep the two in step.
 */
#include "bank/exam_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

TEST(ExamCodes, CanonicalExamIdIsAnExactCategoryLookup) {
  struct Case {
    std::string code;
    std::optional<std::string_view> want;
  };
  const Case cases[] = {
      {"crop", "ssw1-agriculture-crop"},
      {"unso-bus", "ssw1-bus"},
      {"jft-basic", "jft-basic"},
      {"agri", std::nullopt},
      {"ssw1-agriculture-crop", std::nullopt},
      {"Crop", std::nullopt},
      {" crop", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(canonical_exam_id(c.code), c.want);
  }
}

TEST(ExamCodes, BankListsKeepTheirSearchOrder) {
  using List = std::vector<std::string_view>;
  // The order decides which mounted pack is asked first, so crop and livestock list the same two
  // exams in opposite order. The extra parentheses keep the macro from splitting the braces at
  // their commas.
  EXPECT_EQ(exam_ids_for_bank("crop"), (List{"ssw1-agriculture-crop", "ssw1-agriculture-livestock"}));
  EXPECT_EQ(exam_ids_for_bank("livestock"),
            (List{"ssw1-agriculture-livestock", "ssw1-agriculture-crop"}));
  EXPECT_EQ(exam_ids_for_bank("agri"), (List{"ssw1-agriculture-crop", "ssw1-agriculture-livestock"}));
  EXPECT_EQ(exam_ids_for_bank("unso"), (List{"ssw1-truck", "ssw1-taxi", "ssw1-bus"}));
  EXPECT_EQ(exam_ids_for_bank("hotel"), (List{"ssw1-lodging"}));
  EXPECT_EQ(exam_ids_for_bank("jft-basic"), (List{"jft-basic"}));
  EXPECT_TRUE(exam_ids_for_bank("ssw1-truck").empty());
  EXPECT_TRUE(exam_ids_for_bank("").empty());
  EXPECT_EQ(std::size(CATEGORY_EXAM_IDS), 23u);
  EXPECT_EQ(BANK_EXAM_LISTS.size(), 30u);
}

TEST(ExamCodes, TablesMatchTheSharedDataFile) {
  std::ifstream in(std::string(ZORVIK_SOURCE_DIR) + "/config/exam_categories.json");
  auto table = nlohmann::json::parse(in);
  // Fatal, because the loop below uses the compiled table's indexes on the JSON array. Rows are
  // compared by position, so both must keep the same order.
  ASSERT_EQ(table["categories"].size(), std::size(CATEGORY_EXAM_IDS));
  for (size_t i = 0; i < std::size(CATEGORY_EXAM_IDS); ++i) {
    EXPECT_EQ(table["categories"][i]["categoryId"], CATEGORY_EXAM_IDS[i].category_id);
    EXPECT_EQ(table["categories"][i]["examId"], CATEGORY_EXAM_IDS[i].exam_id);
  }
  std::vector<std::string> locales(std::begin(SUPPORTED_LOCALES), std::end(SUPPORTED_LOCALES));
  EXPECT_EQ(table["locales"].get<std::vector<std::string>>(), locales);
}

TEST(ExamCodes, LocalesCompareExactly) {
  for (std::string_view ok : {"zh", "ja", "en", "id", "vi", "th", "lo", "my", "km", "mn", "zh-TW"}) {
    EXPECT_TRUE(is_supported_locale(ok)) << ok;
  }
  for (std::string_view bad : {"zh_TW", "zh-tw", "EN", "", " en", "en-US"}) {
    EXPECT_FALSE(is_supported_locale(bad)) << bad;
  }
  EXPECT_TRUE(is_known_exam_id("ssw1-truck"));
  EXPECT_FALSE(is_known_exam_id("unso-truck"));
}
