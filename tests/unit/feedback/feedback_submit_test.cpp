/*
 * Runs the feedback command against a loopback server and checks what is sent and what comes back.
 * The fixture points the site origin at that server through the environment, so tests using it
 * must not run in parallel within one process. A refusal, whether from the server or made locally,
 * is an ordinary result; bad base64 and transport trouble are errors. The transport tests at the
 * end cover answers that break off and a site that cannot be reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "feedback/feedback.h"
#include "loopback_server.h"

namespace {

// Builds the whole argument object, with the form under "input". The default data "aGk=" decodes
// to "hi", which the posting test expects back as file content.
nlohmann::json command_args(size_t attachments, const std::string& data = "aGk=") {
  nlohmann::json list = nlohmann::json::array();
  for (size_t i = 0; i < attachments; ++i) {
    list.push_back({{"filename", "photo " + std::to_string(i) + ".jpg"},
                    {"contentType", "image/jpeg"},
                    {"dataBase64", data}});
  }
  return {{"input",
           {{"name", "Ana"},
            {"email", "ana@example.com"},
            {"topic", "content"},
            {"message", "第3题的答案有误"},
            {"locale", "vi"},
            {"attachments", list}}}};
}

// The site origin points at a loopback server for the command's lifetime.
class FeedbackSubmit : public ::testing::Test {
 protected:
  LoopbackServer server;
  // The two added slashes must be stripped, or the request would miss the exact path being served.
  // The server is a member, so it exists before this runs and outlives TearDown.
  void SetUp() override { ::setenv("ZORVIK_SITE_ORIGIN", (server.origin() + "//").c_str(), 1); }
  void TearDown() override { ::unsetenv("ZORVIK_SITE_ORIGIN"); }

  std::string submit(const nlohmann::json& args) {
    // Folds both outcomes into one string for comparison: the dumped result, or the bare error
    // text. The dump lists its keys alphabetically, unlike the text of feedback_result_json.
    const auto result = submit_feedback_command(args, CommandEnv{});
    return result.ok() ? result->dump() : result.error();
  }
};

TEST_F(FeedbackSubmit, PostsTheFormToTheContactEndpoint) {
  server.serve("/api/contact", Reply::json(R"({"ok":true,"id":"fb_42"})"));
  EXPECT_EQ(submit(command_args(2)), R"({"error":null,"id":"fb_42","ok":true,"status":200})");

  ASSERT_EQ(server.requests().size(), 1u);
  const SeenRequest seen = server.requests().front();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.path, "/api/contact");
  const std::string content_type = seen.header("Content-Type").value_or("");
  ASSERT_TRUE(content_type.starts_with("multipart/form-data; boundary=----ZorvikBoundary"))
      << content_type;
  // The generated boundary is random, so only its length of 50 can be checked.
  EXPECT_EQ(content_type.size(), std::string("multipart/form-data; boundary=").size() + 50);
  // With an Expect header the client could wait for the server's go-ahead before sending the body.
  EXPECT_FALSE(seen.header("Expect"));

  // The server hands the parts over grouped by name; their exact order and
  // bytes are the golden body test's concern.
  using Part = std::tuple<std::string, std::string, std::string, std::string>;
  std::vector<Part> want = {
      {"name", "", "", "Ana"},
      {"email", "", "", "ana@example.com"},
      {"topic", "", "", "content"},
      {"message", "", "", "第3题的答案有误"},
      {"locale", "", "", "vi"},
      {"attachments", "photo 0.jpg", "image/jpeg", "hi"},
      {"attachments", "photo 1.jpg", "image/jpeg", "hi"},
  };
  std::vector<Part> got;
  for (const auto& part : seen.parts) {
    got.emplace_back(part.name, part.filename, part.content_type, part.content);
  }
  // Sorting both sides removes the order of the parts from the comparison, while a missing, extra
  // or doubled part still shows.
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

TEST_F(FeedbackSubmit, ServerRefusalsAreOrdinaryResults) {
  struct Case {
    const char* name;
    Reply reply;
    std::string want;
  };
  const Case cases[] = {
      {"rate limited", Reply::code(429, R"({"error":"RATE_LIMITED","id":"r-1"})"),
       R"({"error":"RATE_LIMITED","id":"r-1","ok":false,"status":429})"},
      {"bad request", Reply::code(400, R"({"ok":false,"error":"INVALID_EMAIL"})"),
       R"({"error":"INVALID_EMAIL","id":null,"ok":false,"status":400})"},
      {"refused in a 200", Reply::json(R"({"ok":false,"error":"SPAM"})"),
       R"({"error":"SPAM","id":null,"ok":false,"status":200})"},
      {"201 without JSON", Reply::code(201, "created"),
       R"({"error":null,"id":null,"ok":true,"status":201})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.serve("/api/contact", c.reply);
    EXPECT_EQ(submit(command_args(0)), c.want);
  }
}

TEST_F(FeedbackSubmit, LocalRefusalsSendNothing) {
  // The data is invalid too, but the count is checked first and decides the answer.
  EXPECT_EQ(submit(command_args(4, "not base64")),
            R"({"error":"TOO_MANY_ATTACHMENTS","id":null,"ok":false,"status":400})");
  EXPECT_EQ(submit(command_args(1, "aGk")), "INVALID_ATTACHMENT_ENCODING");
  // 716,804 / 3 is 238,934 in whole numbers, which gives 955,736 letters without padding. They
  // decode to 716,802 bytes, two above the limit.
  EXPECT_EQ(submit(command_args(1, std::string(716'804 / 3 * 4, 'A'))),
            R"({"error":"ATTACHMENT_TOO_LARGE","id":null,"ok":false,"status":400})");
  EXPECT_EQ(server.total_hits(), 0);
}

TEST(FeedbackTransport, AnAnswerWhoseBodyNeverComesFails) {
  LoopbackServer server;
  // The head says 200, and a 2xx answer whose body is not JSON counts as accepted. An incomplete
  // body must therefore fail the request, or a refusal that was cut off would be reported as
  // success.
  Reply silent = Reply::json(R"({"ok":false,"error":"SPAM"})").with_fault(Fault::Stall);
  Reply cut = Reply::json(R"({"ok":false,"error":"SPAM"})").with_fault(Fault::Truncate);
  cut.truncate_at = 5;
  server.serve("/silent", silent);
  server.serve("/cut", cut);
  FeedbackSubmitInput input;
  input.name = "Ana";
  for (const char* path : {"/silent", "/cut"}) {
    SCOPED_TRACE(path);
    // The stalled answer sends its head and status 200, then nothing until
    // the (short) time-out ends the request.
    const auto result = submit_feedback_to(server.url(path), input, std::nullopt,
                                           std::chrono::milliseconds(1000));
    // The streamed text is evaluated only when the assertion fails, so value() is not called on an
    // error result.
    ASSERT_FALSE(result.ok()) << feedback_result_json(result.value()).dump();
    EXPECT_TRUE(result.error().starts_with("feedback submit failed: ")) << result.error();
  }
}

TEST(FeedbackTransport, UnreachableSiteFails) {
  ::setenv("ZORVIK_SITE_ORIGIN", "http://127.0.0.1:1", 1);
  // The result is kept and the variable unset before any assertion, because a failing ASSERT
  // returns at once and would leave it set for later tests.
  const auto result = submit_feedback_command(command_args(0), CommandEnv{});
  ::unsetenv("ZORVIK_SITE_ORIGIN");
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().starts_with("feedback submit failed: ")) << result.error();
}

}  // namespace
