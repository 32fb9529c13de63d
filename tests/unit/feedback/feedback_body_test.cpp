/*
 * Checks the feedback form from JSON input to the multipart body, and from the server's answer
 * back to a result. Input is read strictly, attachments are decoded and checked in list order, and
 * header texts are cleaned before they enter the body. Building can end in three ways: an error
 * for bad base64, a local refusal shaped like a server answer, or the finished bytes. The tests
 * call these functions directly, without a network.
 */
#include <gtest/gtest.h>

#include <string>

#include "feedback/feedback.h"
#include "feedback/strict_base64.h"

namespace {

// A fixed boundary makes the body reproducible. It has the shape of a generated one: an
// 18-character prefix and 32 hex digits.
const std::string BOUNDARY = "----ZorvikBoundary0123456789abcdef0123456789abcdef";

// A valid form without attachments. The message holds a line break and quotes because field values
// must pass into the body unescaped, unlike file names, which are cleaned.
FeedbackSubmitInput sample_input() {
  FeedbackSubmitInput input;
  input.name = "李 明";
  input.email = "li@example.com";
  input.topic = "bug";
  input.message = "line one\r\nline two \"quoted\"";
  input.locale = "zh";
  return input;
}

TEST(FeedbackBody, MatchesTheWireFormatByteForByte) {
  FeedbackSubmitInput input = sample_input();
  // The quotes must vanish from the file name, and the white space around the base64 is trimmed
  // before strict decoding.
  input.attachments.push_back({"shot \"1\".png", "image/png", " iVBORw0KGgo=\r\n"});
  // Both fallbacks at once: a blank name becomes "attachment" and an empty type becomes
  // application/octet-stream. The data is a single zero byte.
  input.attachments.push_back({"   ", "", "AA=="});
  const auto body = build_feedback_body(input, BOUNDARY);
  ASSERT_TRUE(body.ok()) << body.error();
  // An ok result is not yet a body to send, since a local refusal is also returned as ok.
  ASSERT_FALSE(body->refusal);

  // The zero byte is added as a std::string of length 1, because a plain literal would be cut off
  // at it.
  const std::string golden =
      "--" + BOUNDARY + "\r\n"
      "Content-Disposition: form-data; name=\"name\"\r\n\r\n"
      "李 明\r\n"
      "--" + BOUNDARY + "\r\n"
      "Content-Disposition: form-data; name=\"email\"\r\n\r\n"
      "li@example.com\r\n"
      "--" + BOUNDARY + "\r\n"
      "Content-Disposition: form-data; name=\"topic\"\r\n\r\n"
      "bug\r\n"
      "--" + BOUNDARY + "\r\n"
      "Content-Disposition: form-data; name=\"message\"\r\n\r\n"
      "line one\r\nline two \"quoted\"\r\n"
      "--" + BOUNDARY + "\r\n"
      "Content-Disposition: form-data; name=\"locale\"\r\n\r\n"
      "zh\r\n"
      "--" + BOUNDARY + "\r\n"
      "Content-Disposition: form-data; name=\"attachments\"; filename=\"shot 1.png\"\r\n"
      "Content-Type: image/png\r\n\r\n"
      "\x89PNG\r\n\x1A\n\r\n"  // the decoded bytes, then the part's line break
      "--" + BOUNDARY + "\r\n"
      "Content-Disposition: form-data; name=\"attachments\"; filename=\"attachment\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n" +
      std::string(1, '\0') + "\r\n"
      "--" + BOUNDARY + "--\r\n";
  EXPECT_EQ(body->bytes, golden);
}

TEST(FeedbackBody, BoundaryIsPrefixAndThirtyTwoLowercaseHexDigits) {
  const std::string a = make_feedback_boundary();
  const std::string b = make_feedback_boundary();
  // 18 characters of prefix plus 32 hex digits.
  ASSERT_EQ(a.size(), 50u);
  EXPECT_TRUE(a.starts_with("----ZorvikBoundary"));
  EXPECT_EQ(a.substr(18).find_first_not_of("0123456789abcdef"), std::string::npos);
  // Without hyphens, the UUID's first two groups of 8 and 4 digits come before the version digit,
  // which puts it at index 30 of the boundary.
  EXPECT_EQ(a[18 + 12], '4');  // UUID version nibble
  EXPECT_NE(a, b);
}

TEST(StrictBase64, DecodesOnlyCanonicalPaddedStandardBase64) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> want;
  };
  // Empty text is valid and gives an empty string, which differs from nullopt. Leftover bits must
  // be zero: in "QQ==" the second Q is 010000, whose first two bits complete the byte 0x41 and
  // whose last four are 0000. R is 010001, so "QR==" leaves 0001 and is refused, although a
  // lenient decoder would also give "A".
  const Case cases[] = {
      {"empty", "", std::string()},
      {"one byte", "QQ==", std::string("A")},
      {"two bytes", "QUI=", std::string("AB")},
      {"three bytes", "QUJD", std::string("ABC")},
      {"plus and slash", "+/+/", std::string("\xFB\xFF\xBF")},
      {"missing padding", "QQ", std::nullopt},
      {"one pad missing", "QQ=", std::nullopt},
      {"extra padding", "QUJD====", std::nullopt},
      {"padding in the middle", "QQ==QUJD", std::nullopt},
      {"pad in third place only", "QU=D", std::nullopt},
      {"line break inside", "QUJD\nQUJD", std::nullopt},
      {"space inside", "QUJ D", std::nullopt},
      {"url-safe alphabet", "-_-_", std::nullopt},
      {"leftover bits in xx==", "QR==", std::nullopt},
      {"leftover bits in xxx=", "QUJ=", std::nullopt},
      {"lone padding group", "====", std::nullopt},
      {"non-ASCII", "QUJ\xC3\xA9", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_strict_base64(c.text), c.want);
  }
}

std::string base64_of_zeros(size_t bytes) {
  // The division comes first and drops the remainder, so this covers whole groups of three; the
  // lines below add the padded group. For 4 bytes the result is "AAAA" and then "AA==".
  std::string out(bytes / 3 * 4, 'A');  // three zero bytes are "AAAA"
  if (bytes % 3 == 1) out += "AA==";
  if (bytes % 3 == 2) out += "AAA=";
  return out;
}

TEST(FeedbackBody, AttachmentChecksInListOrder) {
  struct Case {
    const char* name;
    std::vector<FeedbackAttachmentInput> attachments;
    bool fails;                          // "INVALID_ATTACHMENT_ENCODING"
    std::optional<std::string> refusal;  // local refusal code
  };
  const FeedbackAttachmentInput invalid{"a.txt", "text/plain", "QQ"};
  const FeedbackAttachmentInput valid{"a.txt", "text/plain", "QQ=="};
  const FeedbackAttachmentInput at_limit{"big.bin", "", base64_of_zeros(716'800)};
  // 716,800 is 3 × 238,933 + 1 and 716,801 leaves a remainder of 2, so both texts are 955,736
  // characters long. Only the padding tells them apart, and the limit therefore has to be checked
  // on the decoded size.
  const FeedbackAttachmentInput over_limit{"big.bin", "", base64_of_zeros(716'801)};
  // The count is checked before anything is decoded, so four invalid attachments still give the
  // count refusal. After that the first faulty attachment decides, whether its fault is encoding
  // or size.
  const Case cases[] = {
      {"four attachments, even invalid ones", {invalid, invalid, invalid, invalid}, false,
       "TOO_MANY_ATTACHMENTS"},
      {"three attachments", {valid, valid, valid}, false, std::nullopt},
      {"white space around the data", {{"a", "b", "\r\n QQ==\t\n"}}, false, std::nullopt},
      {"missing padding", {invalid}, true, std::nullopt},
      {"line break in the middle", {{"a", "b", "QU\nJD"}}, true, std::nullopt},
      {"exactly the limit", {at_limit}, false, std::nullopt},
      {"one byte over the limit, later one invalid", {over_limit, invalid}, false,
       "ATTACHMENT_TOO_LARGE"},
      {"invalid first, too large second", {invalid, over_limit}, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FeedbackSubmitInput input = sample_input();
    input.attachments = c.attachments;
    const auto body = build_feedback_body(input, BOUNDARY);
    // Bad encoding is an error of the call itself, while too many or too large attachments come
    // back as a refusal inside an ok result.
    if (c.fails) {
      ASSERT_FALSE(body.ok());
      EXPECT_EQ(body.error(), "INVALID_ATTACHMENT_ENCODING");
      continue;
    }
    ASSERT_TRUE(body.ok()) << body.error();
    if (c.refusal) {
      ASSERT_TRUE(body->refusal);
      // Comparing the text also fixes the key order: ok, status, id, error.
      EXPECT_EQ(feedback_result_json(*body->refusal).dump(),
                R"({"ok":false,"status":400,"id":null,"error":")" + *c.refusal + "\"}");
      // A refused form must leave no partial body behind that could be sent.
      EXPECT_TRUE(body->bytes.empty());
    } else {
      EXPECT_FALSE(body->refusal);
      EXPECT_TRUE(body->bytes.ends_with("--" + BOUNDARY + "--\r\n"));
    }
  }
}

TEST(SanitizePartHeader, CleansTrimsCutsAndFallsBack) {
  // Each of these characters takes three bytes in UTF-8, so the cut has to count characters: 140
  // of them are 420 bytes. A cut at 140 bytes would fall inside the 47th character.
  std::string chinese_200;
  for (int i = 0; i < 200; ++i) chinese_200 += "题";
  std::string chinese_140;
  for (int i = 0; i < 140; ++i) chinese_140 += "题";
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  // The fallback applies to what is left after cleaning and trimming, so a name of spaces counts
  // as empty. Quotes and line breaks have to go because they would end the quoted name or the
  // header line.
  const Case cases[] = {
      {"quotes, backslashes, line breaks removed", "a\"b\\c\r\nd.png", "abcd.png"},
      {"only spaces", "   ", "attachment"},
      {"empty", "", "attachment"},
      {"ideographic spaces trimmed", "\xE3\x80\x80photo.jpg\xE3\x80\x80", "photo.jpg"},
      {"200 Chinese characters cut to 140", chinese_200, chinese_140},
      {"inner spaces kept", " my file.pdf ", "my file.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sanitize_part_header(c.text, "attachment"), c.want);
  }
  // The fallback is the caller's choice, as file names and content types need different ones.
  EXPECT_EQ(sanitize_part_header("", "application/octet-stream"), "application/octet-stream");
}

TEST(SiteOrigin, TakesOnlyHttpOriginsAndDropsTrailingSlashes) {
  struct Case {
    const char* name;
    std::optional<std::string> env;
    std::string want;
  };
  const std::string built_in(BUILT_IN_SITE_ORIGIN);
  // Unlike the API origin, an empty value selects the built-in origin here, as does a value
  // without an http or https scheme.
  const Case cases[] = {
      {"unset", std::nullopt, built_in},
      {"empty", std::string(), built_in},
      {"ftp", std::string("ftp://files.example"), built_in},
      {"bare host", std::string("example.com"), built_in},
      {"https with slashes", std::string("https://site.example//"), "https://site.example"},
      {"http loopback", std::string("http://127.0.0.1:8080"), "http://127.0.0.1:8080"},
      {"invalid UTF-8", std::string("https://\xFF.example"), built_in},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(site_origin_from(c.env), c.want);
  }
}

TEST(FeedbackAnswer, ReadsStatusOkIdAndError) {
  struct Case {
    const char* name;
    uint16_t status;
    std::string body;
    std::string want;
  };
  // The status decides first: 429 and 500 are never ok here. Within 2xx only the boolean false
  // turns the answer into a refusal, so "no", an array or plain text leaves it ok. An id or error
  // is taken only if it is a string; the number 12 becomes null.
  const Case cases[] = {
      {"200 ok false with error", 200, R"({"ok":false,"error":"SPAM"})",
       R"({"ok":false,"status":200,"id":null,"error":"SPAM"})"},
      {"201 not JSON", 201, "thanks!", R"({"ok":true,"status":201,"id":null,"error":null})"},
      {"200 with id", 200, R"({"ok":true,"id":"fb_1"})",
       R"({"ok":true,"status":200,"id":"fb_1","error":null})"},
      {"200 ok of another type", 200, R"({"ok":"no","id":7})",
       R"({"ok":true,"status":200,"id":null,"error":null})"},
      {"200 array body", 200, "[false]", R"({"ok":true,"status":200,"id":null,"error":null})"},
      {"429 with texts", 429, R"({"error":"RATE_LIMITED","id":"r1"})",
       R"({"ok":false,"status":429,"id":"r1","error":"RATE_LIMITED"})"},
      {"400 with numeric id", 400, R"({"ok":false,"id":12,"error":"BAD"})",
       R"({"ok":false,"status":400,"id":null,"error":"BAD"})"},
      {"500 empty", 500, "", R"({"ok":false,"status":500,"id":null,"error":null})"},
      {"later key wins", 200, R"({"ok":true,"ok":false})",
       R"({"ok":false,"status":200,"id":null,"error":null})"},
      // Nested far too deep to read: counts as no JSON, without exhausting the stack.
      {"nested 100,000 deep", 200, std::string(100000, '[') + std::string(100000, ']'),
       R"({"ok":true,"status":200,"id":null,"error":null})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(feedback_result_json(read_feedback_answer(c.status, c.body)).dump(), c.want);
  }
}

TEST(FeedbackInput, RefusesMissingAndMistypedKeys) {
  // Unknown keys are ignored at both levels, and empty attachment data is accepted at this stage.
  const auto good = nlohmann::json::parse(R"({"name":"n","email":"e","topic":"t","message":"m",
      "locale":"zh","extra":1,"attachments":[{"filename":"f","contentType":"c","dataBase64":"",
      "more":true}]})");
  const auto read = read_feedback_input(good);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->attachments.size(), 1u);

  struct Case {
    const char* name;
    const char* json;
    const char* key;
  };
  const Case cases[] = {
      {"missing locale", R"({"name":"n","email":"e","topic":"t","message":"m","attachments":[]})",
       "input.locale"},
      {"number for topic",
       R"({"name":"n","email":"e","topic":1,"message":"m","locale":"l","attachments":[]})",
       "input.topic"},
      {"attachments not a list",
       R"({"name":"n","email":"e","topic":"t","message":"m","locale":"l","attachments":{}})",
       "input.attachments"},
      {"attachment without data",
       R"({"name":"n","email":"e","topic":"t","message":"m","locale":"l",
           "attachments":[{"filename":"f","contentType":"c"}]})",
       "input.attachments[0].dataBase64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = read_feedback_input(nlohmann::json::parse(c.json));
    ASSERT_FALSE(result.ok());
    // Only the path of the faulty key is fixed, not the wording around it. List indexes in the
    // path count from 0.
    EXPECT_NE(result.error().find(c.key), std::string::npos) << result.error();
  }
}

}  // namespace
