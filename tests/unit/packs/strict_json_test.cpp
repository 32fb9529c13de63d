/*
 * Pins down which texts the strict parser accepts, what the field readers return, and how each
 * refusal is worded. A text goes through parse_strict_json first, and the readers then pick typed
 * values out of the parsed object. Failures come back as results holding a message, so the tests
 * compare strings instead of catching exceptions. Rewording an error therefore means changing the
 * tables here as well.
 */
#include "base/strict_json.h"

#include <gtest/gtest.h>

TEST(StrictJson, RefusesDuplicatesTrailingTextAndMalformedInput) {
  struct Case {
    const char* name;
    const char* text;
    bool top_level_duplicates_allowed;
    // Matched as a substring, so a case can give just the part of the message that matters.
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
    if (!c.want_error) {
      EXPECT_TRUE(plain.ok()) << plain.error();
    } else {
      ASSERT_FALSE(plain.ok());
      EXPECT_NE(plain.error().find(c.want_error), std::string::npos) << plain.error();
      // The JSON library begins its exception texts with this prefix; finding it would mean a raw
      // library message reached the caller.
      EXPECT_EQ(plain.error().find("[json.exception"), std::string::npos) << plain.error();
    }
  }
}

TEST(StrictJson, TopLevelDuplicateKeepsTheLaterEntry) {
  auto parsed = parse_strict_json(R"({"e":{"v":1},"e":{"v":2}})", duplicates_allowed_at_top_level());
  ASSERT_TRUE(parsed.ok());
  // The second entry replaces the first whole, so v is 2 and the earlier 1 is gone.
  EXPECT_EQ((*parsed)["e"]["v"], 2);
}

TEST(StrictJson, FieldReadersCheckTypesAndRanges) {
  // The numbers sit on the edges of their types: u is 2^64 - 1 and u32max is 2^32 - 1, the largest
  // values that fit, while big and u32over are one more. An integer too large for 64 bits is
  // parsed as floating point, which is why big is reported below as a fractional number.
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
  // A null value and a missing key read alike: success with no value, not an error.
  EXPECT_FALSE(json_optional_string(o, "n").value().has_value());
  EXPECT_FALSE(json_optional_string(o, "absent").value().has_value());
  // For arrays and objects the optional readers hand back a pointer, and null stands for a missing
  // key.
  EXPECT_EQ(json_optional_array(o, "absent").value(), nullptr);
  EXPECT_NE(json_optional_object(o, "obj").value(), nullptr);

  // Each pair holds the message received and the message wanted. The optional third argument of a
  // reader names the place, which is added after "at". The list reader takes the array itself, so
  // its messages use the given name plus an index: "a" passes at 0 and the number 2 fails at 1.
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
  // Compared whole, unlike the parser messages in the first test.
  for (const auto& [got, want] : failures) EXPECT_EQ(got, want);
}

TEST(StrictJson, RefusesNestingPastTheDepthLimit) {
  // Puts all the openers before all the closers, so nested('[', ']', 2) gives [[]], which is two
  // levels deep.
  const auto nested = [](char open, char close, size_t depth) {
    return std::string(depth, open) + std::string(depth, close);
  };
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"arrays at the limit", nested('[', ']', JSON_MAX_DEPTH), true},
      {"arrays one past the limit", nested('[', ']', JSON_MAX_DEPTH + 1), false},
      // Megabytes of openers are refused at the 65th, whatever follows.
      {"four MiB of open arrays", std::string(size_t{4} << 20, '['), false},
      {"objects past the limit", [] {
         std::string text;
         // The <= makes JSON_MAX_DEPTH + 1 objects, one past the limit, matched by the same number
         // of closing braces. The text is well formed, so depth is the sole reason to refuse it.
         for (size_t i = 0; i <= JSON_MAX_DEPTH; ++i) text += "{\"k\":";
         text += "1";
         text += std::string(JSON_MAX_DEPTH + 1, '}');
         return text;
       }(),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_strict_json(c.text);
    if (c.accepted) {
      EXPECT_TRUE(parsed.ok()) << parsed.error();
    } else {
      ASSERT_FALSE(parsed.ok());
      // Arrays and objects, closed or not, get this same text; the unclosed openers must not be
      // reported as truncated input.
      EXPECT_EQ(parsed.error(), JSON_TOO_DEEP_TEXT);
    }
  }
}

TEST(StrictJson, ParsesWideFourMebibyteDocuments) {
  const size_t size = size_t{4} << 20;
  // One object with a quarter of a million keys, and one array of two
  // million numbers: the shapes whose per-value cost must stay constant.
  std::string object = "{";
  // Size is checked before each entry, so the text ends slightly past 4 MiB. It begins
  // {"k0":[0],"k1":[1], and entry i holds its own number, which lets one lookup below check that
  // keys and values still match.
  for (size_t i = 0; object.size() < size; ++i) {
    if (i) object += ',';
    object += "\"k" + std::to_string(i) + "\":[" + std::to_string(i) + "]";
  }
  object += '}';
  std::string array = "[0";
  // Starts at 1 for the 0 already in the text; each ",0" then adds two bytes and one element.
  size_t numbers = 1;
  for (; array.size() < size; ++numbers) array += ",0";
  array += ']';

  auto wide_object = parse_strict_json(object);
  ASSERT_TRUE(wide_object.ok()) << wide_object.error();
  EXPECT_EQ((*wide_object)["k1000"][0], 1000);
  // Parsed with the other option set, so the wide inputs cover both modes.
  auto wide_array = parse_strict_json(array, duplicates_allowed_at_top_level());
  ASSERT_TRUE(wide_array.ok()) << wide_array.error();
  EXPECT_EQ(wide_array->size(), numbers);

  // A duplicate deep in a wide document is still named by its place.
  auto duplicate = parse_strict_json(R"({"a":[0,0,{"b":[{}, {"c":1,"c":2}]}]})");
  ASSERT_FALSE(duplicate.ok());
  // The path counts from zero: a[2] is the object after the two zeros, and b[1] is the one after
  // the empty object.
  EXPECT_EQ(duplicate.error(), "duplicate key \"c\" at a[2].b[1]");
}
