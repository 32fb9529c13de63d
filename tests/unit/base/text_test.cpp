/*
 * Checks trimming of Unicode white space and clipping of messages, both on UTF-8 strings.
 */
#include "base/text.h"

#include <gtest/gtest.h>

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"ascii", "  a b \t\n", "a b"},
      {"ideographic space", "\u3000标题\u3000", "标题"},
      {"nbsp and line separator", "\u00a0x\u2028", "x"},
      {"only spaces", " \u2003 ", ""},
      {"empty", "", ""},
      {"zero width space is not white space", "\u200bx", "\u200bx"},
      {"invalid bytes kept", "\xff ", "\xff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trim_white_space(c.in), c.want);
  }
}

TEST(ClipForMessage, CutsOnACharacterBoundary) {
  EXPECT_EQ(clip_for_message("short"), "short");
  // The limit counts bytes: "ab" takes 2 and 教 takes 3, so 4 cuts before 教 and 5 just after it.
  // The ellipsis is extra.
  EXPECT_EQ(clip_for_message("ab教材", 4), "ab…");
  EXPECT_EQ(clip_for_message("ab教材", 5), "ab教…");
}
