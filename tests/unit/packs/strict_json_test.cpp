#include "base/strict_json.h"

#include <gtest/gtest.h>

TEST(StrictJson, RefusesDuplicatesTrailingTextAndMalformedInput) {
  struct Case {
    const char* name;
    const char* text;
    bool top_level_duplicates_allowed;
    const char* want_error;  // nullptr: accepted
  };
  const Case cases[] = {
      {"plain object", R"({"a":1,"b":[1,2]})", false, nullptr},
      {"white space after the value", "{\"a\":1}\n\t ", false, nullptr},
      {"top-level duplicate", R"({"a":1,"a":2})", false,
       "duplicate key \"a\" in the top-level object"},
      {"nested duplicate names its place", R"({"chunks":[{"index":0},{"index":1,"index":2}]})",
       false, "duplicate key \"index\" at chunks[1]"},
      {"deeper path", R"({"x":{"y":[[],{"k":1,"k":1}]}})", false, "duplicate key \"k\" at x.y[1]"},
      {"same key in sibling objects is fine", R"([{"a":1},{"a":2},{"a":3}])", false, nullptr},
      {"same key at different depths is fine", R"({"a":{"a":{"a":1}}})", false, nullptr},
      {"top-level duplicate allowed when asked", R"({"e":{"v":1},"e":{"v":2}})", true, nullptr},
      {"but not one level down", R"({"e":{"v":1,"v":2}})", true, "duplicate key \"v\" at e"},
      {"trailing text", R"({"a":1} x)", false, "expected end of input"},
      {"second value", R"({"a":1}{"b":2})", false, "expected end of input"},
      {"truncated", R"({"a":)", false, "unexpected end of input"},
      {"empty text", "", false, "unexpected end of input"},
      {"comments are not JSON", "{/*c*/\"a\":1}", false, "parse error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StrictJsonOptions options =
        c.top_level_duplicates_allowed ? duplicates_allowed_at_top_level() : StrictJsonOptions{};
    auto plain = parse_strict_json(c.text, options);
    auto ordered = parse_strict_ordered_json(c.text, options);
    if (!c.want_error) {
      EXPECT_TRUE(plain.ok()) << plain.error();
      EXPECT_TRUE(ordered.ok()) << ordered.error();
    } else {
      ASSERT_FALSE(plain.ok());
      EXPECT_NE(plain.error().find(c.want_error), std::string::npos) << plain.error();
      EXPECT_EQ(plain.error().find("[json.exception"), std::string::npos) << plain.error();
      ASSERT_FALSE(ordered.ok());
      EXPECT_EQ(ordered.error(), plain.error());
    }
  }
}

TEST(StrictJson, TopLevelDuplicateKeepsTheLaterEntry) {
  auto parsed = parse_strict_json(R"({"e":{"v":1},"e":{"v":2}})", duplicates_allowed_at_top_level());
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ((*parsed)["e"]["v"], 2);
}

TEST(StrictJson, FieldReadersCheckTypesAndRanges) {
  auto doc = parse_strict_json(R"({
    "s": "text", "n": null, "u": 18446744073709551615, "neg": -1, "frac": 1.5,
    "big": 18446744073709551616, "u32max": 4294967295, "u32over": 4294967296,
    "arr": [1], "obj": {}, "b": true, "list": ["a", 2]
  })");
  ASSERT_TRUE(doc.ok()) << doc.error();
  const auto& o = *doc;

  EXPECT_EQ(json_string(o, "s").value(), "text");
  EXPECT_EQ(json_u64(o, "u").value(), UINT64_MAX);
  EXPECT_EQ(json_u32(o, "u32max").value(), UINT32_MAX);
  EXPECT_TRUE(json_bool(o, "b").value());
  EXPECT_FALSE(json_optional_string(o, "n").value().has_value());
  EXPECT_FALSE(json_optional_string(o, "absent").value().has_value());
  EXPECT_EQ(json_optional_array(o, "absent").value(), nullptr);
  EXPECT_NE(json_optional_object(o, "obj").value(), nullptr);

  const std::pair<std::string, std::string> failures[] = {
      {json_string(o, "absent", "chunks[0]").error(), "missing key `absent` at chunks[0]"},
      {json_string(o, "u").error(), "`u` must be a string, found an integer"},
      {json_u64(o, "neg").error(), "`neg` must be an unsigned integer, found a negative integer"},
      {json_u64(o, "frac").error(), "`frac` must be an unsigned integer, found a fractional number"},
      {json_u64(o, "big").error(), "`big` must be an unsigned integer, found a fractional number"},
      {json_u64(o, "s").error(), "`s` must be an unsigned integer, found a string"},
      {json_u32(o, "u32over").error(), "`u32over` must fit 32 bits, found 4294967296"},
      {json_bool(o, "n").error(), "`n` must be a boolean, found null"},
      {json_array(o, "obj").error(), "`obj` must be an array, found an object"},
      {json_optional_string(o, "arr").error(), "`arr` must be a string or null, found an array"},
      {json_optional_object(o, "arr").error(), "`arr` must be an object or null, found an array"},
      {json_string_list(o["list"], "list").error(), "list[1] must be a string, found an integer"},
  };
  for (const auto& [got, want] : failures) EXPECT_EQ(got, want);
}
