/*
 * Checks hash_question_source against known digests and on both sides of its size limit, 262144
 * bytes (256 * 1024), which is itself accepted.
 */
#include "app/question_hash.h"

#include <gtest/gtest.h>

TEST(HashQuestionSource, AnswersTheFirstEightHexDigitsOfSha256) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"empty text", "", "e3b0c442"},
      {"abc", "abc", "ba7816bf"},
      {"japanese", "日本語", "77710aed"},
      {"exactly the limit", std::string(262144, 'a'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = hash_question_source(c.in);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got->size(), 8u);
    // An empty want means the digest is not pinned: the case at the limit checks only success and
    // length.
    if (!c.want.empty()) EXPECT_EQ(*got, c.want);
  }
}

TEST(HashQuestionSource, RefusesOneByteOverTheLimit) {
  auto got = hash_question_source(std::string(262145, 'a'));
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "Question source is too large");
}
