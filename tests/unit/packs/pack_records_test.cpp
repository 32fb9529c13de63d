/*
 * Follows pack metadata from its sealed text to an opened pack. The first tests pin chunk file
 * names, the exact serialized form and the parser's refusals. The load_pack_dir tests write chunks
 * and meta.seal into a temporary directory, often damage something, and then open it with an
 * expected exam id and locale. Opening depends on readable metadata, a matching identity and the
 * presence of the listed chunk files.
 */
#include "packs/pack_records.h"

#include <gtest/gtest.h>

#include "base/atomic_write.h"
#include "temp_dir.h"

namespace {

const std::string SHA_A(64, 'a');
const std::string SHA_B(64, 'b');

// A consistent layout of 10 bytes: chunks of 4 + 4 + 2, and files of 6 + 4 laid end to end.
// bundle.json covers offsets 0 to 5, so it runs from chunk 0 into chunk 1. The last chunk is
// shorter than chunk_size, as the remainder of 10 divided by 4.
SealedPackMeta sample_meta() {
  SealedPackMeta meta;
  meta.exam_id = "ssw1-bus";
  meta.tier = "full";
  meta.version = "2024.06.01";
  meta.total_bytes = 10;
  meta.chunk_size = 4;
  meta.chunks = {{0, "packs/bus/00000.chk", SHA_A, 4},
                 {1, "packs/bus/00001.chk", SHA_A, 4},
                 {2, "packs/bus/00002.chk", SHA_A, 2}};
  meta.files = {{"bundle.json", 0, 6, SHA_B}, {"audio/a.mp3", 6, 4, SHA_B}};
  return meta;
}

// Writes a pack directory the way the installer does: chunks first, then
// meta.seal through the store's own serializer.
void write_pack_dir(const std::filesystem::path& dir, const SealedPackMeta& meta) {
  for (const auto& chunk : meta.chunks) {
    write_test_file(dir / "chunks" / chunk_file_name(chunk.index), std::string(chunk.bytes, 'c'));
  }
  // ASSERT needs a function that returns void, and on failure it leaves only this helper; the
  // calling test carries on.
  ASSERT_TRUE(atomic_write(dir / "meta.seal", serialize_sealed_pack_meta(meta)).ok());
}

}  // namespace

TEST(PackRecords, ChunkFileNamesArePaddedToFiveDigits) {
  EXPECT_EQ(chunk_file_name(0), "00000.chk");
  EXPECT_EQ(chunk_file_name(7), "00007.chk");
  EXPECT_EQ(chunk_file_name(99999), "99999.chk");
  // Five digits is a minimum width, not a limit: longer indices are written whole, up to the
  // largest 32-bit value below.
  EXPECT_EQ(chunk_file_name(123456), "123456.chk");
  EXPECT_EQ(chunk_file_name(4294967295u), "4294967295.chk");
}

TEST(PackRecords, SerializesCompactWithKeysInFieldOrder) {
  SealedPackMeta meta;
  meta.exam_id = "jft-basic";
  meta.tier = "full";
  meta.version = "v1";
  meta.total_bytes = 3;
  meta.chunk_size = 8;
  meta.chunks = {{0, "k/0", "ab", 3}};
  meta.files = {{"bundle.json", 0, 3, "cd"}};
  // The comparison is on exact text, so adding, moving or reformatting a field fails here. An
  // absent locale is written as null and not left out.
  EXPECT_EQ(serialize_sealed_pack_meta(meta),
            R"({"locale":null,"exam_id":"jft-basic","tier":"full","version":"v1",)"
            R"("total_bytes":3,"chunk_size":8,"chunks":[{"index":0,"r2_key":"k/0",)"
            R"("sha256":"ab","bytes":3}],"files":[{"path":"bundle.json","offset":0,)"
            R"("length":3,"sha256":"cd"}]})");
  meta.locale = "zh-TW";
  // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
  EXPECT_EQ(serialize_sealed_pack_meta(meta).rfind(R"({"locale":"zh-TW","exam_id")", 0), 0u);
}

TEST(PackRecords, ParseRoundTripsAndIgnoresUnknownKeys) {
  auto meta = sample_meta();
  auto back = parse_sealed_pack_meta(serialize_sealed_pack_meta(meta));
  ASSERT_TRUE(back.ok()) << back.error();
  // Comparing the serialized texts covers every field the serializer writes without comparing the
  // structs member by member.
  EXPECT_EQ(serialize_sealed_pack_meta(*back), serialize_sealed_pack_meta(meta));

  // Unknown keys are tolerated both at the top level and inside a chunk, whatever their type. The
  // locale key is missing here and reads as no locale.
  auto extra = parse_sealed_pack_meta(
      R"({"exam_id":"e","tier":"full","version":"1","total_bytes":0,"chunk_size":0,)"
      R"("chunks":[{"index":0,"r2_key":"k","sha256":"s","bytes":0,"note":{"x":1}}],)"
      R"("files":[],"signed_by":"someone"})");
  ASSERT_TRUE(extra.ok()) << extra.error();
  EXPECT_FALSE(extra->locale.has_value());
  EXPECT_EQ(extra->chunks.size(), 1u);
}

TEST(PackRecords, ParseRefusesMalformedMetadata) {
  // Left open after chunk_size so that each case can add its own chunks, files and closing brace.
  const std::string head =
      R"({"exam_id":"e","tier":"full","version":"1","total_bytes":0,"chunk_size":0,)";
  struct Case {
    const char* name;
    std::string text;
    const char* want;
  };
  // The first case to read closely is the index 4294967296, which is 2^32 and so one more than 32
  // bits hold. The case with only a wrong-typed locale also lacks the required keys, yet the
  // locale error is the one expected, so the order of the parser's checks matters.
  const Case cases[] = {
      {"duplicate top-level key", head + R"("chunks":[],"files":[],"tier":"full"})",
       "duplicate key \"tier\""},
      {"duplicate key inside a chunk",
       head + R"("chunks":[{"index":0,"index":1,"r2_key":"k","sha256":"s","bytes":0}],"files":[]})",
       "duplicate key \"index\" at chunks[0]"},
      {"missing required key", R"({"exam_id":"e","tier":"full"})", "missing key `version`"},
      {"wrong type", head + R"("chunks":{},"files":[]})", "`chunks` must be an array"},
      {"negative size", head + R"("chunks":[{"index":0,"r2_key":"k","sha256":"s","bytes":-4}],"files":[]})",
       "`bytes` at chunks[0] must be an unsigned integer"},
      {"index beyond 32 bits",
       head + R"("chunks":[{"index":4294967296,"r2_key":"k","sha256":"s","bytes":0}],"files":[]})",
       "`index` at chunks[0] must fit 32 bits"},
      {"file entry not an object", head + R"("chunks":[],"files":["bundle.json"]})",
       "files[0] must be an object"},
      {"locale of the wrong type", R"({"locale":5})", "`locale` must be a string or null"},
      {"trailing text", head + R"("chunks":[],"files":[]} trailing)", "expected end of input"},
      {"not an object", "[]", "must be an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_sealed_pack_meta(c.text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find(c.want), std::string::npos) << parsed.error();
  }
}

TEST(LoadPackDir, OpensAnExamPackWithItsSharedIndex) {
  TempDir root;
  const auto dir = root / "packs/ssw1-bus/2024.06.01";
  write_pack_dir(dir, sample_meta());
  auto pack = load_pack_dir(dir, "ssw1-bus", std::nullopt);
  ASSERT_TRUE(pack.ok()) << pack.error();
  // The first star unwraps the result, the second follows the pointer to the mounted pack that it
  // holds.
  const MountedPack& p = **pack;
  EXPECT_EQ(p.exam_id, "ssw1-bus");
  EXPECT_EQ(p.tier, "full");
  EXPECT_EQ(p.version, "2024.06.01");
  EXPECT_EQ(p.chunks_dir, dir / "chunks");
  EXPECT_FALSE(p.locale.has_value());
  EXPECT_EQ(p.chunk_size, 4u);
  EXPECT_EQ(p.total_bytes, 10u);
  ASSERT_EQ(p.files->size(), 2u);
  // The index is keyed by path and keeps the offset within the whole pack: a.mp3 starts at 6,
  // right after bundle.json.
  EXPECT_EQ(p.files->at("audio/a.mp3").offset, 6u);
}

TEST(LoadPackDir, RefusesWhatIsNotTheExpectedCompletePack) {
  struct Case {
    const char* name;
    // Runs once the intact pack is on disk. It gets the metadata too, so a case can alter it and
    // write meta.seal again; changing the struct alone has no effect on the load.
    void (*damage)(const std::filesystem::path& dir, SealedPackMeta& meta);
    const char* expect_exam;
    std::optional<std::string> expect_locale;
    std::string want;  // empty: opens
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
  // Cases with an empty body leave the pack intact and vary only what the caller expects.
  const Case cases[] = {
      {"locale null opens as an exam pack", [](auto&, auto&) {}, "ssw1-bus", std::nullopt, ""},
      {"locale key absent opens as an exam pack",
       [](const std::filesystem::path& dir, SealedPackMeta& meta) {
         auto text = serialize_sealed_pack_meta(meta);
         // Cuts the locale key out of the text. This relies on the serializer writing locale
         // first, as pinned by the field order test above.
         text.replace(0, std::string(R"({"locale":null,)").size(), "{");
         write_test_file(dir / "meta.seal", text);
       },
       "ssw1-bus", std::nullopt, ""},
      {"a locale on the pack only",
       [](const std::filesystem::path& dir, SealedPackMeta& meta) {
         // Identity is checked in both directions: a locale on the pack that the caller did not
         // ask for is refused just like a missing one.
         meta.locale = "vi";
         write_test_file(dir / "meta.seal", serialize_sealed_pack_meta(meta));
       },
       "ssw1-bus", std::nullopt, "Cached pack identity mismatch"},
      {"a locale expected but absent", [](auto&, auto&) {}, "ssw1-bus", "vi",
       "Cached pack identity mismatch"},
      {"another exam's metadata", [](auto&, auto&) {}, "ssw1-taxi", std::nullopt,
       "Cached pack identity mismatch"},
      {"exam id compared byte for byte", [](auto&, auto&) {}, "SSW1-bus", std::nullopt,
       "Cached pack identity mismatch"},
      {"deleted chunk named in plain decimal",
       [](const std::filesystem::path& dir, SealedPackMeta&) {
         // The file name is padded, but the error prints the index as a plain 2.
         std::filesystem::remove(dir / "chunks/00002.chk");
       },
       "ssw1-bus", std::nullopt, "missing chunk 2"},
      {"empty chunk file still opens",
       [](const std::filesystem::path& dir, SealedPackMeta&) {
         // Opening asks only that the chunk file exists. An empty file in place of 4 bytes passes,
         // so content has to be verified elsewhere.
         write_test_file(dir / "chunks/00001.chk", "");
       },
       "ssw1-bus", std::nullopt, ""},
      {"no metadata file",
       [](const std::filesystem::path& dir, SealedPackMeta&) {
         std::filesystem::remove(dir / "meta.seal");
       },
       "ssw1-bus", std::nullopt, "read meta.seal: No such file or directory"},
      {"damaged metadata",
       [](const std::filesystem::path& dir, SealedPackMeta&) {
         write_test_file(dir / "meta.seal", "{\"exam_id\":");
       },
       "ssw1-bus", std::nullopt, "parse meta.seal: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    const auto dir = root / "pack";
    auto meta = sample_meta();
    // Each case gets a fresh directory, so damage from one can't reach the next.
    write_pack_dir(dir, meta);
    c.damage(dir, meta);
    auto pack = load_pack_dir(dir, c.expect_exam, c.expect_locale);
    if (c.want.empty()) {
      EXPECT_TRUE(pack.ok()) << pack.error();
    } else {
      ASSERT_FALSE(pack.ok());
      // Only the start of the message is compared, which leaves the parser's detail after "parse
      // meta.seal: " free to change.
      EXPECT_EQ(pack.error().substr(0, c.want.size()), c.want) << pack.error();
    }
  }
}

TEST(LoadPackDir, LaterEntryOfARepeatedPathIsServed) {
  TempDir root;
  auto meta = sample_meta();
  // Repeats a path that already has offset 0 and hash SHA_B, so the offset 2 and hash SHA_A below
  // can come only from this entry.
  meta.files.push_back({"bundle.json", 2, 3, SHA_A});
  write_pack_dir(root / "p", meta);
  auto pack = load_pack_dir(root / "p", "ssw1-bus", std::nullopt);
  ASSERT_TRUE(pack.ok()) << pack.error();
  EXPECT_EQ((*pack)->files->at("bundle.json").offset, 2u);
  EXPECT_EQ((*pack)->files->at("bundle.json").sha256, SHA_A);
}

TEST(LoadPackDir, OpensALocalePackOfTheSameLocale) {
  TempDir root;
  auto meta = sample_meta();
  meta.locale = "zh-TW";
  write_pack_dir(root / "p", meta);
  EXPECT_TRUE(load_pack_dir(root / "p", "ssw1-bus", std::string("zh-TW")).ok());
  // The locale must match in full: "zh" does not open a "zh-TW" pack.
  EXPECT_FALSE(load_pack_dir(root / "p", "ssw1-bus", std::string("zh")).ok());
}
