#include "packs/public_assets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <thread>

#include "locale_fixture.h"

namespace {

// A WOFF2 file of `size` bytes as far as the cache can tell: the magic, a
// flavour and the whole file's length in its header, then filler.
std::string woff2(uint32_t size) {
  std::string font = "wOF2";
  font += std::string("\0\1\0\0", 4);
  for (int shift = 24; shift >= 0; shift -= 8) font += static_cast<char>((size >> shift) & 0xFF);
  font.resize(size, 'x');
  return font;
}

const std::string FONT = woff2(96);
const std::string PDF = "%PDF-1.7 body\n%%EOF\n";
const std::string VI_FONT = "/public-assets/fonts/vi/NotoSans-Regular.woff2";

class PublicAssets : public ::testing::Test {
 protected:
  LocaleWorld world;
  std::filesystem::path assets() const { return world.dir / "public-assets"; }
  Result<nlohmann::json> font(const std::string& locale = "vi") {
    return ensure_locale_font(*world.runtime, locale);
  }
  Result<nlohmann::json> pdf(const std::string& exam, const std::string& locale,
                             const std::string& name) {
    return ensure_official_pdf(*world.runtime, exam, locale, name);
  }
  void cache(const std::string& relative, const std::string& bytes) {
    world.dir.write("public-assets/" + relative, bytes);
  }
};

TEST_F(PublicAssets, FetchesAFontOnceAndServesItFromTheCache) {
  world.content.serve(VI_FONT, Reply::bytes(FONT));
  for (int i = 0; i < 2; ++i) {
    auto path = font();
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(*path, "/zv-assets/fonts/vi/NotoSans-Regular.woff2");
  }
  EXPECT_EQ(world.content.hits(VI_FONT), 1);
  EXPECT_EQ(TestDir::read(assets() / "fonts/vi/NotoSans-Regular.woff2"), FONT);

  world.content.serve("/public-assets/fonts/th/NotoSansThai-Regular.woff2", Reply::bytes(FONT));
  auto th = font("th");
  ASSERT_TRUE(th.ok()) << th.error();
  EXPECT_EQ(*th, "/zv-assets/fonts/th/NotoSansThai-Regular.woff2");
}

TEST_F(PublicAssets, LocalesWithoutAFontTouchNothing) {
  for (const char* locale : {"zh", "ja", "en", "zh-TW"}) {
    auto path = font(locale);
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_TRUE(path->is_null());
  }
  for (const char* locale : {"fr", "VI", "th-TH", ""}) {
    auto path = font(locale);
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error(), "Unsupported locale");
  }
  EXPECT_FALSE(std::filesystem::exists(assets()));
  EXPECT_EQ(world.content.total_hits(), 0);
}

TEST_F(PublicAssets, ReplacesWhatIsNotAUsableCachedFile) {
  world.content.serve(VI_FONT, Reply::bytes(FONT));
  const std::string file = "fonts/vi/NotoSans-Regular.woff2";
  struct Case {
    const char* name;
    std::function<void()> plant;
    bool downloads;
  };
  const Case cases[] = {
      {"a text file", [&] { cache(file, "<html>not found</html>"); }, true},
      {"too short", [&] { cache(file, "wOF"); }, true},
      // Incomplete: a font shorter or longer than its header says.
      {"only the magic", [&] { cache(file, "wOF2"); }, true},
      {"cut short", [&] { cache(file, FONT.substr(0, 60)); }, true},
      {"with bytes past its end", [&] { cache(file, FONT + "xx"); }, true},
      {"complete", [&] { cache(file, FONT); }, false},
      {"a link to a valid font", [&] {
         cache("elsewhere.woff2", FONT);
         std::filesystem::remove(assets() / file);
         std::filesystem::create_symlink(assets() / "elsewhere.woff2", assets() / file);
       }, true},
      {"a directory", [&] {
         std::filesystem::remove_all(assets() / file);
         std::filesystem::create_directories(assets() / file / "x");
       }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cache(file, FONT);
    c.plant();
    const int before = world.content.hits(VI_FONT);
    auto path = font();
    if (std::string(c.name) == "a directory") {
      // A directory in the file's place cannot be replaced: the write fails.
      ASSERT_FALSE(path.ok());
      std::filesystem::remove_all(assets() / file);
      continue;
    }
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(world.content.hits(VI_FONT) - before, c.downloads ? 1 : 0);
    struct stat st {};
    ASSERT_EQ(::lstat((assets() / file).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));  // a link is replaced by the file, not followed
  }
  EXPECT_EQ(TestDir::read(assets() / "elsewhere.woff2"), FONT);
}

TEST_F(PublicAssets, RefusesBadDownloadsAndKeepsTheCachedFile) {
  const std::string port = std::to_string(world.content.port());
  struct Case {
    std::string name;
    Reply reply;
    std::string text;
  };
  std::vector<Case> cases;
  cases.push_back({"wrong magic", Reply::bytes("<html>"), "Unexpected public asset format"});
  cases.push_back({"only the magic", Reply::bytes("wOF2"), "Unexpected public asset format"});
  cases.push_back({"a font cut short", Reply::bytes(FONT.substr(0, 60)), "Unexpected public asset format"});
  // Only the file as stored is kept: not a coded body, not a part.
  cases.push_back({"the font sent gzip-coded", Reply::bytes(FONT).with_header("Content-Encoding", "gzip"),
                   "Unexpected public asset format"});
  Reply partial = Reply::bytes(FONT);
  partial.status = 206;  // without Content-Range, to a request for no range
  cases.push_back({"206 to a request for no range", partial, "Unexpected public asset format"});
  cases.push_back({"over the cap", Reply::bytes(woff2(LOCALE_FONT_MAX_BYTES + 1)),
                   "Download exceeds size limit"});
  cases.push_back({"over the cap, unannounced",
                   Reply::bytes(woff2(LOCALE_FONT_MAX_BYTES + 1)).with_fault(Fault::NoContentLength),
                   "Download exceeds size limit"});
  Reply announced_short = Reply::bytes(FONT);
  announced_short.announced_length = FONT.size() / 2;
  cases.push_back({"longer than announced", announced_short,
                   "Response body longer than its Content-Length (48 bytes announced)"});
  Reply truncated = Reply::bytes(FONT).with_fault(Fault::Truncate);
  truncated.truncate_at = 50;
  cases.push_back({"shorter than announced", truncated,
                   "Response body shorter than its Content-Length (50 of 96 bytes)"});
  cases.push_back({"status 404", Reply::code(404),
                   "HTTP status client error (404 Not Found) for url (" + world.content.url(VI_FONT) + ")"});
  cases.push_back({"redirected to another host",
                   Reply::redirect("https://localhost:" + port + "/elsewhere.woff2"),
                   "Unexpected locale asset origin"});
  LoopbackServer plain;  // same host, plain http
  plain.serve("/elsewhere.woff2", Reply::bytes(FONT));
  cases.push_back({"redirected to http", Reply::redirect(plain.url("/elsewhere.woff2")),
                   "Unexpected locale asset origin"});
  cases.push_back({"308 to http on another port", Reply::redirect(plain.url("/elsewhere.woff2"), 308),
                   "Unexpected locale asset origin"});
  // Other 3xx statuses are answers, never followed, and no font.
  for (int status : {300, 304, 305, 306}) {
    cases.push_back({"status " + std::to_string(status) + " naming another server",
                     Reply::redirect(plain.url("/elsewhere.woff2"), status),
                     "HTTP status redirection (" + status_text(status) + ") for url (" +
                         world.content.url(VI_FONT) + ")"});
  }
  world.content.serve("/elsewhere.woff2", Reply::bytes(FONT));
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    cache("fonts/vi/NotoSans-Regular.woff2", "stale");
    world.content.serve(VI_FONT, std::move(c.reply));
    auto path = font();
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error(), c.text);
    EXPECT_EQ(TestDir::read(assets() / "fonts/vi/NotoSans-Regular.woff2"), "stale");
  }
  // Refused where the redirect pointed, before any request left the content server.
  EXPECT_EQ(world.content.hits("/elsewhere.woff2"), 0);
  EXPECT_EQ(plain.total_hits(), 0);
  // The exact cap is accepted.
  world.content.serve(VI_FONT, Reply::bytes(woff2(LOCALE_FONT_MAX_BYTES)));
  EXPECT_TRUE(font().ok());
}

TEST_F(PublicAssets, AContentOriginOffHttpsIsRefusedBeforeAnyRequest) {
  LoopbackServer plain;
  plain.serve(VI_FONT, Reply::bytes(FONT));
  const std::string port = std::to_string(plain.port());
  // Plain http only from 127.0.0.1, localhost or [::1] themselves.
  for (const std::string origin : {"http://127.0.0.2:" + port, "http://user@127.0.0.1:" + port,
                                   "https://user@127.0.0.1:" + port}) {
    SCOPED_TRACE(origin);
    ScopedEnv env("ZORVIK_CONTENT_ORIGIN", origin);
    auto path = font();
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error(), "Unexpected locale asset origin");
  }
  EXPECT_EQ(plain.total_hits(), 0);
}

TEST_F(PublicAssets, APlainHttpContentServerOnThisMachineServesAssets) {
  LoopbackServer plain;
  plain.serve(VI_FONT, Reply::bytes(FONT));
  ScopedEnv env("ZORVIK_CONTENT_ORIGIN", plain.origin());
  auto path = font();
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(TestDir::read(assets() / "fonts/vi/NotoSans-Regular.woff2"), FONT);
  EXPECT_EQ(plain.hits(VI_FONT), 1);

  // Plain http reaches that port only: a redirect to another server on this
  // machine is refused before it is followed.
  LoopbackServer other;
  other.serve("/elsewhere.woff2", Reply::bytes(FONT));
  plain.serve("/public-assets/fonts/th/NotoSansThai-Regular.woff2", Reply::redirect(other.url("/elsewhere.woff2")));
  auto moved = font("th");
  ASSERT_FALSE(moved.ok());
  EXPECT_EQ(moved.error(), "Unexpected locale asset origin");
  EXPECT_EQ(other.total_hits(), 0);
}

TEST_F(PublicAssets, RefusesBadCacheDirectories) {
  world.dir.write("public-assets/fonts", "a file");
  auto path = font();
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.error(), "Invalid public asset cache directory");

  std::filesystem::remove_all(assets());
  std::filesystem::create_directories(world.dir / "real-assets");
  std::filesystem::create_symlink(world.dir / "real-assets", assets());
  path = font();
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.error(), "Public asset cache is a symlink");
  EXPECT_EQ(world.content.total_hits(), 0);
}

TEST_F(PublicAssets, FetchesOfficialPdfsUnderTheirEncodedNames) {
  const std::string exam = "ssw1-agriculture-crop";
  struct Case {
    std::string name, answer;
  };
  const Case cases[] = {
      {"guide.pdf", "/zv-assets/official-pdfs/" + exam + "/vi/guide.pdf"},
      {"exam guide.pdf", "/zv-assets/official-pdfs/" + exam + "/vi/exam%20guide.pdf"},
      {"試験案内.pdf", "/zv-assets/official-pdfs/" + exam + "/vi/%E8%A9%A6%E9%A8%93%E6%A1%88%E5%86%85.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string served = "/public-assets/official-pdfs/" + exam + "/vi/" + c.name;
    world.content.serve(served, Reply::bytes(PDF, "application/pdf"));
    auto path = pdf(exam, "vi", c.name);
    ASSERT_TRUE(path.ok()) << path.error();
    EXPECT_EQ(*path, c.answer);
    EXPECT_EQ(world.content.hits(served), 1);
    EXPECT_EQ(TestDir::read(assets() / "official-pdfs" / exam / "vi" / c.name), PDF);
  }
}

TEST_F(PublicAssets, RefusesOfficialPdfIdentitiesThatCouldNameAnotherPlace) {
  struct Case {
    std::string exam, locale, name;
  };
  const Case cases[] = {
      {"crop", "vi", "guide.pdf"},                   // a category id
      {"ssw1-unknown", "vi", "guide.pdf"},
      {"ssw1-agriculture-crop", "fr", "guide.pdf"},
      {"ssw1-agriculture-crop", "vi", "guide.PDF"},
      {"ssw1-agriculture-crop", "vi", "guide.pdf.txt"},
      {"ssw1-agriculture-crop", "vi", "a/guide.pdf"},
      {"ssw1-agriculture-crop", "vi", "../guide.pdf"},
      {"ssw1-agriculture-crop", "vi", "..\\guide.pdf"},
      {"ssw1-agriculture-crop", "vi", "%2e%2e%2fguide.pdf"},
      {"ssw1-agriculture-crop", "vi", ".pdf"},
      {"ssw1-agriculture-crop", "vi", "pdf"},
      {"../ssw1-agriculture-crop", "vi", "guide.pdf"},
      {"ssw1-agriculture-crop", "../vi", "guide.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exam + " " + c.locale + " " + c.name);
    auto path = pdf(c.exam, c.locale, c.name);
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error(), "Invalid official PDF identity");
  }
  EXPECT_FALSE(std::filesystem::exists(assets()));
  EXPECT_EQ(world.content.total_hits(), 0);
}

TEST_F(PublicAssets, APdfWithoutItsEndIsNeitherStoredNorServed) {
  const std::string served = "/public-assets/official-pdfs/ssw1-agriculture-crop/vi/guide.pdf";
  const auto cached = assets() / "official-pdfs/ssw1-agriculture-crop/vi/guide.pdf";
  world.content.serve(served, Reply::bytes(PDF.substr(0, 12), "application/pdf"));
  auto path = pdf("ssw1-agriculture-crop", "vi", "guide.pdf");
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.error(), "Unexpected public asset format");
  EXPECT_FALSE(std::filesystem::exists(cached));

  // A copy cut short by an earlier version is fetched again.
  cache("official-pdfs/ssw1-agriculture-crop/vi/guide.pdf", PDF.substr(0, 12));
  world.content.serve(served, Reply::bytes(PDF, "application/pdf"));
  path = pdf("ssw1-agriculture-crop", "vi", "guide.pdf");
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(TestDir::read(cached), PDF);
  EXPECT_EQ(world.content.hits(served), 2);
}

TEST_F(PublicAssets, AStalledDownloadHoldsBackOnlyItsOwnFile) {
  world.content.serve(VI_FONT, Reply::bytes(FONT).with_fault(Fault::Stall));
  const std::string served = "/public-assets/official-pdfs/ssw1-agriculture-crop/vi/guide.pdf";
  world.content.serve(served, Reply::bytes(PDF, "application/pdf"));
  auto stalled = std::async(std::launch::async, [&] { return font(); });
  while (world.content.hits(VI_FONT) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto other = std::async(std::launch::async, [&] { return pdf("ssw1-agriculture-crop", "vi", "guide.pdf"); });
  // Generous: the PDF is answered at once unless it waits for the font.
  const bool answered = other.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  world.content.release_stalls();
  ASSERT_TRUE(answered);
  auto path = other.get();
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_FALSE(stalled.get().ok());
  EXPECT_EQ(world.runtime->public_asset_locks.size(), 0u);
}

TEST_F(PublicAssets, ConcurrentRequestsDownloadOnce) {
  world.content.serve(VI_FONT, Reply::bytes(FONT));
  auto a = std::async(std::launch::async, [&] { return font(); });
  auto b = std::async(std::launch::async, [&] { return font(); });
  EXPECT_TRUE(a.get().ok());
  EXPECT_TRUE(b.get().ok());
  EXPECT_EQ(world.content.hits(VI_FONT), 1);
}

TEST(AssetSchemePath, ReplacesOnlyTheFirstPrefix) {
  EXPECT_EQ(asset_scheme_path("/public-assets/fonts/public-assets/x"), "/zv-assets/fonts/public-assets/x");
  EXPECT_EQ(asset_scheme_path("/other/x"), "/other/x");
}

}  // namespace
