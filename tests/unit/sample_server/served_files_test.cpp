/*
 * Checks the two steps that turn a request path into file content: served_segments splits a path
 * below a mount into names or yields nullopt, and read_served_file opens those names below a root
 * folder. Both tests walk a table of rows and do not depend on each other. The second builds two
 * real temporary folders, so links and a FIFO are met on the actual file system.
 */
#include "served_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_dir.h"

namespace {

using Segments = std::vector<std::string>;

TEST(ServedSegments, AcceptsOnlyPlainNamesBelowTheMount) {
  struct Case {
    const char* name;
    std::string path;
    std::optional<Segments> want;
  };
  // The segments "." and ".." are refused, while dots within a name pass. The NUL row states its
  // length, 8, because a plain literal would end at the NUL and become the valid path "/cdn/a".
  const std::vector<Case> cases = {
      {"a file", "/cdn/ssw1-agriculture-crop/1.0.0/00000.chk",
       Segments{"ssw1-agriculture-crop", "1.0.0", "00000.chk"}},
      {"a name with dots inside", "/cdn/a..b/.hidden", Segments{"a..b", ".hidden"}},
      {"the mount alone", "/cdn", std::nullopt},
      {"the mount with a slash", "/cdn/", std::nullopt},
      {"another mount sharing the prefix", "/cdnx/a", std::nullopt},
      {"a path outside every mount", "/etc/passwd", std::nullopt},
      {"a relative path", "cdn/a", std::nullopt},
      {"parent step", "/cdn/../etc/passwd", std::nullopt},
      {"parent step deeper down", "/cdn/a/b/../../../x", std::nullopt},
      {"trailing parent step", "/cdn/a/..", std::nullopt},
      {"current-folder step", "/cdn/./a", std::nullopt},
      {"doubled slash (an absolute path after the mount)", "/cdn//etc/passwd", std::nullopt},
      {"trailing slash", "/cdn/a/", std::nullopt},
      {"backslash steps", "/cdn/a\\..\\..\\x", std::nullopt},
      {"NUL inside a name", std::string("/cdn/a\0b", 8), std::nullopt},
      {"newline inside a name", "/cdn/a\nb", std::nullopt},
      {"DEL inside a name", "/cdn/a\x7f", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(served_segments(c.path, "/cdn"), c.want);
  }
}

TEST(ReadServedFile, ReadsRegularFilesAndNothingBehindALinkOrOutside) {
  TestDir outside;
  outside.write("secret.txt", "secret");
  TestDir root;
  root.write("packs/a.json", "{}");
  root.write("public-assets/fonts/x.woff2", "wOF2");
  std::filesystem::create_symlink(outside / "secret.txt", root / "packs/link.json");
  std::filesystem::create_symlink(outside.path(), root / "linked-dir");
  // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test rather
  // than fail it.
  ASSERT_EQ(::mkfifo((root / "packs/fifo").c_str(), 0600), 0);

  struct Case {
    const char* name;
    Segments segments;
    std::optional<std::string> want;
  };
  // The last three rows hold segments that served_segments would not produce, so the reader has to
  // refuse them itself. The absolute name matters because operator/ of std::filesystem drops the
  // left side when the right side is absolute.
  const std::vector<Case> cases = {
      {"a file", {"packs", "a.json"}, "{}"},
      {"a nested file", {"public-assets", "fonts", "x.woff2"}, "wOF2"},
      {"a link to a file outside", {"packs", "link.json"}, std::nullopt},
      {"a file under a linked folder", {"linked-dir", "secret.txt"}, std::nullopt},
      {"a folder", {"packs"}, std::nullopt},
      {"a FIFO", {"packs", "fifo"}, std::nullopt},
      {"a missing file", {"packs", "b.json"}, std::nullopt},
      {"a parent step", {"..", outside.path().filename().string(), "secret.txt"}, std::nullopt},
      {"an absolute name", {outside.path().string()}, std::nullopt},
      {"no segment", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = read_served_file(root.path(), c.segments);
    if (c.want) {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(*got, *c.want);
    } else {
      EXPECT_FALSE(got.ok());
    }
  }
}

}  // namespace
