/*
 * Checks the path rules from a single name up to an opened file. Request paths are split and
 * percent-decoded into segments, each segment must pass the name check, and the segments are then
 * resolved, opened or given directories below a base directory. The string tests need no disk; the
 * fixture tests build real files and symbolic links in a temporary directory, because a name that
 * passes can still lead elsewhere through a link.
 */
#include "bank/safe_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "test_dir.h"

namespace fs = std::filesystem;

TEST(SafeSegment, AcceptsAndRefuses) {
  struct Case {
    std::string segment;
    bool safe;
  };
  // Device names are refused in any letter case and with an extension, as in "AUX.json" or
  // "Com1.pdf", but the whole stem has to match: "aux1", "COM0", "COM10" and "CONSOLE" pass. A
  // leading space is accepted, while a trailing space or dot is not.
  const Case cases[] = {
      {"a.b.c", true},
      {"bundle.json", true},
      {" leading-space", true},
      {"aux1", true},
      {"COM0", true},
      {"COM10", true},
      {"LPT0", true},
      {"CONSOLE", true},
      {"日本語.pdf", true},
      {"a+b", true},
      {"", false},
      {".", false},
      {"..", false},
      {".config", false},
      {"a..b", false},
      {"name.", false},
      {"name ", false},
      {"AUX.json", false},
      {"Nul", false},
      {"con.txt", false},
      {"Com1.pdf", false},
      {"lpt9", false},
      {"a/b", false},
      {"a\\b", false},
      {"c:", false},
      {"100%", false},
      {"a?b", false},
      {"a#b", false},
      {"a<b", false},
      {"a>b", false},
      {"a|b", false},
      {"a\"b", false},
      {"a*b", false},
      {std::string("a\0b", 3), false},
      {"tab\there", false},
      {"del\x7f", false},
      {"c1\xc2\x85x", false},  // U+0085, a C1 control
      {"\xe3\x81", false},      // truncated UTF-8
  };
  for (const auto& c : cases) {
    // PrintToString escapes control bytes, so a failing case with a NUL or a tab stays readable in
    // the trace.
    SCOPED_TRACE(testing::PrintToString(c.segment));
    EXPECT_EQ(is_safe_segment(c.segment), c.safe);
  }
}

TEST(SafeSegments, CollectsDecodedSegmentsOrNothing) {
  using Segs = std::vector<std::string>;
  struct Case {
    std::string path;
    std::optional<Segs> want;
  };
  // The path is split on "/" first and each piece decoded after that, so "a%2fb" is one segment
  // holding a slash and is refused rather than becoming two. "+" stays a plus and is not read as a
  // space. One bad segment discards the whole result, including the good segments before it.
  const Case cases[] = {
      {"fonts/th/x.woff2", Segs{"fonts", "th", "x.woff2"}},
      {"%E6%97%A5%E6%9C%AC.json", Segs{"日本.json"}},
      {"a/%20b", Segs{"a", " b"}},
      {"a+b/c", Segs{"a+b", "c"}},
      {"", std::nullopt},
      {"fonts//x.woff2", std::nullopt},
      {"fonts/th/", std::nullopt},
      {"/fonts", std::nullopt},
      {"a/%zz", std::nullopt},
      {"a/%4", std::nullopt},
      {"a/%", std::nullopt},
      {"..", std::nullopt},
      {"a/../b", std::nullopt},
      {"%2e%2e/x", std::nullopt},
      {"%2E%2E", std::nullopt},
      {"a%2fb", std::nullopt},
      {"a%2Fb", std::nullopt},
      {"a%5cb", std::nullopt},
      {"a\\b", std::nullopt},
      {"a%00b", std::nullopt},
      {"%E6", std::nullopt},      // lone lead byte
      {"%C0%AF", std::nullopt},   // overlong "/"
      {"%25", std::nullopt},      // decodes to "%"
      {"a%20", std::nullopt},     // trailing space after decoding
      {"x/aux", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(collect_safe_segments(c.path), c.want);
  }
}

TEST(SafeSegments, StopsAtTheFirstBadSegment) {
  // next() returns nullopt both at the end and on a bad segment; failed() tells the two apart.
  // After the failure the walker stays stopped, so the "b" behind ".." is not handed out.
  SafeSegments walker("a/../b");
  EXPECT_EQ(walker.next(), "a");
  EXPECT_FALSE(walker.failed());
  EXPECT_EQ(walker.next(), std::nullopt);
  EXPECT_TRUE(walker.failed());
  EXPECT_EQ(walker.next(), std::nullopt);
}

class ResolveUnderBase : public testing::Test {
 protected:
  // Puts outside.txt beside the base, not in it, so that links have a real target to escape to; a
  // refusal then cannot be explained by a missing file.
  void SetUp() override {
    base = tmp.path() / "base";
    fs::create_directories(base / "fonts" / "th");
    std::ofstream(base / "fonts" / "th" / "x.woff2") << "font";
    std::ofstream(tmp.path() / "outside.txt") << "secret";
    std::ofstream(base / "inside.txt") << "in";
  }
  TestDir tmp;
  fs::path base;
};

TEST_F(ResolveUnderBase, FindsFilesAndRefusesLinksAndEscapes) {
  fs::create_directories(tmp.path() / "b2");
  fs::create_symlink(tmp.path() / "outside.txt", base / "escape.txt");
  fs::create_symlink(base / "inside.txt", base / "inner-link.txt");
  fs::create_symlink(base / "fonts", base / "linked-dir");
  fs::create_symlink(base, tmp.path() / "base-link");

  EXPECT_EQ(resolve_under_base(base, {"fonts", "th", "x.woff2"}),
            fs::canonical(base / "fonts" / "th" / "x.woff2"));
  EXPECT_EQ(resolve_under_base(base, {"fonts"}), fs::canonical(base / "fonts"));

  using Segs = std::vector<std::string>;
  struct Case {
    const char* name;
    fs::path base;
    Segs segments;
  };
  // Links are refused even when they end inside the base, as inner-link.txt and linked-dir do, and
  // the base itself may not be a link. A base that does not exist yields nullopt like a missing
  // file.
  const Case refused[] = {
      {"missing file", base, Segs{"fonts", "th", "y.woff2"}},
      {"missing base", tmp.path() / "not-yet", Segs{"x"}},
      {"base is a link", tmp.path() / "base-link", Segs{"inside.txt"}},
      {"link out of the base", base, Segs{"escape.txt"}},
      {"link to a file inside", base, Segs{"inner-link.txt"}},
      {"link as a directory", base, Segs{"linked-dir", "th", "x.woff2"}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resolve_under_base(c.base, c.segments), std::nullopt);
  }
}

TEST_F(ResolveUnderBase, OpensWithoutFollowingLinksAtAnyLevel) {
  fs::create_symlink(base / "inside.txt", base / "inner-link.txt");
  fs::create_symlink(base / "fonts", base / "linked-dir");
  EXPECT_TRUE(open_under_base_no_follow(base, {"fonts", "th", "x.woff2"}));
  EXPECT_FALSE(open_under_base_no_follow(base, {"inner-link.txt"}));
  EXPECT_FALSE(open_under_base_no_follow(base, {"linked-dir", "th", "x.woff2"}));
  // With no segments there is no file to name, so the base directory itself is not opened.
  EXPECT_FALSE(open_under_base_no_follow(base, {}));

  // A file swapped for a link after the check: the open still refuses it.
  auto checked = resolve_under_base(base, {"inside.txt"});
  ASSERT_TRUE(checked);
  // The earlier result in checked is not reused: opening walks the segments again, so it meets the
  // link that has since taken the file's place.
  fs::remove(base / "inside.txt");
  fs::create_symlink(tmp.path() / "outside.txt", base / "inside.txt");
  EXPECT_FALSE(open_under_base_no_follow(base, {"inside.txt"}));
}

TEST_F(ResolveUnderBase, CreatesDirectoriesButNeverThroughLinks) {
  auto fresh = tmp.path() / "fresh" / "public-assets";
  // The last segment names the file to be written: the directories before it are created, along
  // with the missing base, and the returned path includes the file name.
  auto target = create_dirs_under_base(fresh, {"textbook-audio", "agri", "textbooks", "a.mp3"});
  ASSERT_TRUE(target);
  EXPECT_EQ(*target, fs::canonical(fresh) / "textbook-audio/agri/textbooks/a.mp3");
  EXPECT_TRUE(fs::is_directory(fresh / "textbook-audio/agri/textbooks"));

  fs::create_directories(tmp.path() / "elsewhere");
  fs::create_symlink(tmp.path() / "elsewhere", base / "textbook-audio");
  EXPECT_EQ(create_dirs_under_base(base, {"textbook-audio", "a.mp3"}), std::nullopt);
  // A plain file in a directory's position is refused, and so, below, is a link in the position of
  // the target file itself.
  std::ofstream(base / "plain-file") << "x";
  EXPECT_EQ(create_dirs_under_base(base, {"plain-file", "a.mp3"}), std::nullopt);
  fs::create_symlink(tmp.path() / "outside.txt", base / "target-link.mp3");
  EXPECT_EQ(create_dirs_under_base(base, {"target-link.mp3"}), std::nullopt);
  EXPECT_EQ(create_dirs_under_base(base, {}), std::nullopt);
  EXPECT_EQ(join_path_string("/a/chunks", "00007.chk"), fs::path("/a/chunks/00007.chk"));
}
