#include "sample_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "../packs/pack_world.h"
#include "feedback/feedback.h"
#include "pack_builder.h"
#include "test_dir.h"
#include "update/site_config.h"

namespace {

constexpr const char* CROP = "ssw1-agriculture-crop";

// The server on a port the system picks, answering on a thread of its own
// until the test ends.
struct RunningServer {
  std::unique_ptr<SampleServer> server;
  std::thread thread;

  RunningServer(const std::filesystem::path& root, const std::filesystem::path& feedback) {
    auto bound = SampleServer::bind({.root = root, .feedback_dir = feedback, .port = 0, .log = nullptr});
    if (!bound.ok()) ADD_FAILURE() << bound.error();
    server = std::move(*bound);
    thread = std::thread([this] { server->run(); });
  }
  ~RunningServer() {
    server->stop();
    thread.join();
  }
  // Sends the target exactly as written, without the client's escaping.
  httplib::Result get_raw(const std::string& target) const {
    httplib::Client client("127.0.0.1", server->port());
    client.set_url_encode(false);
    return client.Get(target);
  }
};

// The sample crop pack in its server form, as scripts/sample-content.sh
// writes it.
BuiltPack publish_sample_crop(const std::filesystem::path& root) {
  auto files = collect_pack_files(std::filesystem::path(ZORVIK_SOURCE_DIR) / "samples/packs/crop");
  EXPECT_TRUE(files.ok());
  auto pack = build_pack(*files, {.exam_id = CROP, .version = "1.0.0", .chunk_size = 65536});
  EXPECT_TRUE(pack.ok());
  EXPECT_TRUE(write_server_pack(*pack, root / "packages" / CROP).ok());
  return *pack;
}

TEST(SampleServer, AnExamPackInstallsFromItAsFromTheRealServers) {
  TestDir root, feedback;
  const BuiltPack pack = publish_sample_crop(root.path());
  RunningServer running(root.path(), feedback.path());

  PackWorld world;
  InstallContext context = world.context();
  context.api_base = running.server->origin();
  auto installed = install_exam_pack(context, "crop", InstallMode::ReuseInstalled);
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_TRUE(installed->downloaded);
  EXPECT_EQ(world.served(CROP, "bundle.json"),
            TestDir::read(std::filesystem::path(ZORVIK_SOURCE_DIR) / "samples/packs/crop/bundle.json"));
  EXPECT_GT(pack.meta.chunks.size(), 1u);

  // A second install of the same version asks again with the installed
  // version in the query and is answered the same manifest.
  auto again = install_exam_pack(context, "crop", InstallMode::InstallLatest);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(again->version, "1.0.0");

  // An exam without a pack is refused the way a real server refuses it.
  auto missing = install_exam_pack(context, "hotel", InstallMode::ReuseInstalled);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "服务端拒绝获取题库清单 (404 Not Found)");
}

TEST(SampleServer, ManifestsNameTheServersOwnDownloadBase) {
  TestDir root, feedback;
  publish_sample_crop(root.path());
  RunningServer running(root.path(), feedback.path());
  auto answer = running.get_raw(std::string("/v1/packages/") + CROP + "/manifest?from_version=0.9");
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200);
  auto manifest = nlohmann::json::parse(answer->body);
  EXPECT_EQ(manifest["cdn_base_urls"],
            nlohmann::json::array({running.server->origin() + "/cdn/packages/" + CROP}));
}

TEST(SampleServer, RefusesEveryPathOutsideItsFolder) {
  TestDir outside;
  outside.write("secret.txt", "secret");
  TestDir root, feedback;
  root.write("public-assets/fonts/vi/NotoSans-Regular.woff2", "wOF2font");
  std::filesystem::create_symlink(outside / "secret.txt", root / "public-assets/link.txt");
  std::filesystem::create_directories(root / "packages");
  std::filesystem::create_symlink(outside.path(), root / "packages/escape");
  RunningServer running(root.path(), feedback.path());

  auto font = running.get_raw("/public-assets/fonts/vi/NotoSans-Regular.woff2");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->status, 200);
  EXPECT_EQ(font->body, "wOF2font");

  const std::string up = outside.path().filename().string();
  const std::vector<std::string> hostile = {
       "/public-assets/../../" + up + "/secret.txt", "/public-assets/%2e%2e/%2e%2e/" + up + "/secret.txt",
        "/public-assets/link.txt", "/cdn/packages/escape/secret.txt",
        "/cdn/" + outside.path().string().substr(1) + "/secret.txt", "/cdn//etc/passwd",
        "/cdn/..%2f..%2fetc/passwd", "/public-assets/fonts%00/x", "/v1/packages/../manifest",
        "/v1/packages/escape/manifest", "/v1/packages/%2e%2e/locales/x/manifest"};
  for (const std::string& target : hostile) {
    SCOPED_TRACE(target);
    auto answer = running.get_raw(target);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->status, 200);
    EXPECT_EQ(answer->body.find("secret"), std::string::npos);
  }
}

TEST(SampleServer, AnnouncesNoReleaseAndAnEmptyCatalogueByDefault) {
  TestDir root, feedback;
  RunningServer running(root.path(), feedback.path());
  auto site = running.get_raw("/v1/public/site-config");
  ASSERT_TRUE(site);
  auto settings = read_site_config(site->body);
  ASSERT_TRUE(settings.ok()) << settings.error();
  EXPECT_EQ(settings->linux_version, "");
  auto catalog = running.get_raw("/v1/locales/catalog");
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->body, "[]");

  root.write("locale-catalog.json", R"([{"examId":"jft-basic","locale":"vi","version":"1"}])");
  catalog = running.get_raw("/v1/locales/catalog");
  EXPECT_EQ(catalog->body, R"([{"examId":"jft-basic","locale":"vi","version":"1"}])");
}

TEST(SampleServer, StoresEachFeedbackSubmission) {
  TestDir root, feedback;
  RunningServer running(root.path(), feedback.path());
  FeedbackSubmitInput input{.name = "An", .email = "an@example.org", .topic = "bug",
                            .message = "The timer froze.", .locale = "vi",
                            .attachments = {{"../../shot.png", "image/png", "iVBORw0KGgo="}}};
  auto sent = submit_feedback_to(running.server->origin() + "/api/contact", input, std::nullopt);
  ASSERT_TRUE(sent.ok()) << sent.error();
  ASSERT_TRUE(sent->ok);
  ASSERT_TRUE(sent->id.has_value());

  const auto dir = feedback / *sent->id;
  auto record = nlohmann::json::parse(TestDir::read(dir / "submission.json"));
  EXPECT_EQ(record["message"], "The timer froze.");
  EXPECT_EQ(record["email"], "an@example.org");
  EXPECT_EQ(record["locale"], "vi");
  ASSERT_EQ(record["attachments"].size(), 1u);
  EXPECT_EQ(record["attachments"][0]["file"], "attachment-1");
  EXPECT_EQ(TestDir::read(dir / "attachment-1"), std::string("\x89PNG\r\n\x1a\n", 8));
  // The sender's file name never becomes a path.
  EXPECT_FALSE(std::filesystem::exists(feedback.path().parent_path() / "shot.png"));
}

}  // namespace
