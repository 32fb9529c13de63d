/*
 * Drives bank requests from method, path and range text through to status, body and headers,
 * against small packs and asset files built on disk. The fixture installs the packs and files and
 * fills a BankRegistry before a test body runs; many requests then go through get, which calls
 * handle_bank_request directly. Other tests enter one step earlier, through bank_request_from or
 * answer_bank_scheme, to cover header filtering and the path cut from a URI. Tests outside the
 * fixture check response headers, the null-registry answer, content types and gzip decompression.
 */
#include "bank/bank_request.h"

#include <gtest/gtest.h>

#include <fstream>

#include "bank/byte_range.h"
#include "bank/content_type.h"
#include "bank/gzip_entry.h"
#include "pack_fixtures.h"
#include "test_dir.h"

namespace fs = std::filesystem;

namespace {

// Packs built without a locale go to mount_pack in these tests, and the "en" one goes to
// register_locale_pack. Both kinds default to tier "full", so they agree unless a test asks
// otherwise.
PackBuildOptions pack_options(std::string exam_id, std::optional<std::string> locale = {},
                              std::string tier = "full") {
  PackBuildOptions options;
  options.exam_id = std::move(exam_id);
  options.locale = std::move(locale);
  options.tier = std::move(tier);
  options.chunk_size = 8;  // small chunks, so entries cross chunk files
  return options;
}

std::optional<std::string> header_of(const SchemeResponse& r, std::string_view name) {
  for (const auto& [key, value] : r.headers) {
    if (key == name) return value;
  }
  return std::nullopt;
}

const char* const OVERLAY = R"({"schemaVersion":1,"examId":"ssw1-agriculture-crop","locale":"en","questions":{}})";

}  // namespace

// A crop pack and a livestock pack mounted, an English locale pack beside
// the crop pack, and a public-asset directory with one font and one PDF.
class BankRequestTest : public testing::Test {
 protected:
  void SetUp() override {
    crop = install_test_pack(tmp / "packs/crop",
                             {{"bundle.json", R"({"exam":"crop"})"},
                              {"ten.bin", "0123456789"},
                              {"empty.txt", ""},
                              {"irodori-audio/x.mp3", "not audio"},
                              {"日本語/名前.json", "[1]"}},
                             pack_options("ssw1-agriculture-crop"));
    livestock = install_test_pack(tmp / "packs/livestock",
                                  {{"bundle.json", R"({"exam":"livestock"})"},
                                   {"only-livestock.json", "{}"}},
                                  pack_options("ssw1-agriculture-livestock"));
    // The three files take different routes out: overlay.json.gz is real gzip and can be asked for
    // as overlay.json, the textbooks file has a .gz name but no gzip data and so yields a 500, and
    // glossary.json is stored uncompressed.
    english = install_test_pack(tmp / "packs/crop-en",
                                {{"overlay.json.gz", gzip_bytes(OVERLAY)},
                                 {"companion-textbooks.json.gz", "not gzip at all"},
                                 {"glossary.json", R"(["term"])"}},
                                pack_options("ssw1-agriculture-crop", "en"));
    mount_pack(*registry, crop);
    mount_pack(*registry, livestock);
    ASSERT_TRUE(register_locale_pack(*registry, "en", english));

    assets = tmp / "public-assets";
    tmp.write("public-assets/fonts/th/x.woff2", "font bytes");
    tmp.write("public-assets/official-pdfs/ssw1-agriculture-crop/zh/x.pdf", "%PDF-1.7 0123");
    // A zero-length asset answers 404, whereas the zero-length pack entry empty.txt answers 200
    // with an empty body.
    tmp.write("public-assets/fonts/th/empty.woff2", "");
    set_public_assets_dir(*registry, assets);
  }

  // Passes the path and range straight to handle_bank_request, without the header filtering of
  // bank_request_from. Leaving range out means no Range header, which differs from an empty
  // string: the empty string counts as a malformed range and gets 416.
  BankResponse get(std::string path, std::optional<std::string> range = {}) {
    return handle_bank_request(*registry, BankRequest{"GET", std::move(path), std::move(range)});
  }

  TestDir tmp;
  fs::path assets;
  std::shared_ptr<BankRegistry> registry = new_bank_registry();
  PackPtr crop, livestock, english;
};

TEST_F(BankRequestTest, AnswersEveryRouteWithItsStatus) {
  struct Case {
    const char* method;
    const char* path;
    uint16_t status;
    const char* content_type;
    // A null body means the row leaves the body unchecked, as for overlay.json.gz, whose
    // compressed bytes are not spelled out in the table.
    const char* body;
  };
  // The bank segment is matched undecoded, so cr%6Fp is unknown, while the file part is decoded
  // and %62undle.json finds bundle.json. Bank crop searches the crop pack and then the livestock
  // pack, which is how only-livestock.json is found under it; agri searches the same two for pack
  // files but is not a category id, so its i18n path gives 404.
  const Case cases[] = {
      // Methods: OPTIONS for any path, GET only otherwise.
      {"OPTIONS", "/anything/at/all", 204, "text/plain", ""},
      {"options", "/zv-banks/crop/bundle.json", 204, "text/plain", ""},
      {"HEAD", "/zv-banks/crop/bundle.json", 405, "text/plain", "not found"},
      {"POST", "/zv-banks/crop/bundle.json", 405, "text/plain", "not found"},
      {"OPTION", "/zv-banks/crop/bundle.json", 405, "text/plain", "not found"},
      {"get", "/zv-banks/crop/bundle.json", 200, "application/json", R"({"exam":"crop"})"},
      // Pack files in search order; the query is ignored.
      {"GET", "/zv-banks/crop/bundle.json?v=3", 200, "application/json", R"({"exam":"crop"})"},
      {"GET", "/zv-banks/livestock/bundle.json", 200, "application/json", R"({"exam":"livestock"})"},
      {"GET", "/zv-banks/crop/only-livestock.json", 200, "application/json", "{}"},
      {"GET", "/zv-banks/agri/only-livestock.json", 200, "application/json", "{}"},
      {"GET", "//zv-banks/crop/ten.bin", 200, "application/octet-stream", "0123456789"},
      {"GET", "/zv-banks/crop/%E6%97%A5%E6%9C%AC%E8%AA%9E/%E5%90%8D%E5%89%8D.json", 200,
       "application/json", "[1]"},
      {"GET", "/zv-banks/crop/%62undle.json", 200, "application/json", R"({"exam":"crop"})"},
      {"GET", "/zv-banks/crop/empty.txt", 200, "text/plain", ""},
      // Unknown banks, exams without packs, missing files.
      {"GET", "/zv-banks/cr%6Fp/bundle.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/%63rop/bundle.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/Crop/bundle.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/hotel/bundle.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/ssw1-agriculture-crop/bundle.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/missing.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks//bundle.json", 404, "text/plain", "not found"},
      // Path shapes and traversal forms.
      {"GET", "/zv-banks/crop/bundle.json/", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop//bundle.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/", 404, "text/plain", "not found"},
      {"GET", "/zv-banks", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/../crop/bundle.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/%2e%2e/crop/bundle.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/a%2Fb.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/a%5Cb.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/a\\b.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/bundle.json%00", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/%C3.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/%zz.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/.hidden", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/CON.json", 404, "text/plain", "not found"},
      {"GET", "/", 404, "text/plain", "not found"},
      {"GET", "", 404, "text/plain", "not found"},
      {"GET", "/index.html", 404, "text/plain", "not found"},
      {"GET", "/zv-assetsx/fonts/th/x.woff2", 404, "text/plain", "not found"},
      // Public assets: two shapes only.
      {"GET", "/zv-assets/fonts/th/x.woff2", 200, "font/woff2", "font bytes"},
      {"GET", "/zv-assets/official-pdfs/ssw1-agriculture-crop/zh/x.pdf", 200, "application/pdf",
       "%PDF-1.7 0123"},
      {"GET", "/zv-assets/fonts/th/missing.woff2", 404, "text/plain", "not found"},
      {"GET", "/zv-assets/fonts/th/empty.woff2", 404, "text/plain", "not found"},
      {"GET", "/zv-assets/fonts/th-TH/x.woff2", 404, "text/plain", "not found"},
      {"GET", "/zv-assets/fonts/th/x.ttf", 404, "text/plain", "not found"},
      {"GET", "/zv-assets/fonts/th/x.WOFF2", 404, "text/plain", "not found"},
      {"GET", "/zv-assets/official-pdfs/crop/zh/x.pdf", 404, "text/plain", "not found"},
      {"GET", "/zv-assets/official-pdfs/ssw1-agriculture-crop/zh/extra/x.pdf", 404, "text/plain",
       "not found"},
      {"GET", "/zv-assets/fonts/%2e%2e/th/x.woff2", 404, "text/plain", "not found"},
      // Locale files: by category id, beside a mounted exam pack of the same tier.
      {"GET", "/zv-banks/crop/i18n/en/overlay.json", 200, "application/json", OVERLAY},
      {"GET", "/zv-banks/crop/i18n/en/glossary.json", 200, "application/json", R"(["term"])"},
      {"GET", "/zv-banks/crop/i18n/en/overlay.json.gz", 200, "application/gzip", nullptr},
      {"GET", "/zv-banks/crop/i18n/en/companion-textbooks.json", 500, "text/plain", "not found"},
      {"GET", "/zv-banks/agri/i18n/en/overlay.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/livestock/i18n/en/overlay.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/i18n/fr/overlay.json", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/i18n/en", 404, "text/plain", "not found"},
      {"GET", "/zv-banks/crop/i18n/en/missing.json", 404, "text/plain", "not found"},
      // Textbook audio of a bank with no audio source: declined.
      {"GET", "/zv-banks/hotel/textbooks/audio/T01.mp3", 404, "text/plain", "not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    auto r = handle_bank_request(*registry, BankRequest{c.method, c.path, std::nullopt});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.content_type, c.content_type);
    if (c.body) EXPECT_EQ(r.body_bytes(), c.body);
    EXPECT_FALSE(r.content_range.has_value());
  }
}

// The same table for a 10-byte pack entry and a 10-byte file on disk.
TEST_F(BankRequestTest, ServesByteRanges) {
  // The file is added after SetUp has already set the asset directory, so this relies on files
  // being looked up per request and not listed once in advance.
  tmp.write("public-assets/fonts/th/ten.woff2", "0123456789");
  struct Case {
    const char* range;
    uint16_t status;
    const char* content_range;
    const char* body;
  };
  // A last position beyond the entry is clamped, so 5-100 on 10 bytes gives 5-9, and a suffix
  // longer than the entry gives all of it. A first position of 10 is already past the last index
  // 9, and -0 asks for no bytes, so both get 416. Of several ranges only the first is served.
  // Spaces are accepted around the whole value and after the equals sign, but not inside 1 -2. The
  // 20-digit number exceeds the 64-bit maximum of 18446744073709551615 and is refused instead of
  // clamped.
  const Case cases[] = {
      {"bytes=0-", 206, "bytes 0-9/10", "0123456789"},
      {"bytes=-4", 206, "bytes 6-9/10", "6789"},
      {"bytes=-20", 206, "bytes 0-9/10", "0123456789"},
      {"bytes=5-100", 206, "bytes 5-9/10", "56789"},
      {"bytes=0-0,5-6", 206, "bytes 0-0/10", "0"},
      {"bytes=+2-+3", 206, "bytes 2-3/10", "23"},
      {"  bytes= 3-4 ", 206, "bytes 3-4/10", "34"},
      {"bytes=9-9", 206, "bytes 9-9/10", "9"},
      {"bytes=10-", 416, "bytes */10", ""},
      {"bytes=-0", 416, "bytes */10", ""},
      {"bytes=5-4", 416, "bytes */10", ""},
      {"bytes=", 416, "bytes */10", ""},
      {"", 416, "bytes */10", ""},
      {"items=0-1", 416, "bytes */10", ""},
      {"Bytes=0-1", 416, "bytes */10", ""},
      {"bytes=a-b", 416, "bytes */10", ""},
      {"bytes=1 -2", 416, "bytes */10", ""},
      {"bytes=-+", 416, "bytes */10", ""},
      {"bytes=--1", 416, "bytes */10", ""},
      {"bytes=0-99999999999999999999", 416, "bytes */10", ""},
      {"bytes=3", 416, "bytes */10", ""},
  };
  for (const char* path : {"/zv-banks/crop/ten.bin", "/zv-assets/fonts/th/ten.woff2"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(path) + " [" + c.range + "]");
      auto r = get(path, c.range);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.body_bytes(), c.body);
      EXPECT_EQ(r.content_range.value_or("(none)"), c.content_range);
      if (c.status == 416) EXPECT_EQ(r.content_type, "text/plain");
    }
  }
}

TEST_F(BankRequestTest, RangesOnEmptyEntriesAndCompressedLocaleFiles) {
  // An empty pack entry is whole even when a range is asked for.
  auto empty = get("/zv-banks/crop/empty.txt", "bytes=0-1");
  // An empty entry has no byte that a range could name, so the range is dropped and the answer is
  // a plain 200 instead of 416.
  EXPECT_EQ(empty.status, 200);
  EXPECT_FALSE(empty.content_range);
  // Compressed locale files are never served by range, and say so plainly.
  auto overlay = get("/zv-banks/crop/i18n/en/overlay.json", "bytes=0-1");
  EXPECT_EQ(overlay.status, 416);
  EXPECT_EQ(overlay.body, "not found");
  EXPECT_FALSE(overlay.content_range);
  // Other locale files take ranges like pack files.
  auto glossary = get("/zv-banks/crop/i18n/en/glossary.json", "bytes=2-5");
  EXPECT_EQ(glossary.status, 206);
  // The file holds the 8 bytes ["term"], so positions 2 to 5 skip the bracket and the quote and
  // cover the four letters.
  EXPECT_EQ(glossary.body, "term");
  EXPECT_EQ(glossary.content_range, "bytes 2-5/8");
}

TEST_F(BankRequestTest, RangeHeaderIsTakenOnlyWhenItIsPlainText) {
  SchemeRequest request{"GET", "zorvik-bank://localhost/zv-banks/crop/ten.bin", "/zv-banks/crop/ten.bin",
                        {{"Accept", "*/*"}, {"RANGE", "bytes=1-2"}}};
  EXPECT_EQ(bank_request_from(request).range, "bytes=1-2");
  request.headers = {{"range", "bytes=1-2\t"}};
  EXPECT_EQ(bank_request_from(request).range, "bytes=1-2\t");
  request.headers = {{"Range", ""}};
  // An empty value stays present and is not treated as absent, so handling this request would give
  // 416 and not the whole file.
  EXPECT_EQ(bank_request_from(request).range, "");
  // A byte outside TAB and 0x20..0x7E: as if there were no Range header.
  request.headers = {{"Range", "bytes=1-2\x7f"}};
  EXPECT_FALSE(bank_request_from(request).range);
  // The literal is split because a hex escape takes every hex digit that follows, so \xa9 directly
  // before 1-2 would be read as \xa91.
  request.headers = {{"Range", "bytes=\xc3\xa9" "1-2"}};
  auto whole = handle_bank_request(*registry, bank_request_from(request));
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, "0123456789");
  request.path = "";
  EXPECT_EQ(bank_request_from(request).path, "/");
}

TEST_F(BankRequestTest, TierMismatchAndReplacedPacks) {
  // A remount with another tier hides the locale pack registered before it.
  auto lite = install_test_pack(tmp / "packs/crop-lite", {{"bundle.json", "lite"}},
                                pack_options("ssw1-agriculture-crop", {}, "lite"));
  mount_pack(*registry, lite);
  // The English pack still has tier "full" from SetUp while the mounted crop pack is now "lite",
  // and locale files need equal tiers.
  EXPECT_EQ(get("/zv-banks/crop/i18n/en/overlay.json").status, 404);
  EXPECT_EQ(get("/zv-banks/crop/bundle.json").body, "lite");
  // Files only the replaced pack had are gone with it.
  EXPECT_EQ(get("/zv-banks/crop/ten.bin").status, 404);
}

TEST_F(BankRequestTest, ReadFailuresAnswer500WithoutTheFailureText) {
  fs::remove(crop->chunks_dir / "00000.chk");
  auto r = get("/zv-banks/crop/bundle.json");
  // The livestock pack also holds a bundle.json and is searched for crop as well, yet a read
  // failure ends the search: falling through would give 200 with the other exam's data.
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.content_type, "text/plain");
  EXPECT_EQ(r.body, PACK_DATA_UNREADABLE);
  fs::remove(english->chunks_dir / "00000.chk");
  EXPECT_EQ(get("/zv-banks/crop/i18n/en/overlay.json").status, 500);
  EXPECT_EQ(get("/zv-banks/crop/i18n/en/overlay.json").body, "not found");
}

TEST_F(BankRequestTest, AChunkLongerThanItsLayoutAnswers500) {
  // bundle.json is the first 15 bytes, over chunks 0 and 1 of 8 bytes each.
  std::ofstream(crop->chunks_dir / "00001.chk", std::ios::app) << "tail";
  // Chunk 1 holds pack bytes 8 to 15, so bytes=10-12 needs only its offsets 2 to 4, which the
  // appended tail leaves intact. The 500 shows that the chunk's length is checked even when the
  // wanted bytes are all present.
  for (const auto& range : {std::optional<std::string>{}, std::optional<std::string>{"bytes=10-12"},
                            std::optional<std::string>{"bytes=8-"}}) {
    SCOPED_TRACE(range.value_or("whole file"));
    auto r = get("/zv-banks/crop/bundle.json", range);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, PACK_DATA_UNREADABLE);
  }
}

TEST_F(BankRequestTest, LinksInThePublicAssetDirectoryAreNeverFollowed) {
  fs::create_symlink(assets / "fonts/th/x.woff2", assets / "fonts/th/link.woff2");
  fs::create_directories(assets / "fonts/vi");
  // Here the file itself is regular and a directory on the way is the link. km is a supported
  // locale, so the name is not what causes the refusal.
  fs::create_directory_symlink(assets / "fonts/th", assets / "fonts/km");
  EXPECT_EQ(get("/zv-assets/fonts/th/link.woff2").status, 404);
  EXPECT_EQ(get("/zv-assets/fonts/km/x.woff2").status, 404);
  // A base that is itself a link.
  fs::create_directory_symlink(assets, tmp / "assets-link");
  set_public_assets_dir(*registry, tmp / "assets-link");
  EXPECT_EQ(get("/zv-assets/fonts/th/x.woff2").status, 404);
  // No directory set at all.
  auto bare = new_bank_registry();
  EXPECT_EQ(handle_bank_request(*bare, {"GET", "/zv-assets/fonts/th/x.woff2", {}}).status, 404);
}

TEST_F(BankRequestTest, LargeEntriesAreHandedOnAsChunkSlices) {
  const std::string big = patterned_bytes(SLICED_BODY_MIN_BYTES + 100000, 7);
  PackBuildOptions options = pack_options("ssw1-bus");
  options.chunk_size = 256 * 1024;
  mount_pack(*registry, install_test_pack(tmp / "packs/bus", {{"book.pdf", big}}, options));
  auto whole = get("/zv-banks/unso-bus/book.pdf");
  EXPECT_EQ(whole.status, 200);
  EXPECT_TRUE(whole.body.empty());
  // At 262144 bytes a chunk, five slices mean an entry of more than 1048576 and at most 1310720
  // bytes. Changing SLICED_BODY_MIN_BYTES or the chunk size can change this count.
  EXPECT_EQ(whole.body_slices.size(), 5u);
  EXPECT_EQ(whole.body_bytes(), big);
  auto part = get("/zv-banks/unso-bus/book.pdf", "bytes=100-199");
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.body, big.substr(100, 100));
}

TEST(BankSchemeResponse, CarriesTheProtocolHeadersInOrder) {
  BankResponse whole;
  whole.content_type = "application/json";
  whole.body = "{}";
  auto out = bank_scheme_response(whole);
  const HeaderList want = {
      {"Content-Type", "application/json"},
      {"Access-Control-Allow-Origin", "*"},
      {"Access-Control-Allow-Methods", "GET, OPTIONS"},
      {"Access-Control-Allow-Headers", "Range, Content-Type, Accept"},
      {"Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges"},
      {"Accept-Ranges", "bytes"},
      {"Cache-Control", "private, max-age=3600"},
      {"Content-Length", "2"},
  };
  // Comparing the whole list fixes the order and rules out extra headers, so adding a header to
  // the response means updating want.
  EXPECT_EQ(out.headers, want);
  EXPECT_EQ(out.status, 200);
  EXPECT_EQ(out.body, "{}");

  BankResponse part = whole;
  part.status = 206;
  part.content_range = "bytes 0-1/10";
  auto ranged = bank_scheme_response(part);
  EXPECT_FALSE(header_of(ranged, "Cache-Control"));
  EXPECT_EQ(header_of(ranged, "Content-Range"), "bytes 0-1/10");
  EXPECT_EQ(ranged.headers.back().first, "Content-Length");

  for (uint16_t status : {204, 404, 405, 416, 500}) {
    auto refused = bank_scheme_response(not_found_body(status));
    EXPECT_FALSE(header_of(refused, "Cache-Control")) << status;
    // Without this header a browser hides a cross-origin response from the page, and the script
    // would see a network error in place of the status.
    EXPECT_TRUE(header_of(refused, "Access-Control-Allow-Origin")) << status;
  }
}

TEST_F(BankRequestTest, TheSchemePathIsTakenAsWrittenInTheAddress) {
  struct Case {
    const char* uri;
    const char* path;
    int status;
  };
  // The path runs from the host to the first ? or #. An address without one becomes /, even when
  // its query contains something that looks like a path. %63rop stays encoded and so names no
  // bank, while %62undle.json is decoded later, during the file lookup.
  const Case cases[] = {
      {"zorvik-bank://localhost/zv-banks/crop/bundle.json?v=1#top", "/zv-banks/crop/bundle.json", 200},
      // Escapes of unreserved characters are not undone on the way in.
      {"zorvik-bank://localhost/zv-banks/%63rop/bundle.json", "/zv-banks/%63rop/bundle.json", 404},
      {"zorvik-bank://localhost/zv-banks/crop/%62undle.json", "/zv-banks/crop/%62undle.json", 200},
      {"zorvik-bank://localhost", "/", 404},
      {"zorvik-bank://localhost?x=/zv-banks/crop/bundle.json", "/", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    SchemeRequest request;
    request.method = "GET";
    request.uri = c.uri;
    request.path = path_as_written(c.uri);
    EXPECT_EQ(request.path, c.path);
    // The function takes a plain pointer, so the fixture's shared_ptr has to stay alive through
    // the call; a null pointer is the case answered with 503.
    EXPECT_EQ(answer_bank_scheme(registry.get(), request).status, c.status);
  }
}

TEST(BankSchemeResponse, AnswersUnavailableBeforeTheRegistryExists) {
  auto r = answer_bank_scheme(nullptr, SchemeRequest{"GET", "", "/zv-banks/crop/bundle.json", {}});
  EXPECT_EQ(r.status, 503);
  EXPECT_TRUE(header_of(r, "Access-Control-Allow-Origin"));
}

TEST(ContentType, ByNameWithFixedRowsFirst) {
  struct Case {
    const char* name;
    const char* want;
  };
  // The extension is compared without case and taken from the last path segment, so dir.png/file
  // has none. Only the last one counts, which makes o.json.gz gzip and not JSON, and a name that
  // starts with its only dot, such as .png, has no extension.
  const Case cases[] = {
      {"a.M4A", "audio/mp4"},       {"x/y.mp3", "audio/mpeg"},       {"a.wav", "audio/wav"},
      {"a.ogg", "audio/ogg"},       {"b.JSON", "application/json"},  {"c.pdf", "application/pdf"},
      {"f.woff2", "font/woff2"},    {"p.PNG", "image/png"},          {"p.jpeg", "image/jpeg"},
      {"p.svg", "image/svg+xml"},   {"v.mp4", "video/mp4"},          {"t.txt", "text/plain"},
      {"o.json.gz", "application/gzip"}, {"noext", "application/octet-stream"},
      {"a.unknownext", "application/octet-stream"}, {".png", "application/octet-stream"},
      {"dir.png/file", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for_name(c.name), c.want) << c.name;
  EXPECT_EQ(or_octet_stream(std::nullopt), "application/octet-stream");
}

TEST(GunzipEntry, DecompressesWithinItsLimit) {
  EXPECT_EQ(*gunzip_entry(gzip_bytes("hello")), "hello");
  // gunzip_entry takes the result of a read, so a failed read passes through with its error text
  // unchanged and callers need no check in between.
  EXPECT_EQ(gunzip_entry(Result<std::string>(fail("read chunk failed: x"))).error(), "read chunk failed: x");
  const std::string zeros(4096, '\0');
  EXPECT_EQ(gunzip_entry(gzip_bytes(zeros), 4096).value(), zeros);
  // The limit counts decompressed bytes and is inclusive: 4096 zeros pass at 4096 and fail at
  // 4095, although their compressed form is far smaller than either.
  EXPECT_EQ(gunzip_entry(gzip_bytes(zeros), 4095).error(), LOCALE_JSON_TOO_LARGE);
  std::string cut = gzip_bytes("hello world, hello world");
  // A gzip stream ends in 8 bytes of checksum and length. Cutting 6 leaves the compressed data
  // complete, so this passes only if the trailer is required too.
  cut.resize(cut.size() - 6);
  EXPECT_FALSE(gunzip_entry(cut).ok());
  EXPECT_FALSE(gunzip_entry(std::string("plain text")).ok());
  EXPECT_FALSE(gunzip_entry(std::string()).ok());
}
