/*
 * Checks how a request path is turned into a response from a table of embedded files. Each test
 * builds a small table, passes it with a request to answer_app_request, and compares status,
 * content type and body. Compressed files come back decoded in body, while files stored as they
 * are come back as slices of the table's memory. The tables only point at their bytes, so the
 * owner of the bytes must outlive every use of them.
 */
#include "app/app_assets.h"

#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <vector>

namespace {

std::string compress(const std::string& text) {
  // Holds the room available before the call and the number of bytes written after it, which is
  // what out is then cut to.
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::string out(size, '\0');
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// Owns the compressed bytes in blobs and points at them from assets.
struct Table {
  std::vector<std::string> blobs;
  std::vector<EmbeddedAsset> assets;
  explicit Table(std::vector<std::pair<std::string_view, std::string>> files) {
    blobs.reserve(files.size());
    for (auto& [path, text] : files) blobs.push_back(compress(text));
    // Pointers are taken only once blobs is complete. A short string keeps its bytes inside the
    // string object, so a vector that grew later would move them and leave the pointers dangling.
    for (size_t i = 0; i < files.size(); ++i)
      assets.push_back({files[i].first, reinterpret_cast<const unsigned char*>(blobs[i].data()), blobs[i].size()});
  }
};

}  // namespace

TEST(AppAssets, FindsFilesWithTheFallbacksOfTheAppOrigin) {
  Table t({{"/index.html", "entry"},
           {"/assets/app.js", "js"},
           {"/docs.html", "docs"},
           {"/guide/index.html", "guide"},
           {"/a b.txt", "spaced"}});
  struct Case {
    const char* request;
    const char* want;
  };
  // The fallbacks seen here: "/docs" finds "/docs.html", "/guide" finds "/guide/index.html", "%20"
  // is decoded to a space, and a path that matches nothing, or has a malformed escape, gets the
  // entry page with status 200 rather than a 404.
  const Case cases[] = {
      {"/", "entry"},
      {"", "entry"},
      {"/index.html", "entry"},
      {"/assets/app.js", "js"},
      {"/assets/app.js/", "js"},  // one trailing slash removed
      {"/docs", "docs"},
      {"/guide", "guide"},
      {"/guide/", "guide"},
      {"/a%20b.txt", "spaced"},
      {"/deep/link/inside/the/page", "entry"},
      {"/ASSETS/APP.JS", "entry"},  // case-sensitive
      {"/%zz", "entry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    SchemeRequest r{"GET", std::string("zorvik://localhost") + c.request, c.request, {}};
    const SchemeResponse got = answer_app_request(r, t.assets);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, c.want);
  }
}

TEST(AppAssets, SetsTheTypeFromTheExtension) {
  // The upper-case ".WOFF2" shows that the extension is compared without regard to case, although
  // paths are not. A name without an extension gets the generic binary type.
  Table t({{"/index.html", "<p>"}, {"/pdfjs/pdf.worker.min.mjs", "w"}, {"/f.WOFF2", "f"}, {"/LICENSE", "l"}});
  const std::pair<const char*, const char*> cases[] = {
      {"/", "text/html; charset=utf-8"},
      {"/pdfjs/pdf.worker.min.mjs", "text/javascript; charset=utf-8"},
      {"/f.WOFF2", "font/woff2"},
      {"/LICENSE", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(answer_app_request({"GET", "", path, {}}, t.assets).content_type, type);
  }
}

TEST(AppAssets, AnswersNotFoundWithoutAnEntryPageAndErrorOnDamage) {
  Table t(std::vector<std::pair<std::string_view, std::string>>{{"/other.js", "x"}});
  EXPECT_EQ(answer_app_request({"GET", "", "/", {}}, t.assets).status, 404);
  // These bytes do not decode, so the file is found but cannot be delivered: that is a 500, not a
  // 404.
  const unsigned char junk[] = {0xff, 0x00, 0x13, 0x37};
  const EmbeddedAsset broken[] = {{"/index.html", junk, sizeof junk}};
  EXPECT_EQ(answer_app_request({"GET", "", "/", {}}, broken).status, 500);
}

// Files stored as they are go out as a slice of the table's own memory, and
// only they (or a request nothing answers) are answered without the pool.
TEST(AppAssets, ServesFilesStoredAsTheyAreWithoutACopy) {
  static const unsigned char ENTRY[] = "<script src=/assets/app.js></script>";
  Table t(std::vector<std::pair<std::string_view, std::string>>{{"/assets/style.css", "p{}"}});
  const std::vector<EmbeddedAsset> table = {
      {"/index.html", ENTRY, sizeof ENTRY - 1, AssetEncoding::identity},
      t.assets[0],
  };
  const SchemeResponse entry = answer_app_request({"GET", "", "/deep/link", {}}, table);
  EXPECT_EQ(entry.status, 200);
  EXPECT_EQ(entry.content_type, "text/html; charset=utf-8");
  ASSERT_EQ(entry.body_slices.size(), 1u);
  // Comparing addresses, not just text, is what proves that nothing was copied.
  EXPECT_EQ(entry.body_slices[0].bytes.data(), reinterpret_cast<const char*>(ENTRY));
  EXPECT_EQ(entry.body_slices[0].bytes, "<script src=/assets/app.js></script>");
  EXPECT_EQ(entry.body_size(), sizeof ENTRY - 1);
  EXPECT_EQ(answer_app_request({"GET", "", "/assets/style.css", {}}, table).body, "p{}");

  EXPECT_TRUE(answers_at_once({"GET", "", "/", {}}, table));
  EXPECT_TRUE(answers_at_once({"GET", "", "/unknown", {}}, table));  // the entry page
  // The stylesheet is compressed and has to be decoded first, so it does not count as answerable
  // at once.
  EXPECT_FALSE(answers_at_once({"GET", "", "/assets/style.css", {}}, table));
  EXPECT_TRUE(answers_at_once({"GET", "", "/", {}}, std::span<const EmbeddedAsset>{}));  // a 404
}
