#include "sample_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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
  // A client that waits up to a minute for an answer: long enough for any
  // loaded machine, short of what a stalled server would need.
  httplib::Result get_patiently(const std::string& target) const {
    httplib::Client client("127.0.0.1", server->port());
    client.set_connection_timeout(60);
    client.set_read_timeout(60);
    return client.Get(target);
  }
  // A plain connection to the server, or -1.
  int connect_raw() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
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

// The status line's code of what arrived on the connection, or 0.
int read_status(int fd) {
  std::string answer;
  char buffer[4096];
  while (answer.find("\r\n") == std::string::npos) {
    if (::poll(std::array<pollfd, 1>{pollfd{fd, POLLIN, 0}}.data(), 1, 60000) <= 0) break;
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    answer.append(buffer, static_cast<size_t>(got));
  }
  if (!answer.starts_with("HTTP/1.1 ") || answer.size() < 12) return 0;
  return std::stoi(answer.substr(9, 3));
}

TEST(SampleServer, RefusesAChunkedBodyPastTheLimitAndStoresNothing) {
  TestDir root, feedback;
  RunningServer running(root.path(), feedback.path());
  const int fd = running.connect_raw();
  ASSERT_GE(fd, 0);
  const std::string head =
      "POST /api/contact HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
      "Content-Type: multipart/form-data; boundary=B\r\n\r\n";
  const std::string field = "--B\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\n";
  auto chunk = [](const std::string& bytes) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + bytes + "\r\n";
  };
  ASSERT_GT(::send(fd, (head + chunk(field)).data(), head.size() + chunk(field).size(), MSG_NOSIGNAL), 0);
  // Up to 24 MiB of one form field, sent until the server answers.
  const std::string block = chunk(std::string(65536, 'a'));
  bool answered_early = false;
  for (int i = 0; i < 384; ++i) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 0) > 0) {
      answered_early = true;
      break;
    }
    size_t sent = 0;
    while (sent < block.size()) {
      const ssize_t n = ::send(fd, block.data() + sent, block.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    if (sent < block.size()) break;
  }
  if (!answered_early) {
    const std::string tail = chunk("\r\n--B--\r\n") + "0\r\n\r\n";
    (void)::send(fd, tail.data(), tail.size(), MSG_NOSIGNAL);
  }
  EXPECT_EQ(read_status(fd), 413);
  ::close(fd);
  EXPECT_TRUE(std::filesystem::is_empty(feedback.path()));

  // A body at the limit still goes through.
  httplib::Client client("127.0.0.1", running.server->port());
  httplib::MultipartFormDataItems form = {{"message", std::string(1 << 20, 'm'), "", ""}};
  auto small = client.Post("/api/contact", form);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->status, 200);
}

TEST(SampleServer, KeepsAnsweringBesideSlowAndIdleClients) {
  TestDir root, feedback;
  RunningServer running(root.path(), feedback.path());

  // Eight clients that send their request one byte a second, for at most
  // two minutes or until the probe below has its answer.
  std::atomic<bool> probed = false;
  std::vector<std::thread> slow;
  for (int i = 0; i < 8; ++i) {
    slow.emplace_back([&] {
      const int fd = running.connect_raw();
      if (fd < 0) return;
      const std::string start = "GET /v1/locales/catalog HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
      (void)::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
      for (int second = 0; second < 120 && !probed; ++second) {
        for (int tick = 0; tick < 10 && !probed; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (::send(fd, "a", 1, MSG_NOSIGNAL) <= 0) break;
      }
      ::close(fd);
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto answer = running.get_patiently("/v1/locales/catalog");
  probed = true;
  for (auto& thread : slow) thread.join();
  ASSERT_TRUE(answer) << "no answer beside slow clients";
  EXPECT_EQ(answer->status, 200);

  // A thousand connections that never send anything.
  std::vector<int> idle;
  for (int i = 0; i < 1000; ++i) {
    const int fd = running.connect_raw();
    if (fd < 0) break;
    idle.push_back(fd);
  }
  EXPECT_EQ(idle.size(), 1000u);
  answer = running.get_patiently("/v1/locales/catalog");
  for (const int fd : idle) ::close(fd);
  ASSERT_TRUE(answer) << "no answer beside idle connections";
  EXPECT_EQ(answer->status, 200);
}

// Hundreds of clients that send their request head, or their body, a byte
// at a time hold no worker: an ordinary request beside them is answered as
// if they were not there, not after each has had its turn.
TEST(SampleServer, AnswersBesideHundredsOfSlowClients) {
  // Both ends of every connection are in this process: keep well inside
  // its open-files limit.
  rlimit files{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
  const rlim_t room = files.rlim_cur == RLIM_INFINITY ? 4096 : files.rlim_cur;
  const size_t count = std::min<size_t>(600, room > 512 ? (room - 256) / 2 : 0);
  if (count < 200) GTEST_SKIP() << "open-files limit " << room << " leaves no room for the slow clients";

  TestDir root, feedback;
  RunningServer running(root.path(), feedback.path());
  const std::string slow_head = "GET /v1/locales/catalog HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
  const std::string slow_body =
      "POST /api/contact HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n"
      "Content-Length: 100000\r\n\r\n";
  std::vector<int> slow;
  for (size_t i = 0; i < count; ++i) {
    const int fd = running.connect_raw();
    ASSERT_GE(fd, 0) << "connection " << i;
    slow.push_back(fd);
    const std::string& start = i % 2 ? slow_body : slow_head;
    ASSERT_GT(::send(fd, start.data(), start.size(), MSG_NOSIGNAL), 0);
  }
  // One more byte on each, every second, so none runs into a read time-out;
  // for at most a minute, or until the probe has its answer.
  std::atomic<bool> probed = false;
  std::thread trickle([&] {
    for (int second = 0; second < 60 && !probed; ++second) {
      for (int tick = 0; tick < 10 && !probed; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      for (const int fd : slow) (void)::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
  });
  // Taking turns, the slow clients ahead of it would hold it for minutes;
  // twenty seconds is ample for an answer on a busy machine.
  httplib::Client client("127.0.0.1", running.server->port());
  client.set_connection_timeout(20);
  client.set_read_timeout(20);
  auto answer = client.Get("/v1/locales/catalog");
  probed = true;
  trickle.join();
  for (const int fd : slow) ::close(fd);
  ASSERT_TRUE(answer) << "no answer beside " << count << " slow clients";
  EXPECT_EQ(answer->status, 200);
  EXPECT_TRUE(std::filesystem::is_empty(feedback.path()));
}

TEST(SampleServer, StoresNoPartOfAFormWithAFieldThatIsNotUtf8) {
  TestDir root, feedback;
  RunningServer running(root.path(), feedback.path());
  httplib::Client client("127.0.0.1", running.server->port());
  httplib::MultipartFormDataItems form = {
      {"attachments", "\x89PNG", "shot.png", "image/png"},
      {"topic", "bug \xff\xfe", "", ""},
      {"message", "The timer froze.", "", ""},
  };
  auto answer = client.Post("/api/contact", form);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
  EXPECT_EQ(nlohmann::json::parse(answer->body, nullptr, false).value("ok", true), false);
  EXPECT_TRUE(std::filesystem::is_empty(feedback.path()));
}

TEST(SampleServer, NeverServesStoredFeedback) {
  TestDir root;
  root.write("public-assets/a.txt", "a");
  {
    // Without a feedback folder, submissions go outside the served one.
    auto bound = SampleServer::bind({.root = root.path(), .port = 0, .log = nullptr});
    ASSERT_TRUE(bound.ok()) << bound.error();
    std::unique_ptr<SampleServer> server = std::move(*bound);
    std::thread thread([&] { server->run(); });
    FeedbackSubmitInput input{.email = "an@example.org", .topic = "bug", .message = "Hello"};
    auto sent = submit_feedback_to(server->origin() + "/api/contact", input, std::nullopt);
    const std::filesystem::path stored = server->feedback_dir();
    httplib::Client client("127.0.0.1", server->port());
    int read_back = 0;
    if (sent.ok() && sent->id) {
      if (auto answer = client.Get("/cdn/feedback/" + *sent->id + "/submission.json")) read_back = answer->status;
    }
    server->stop();
    thread.join();
    ASSERT_TRUE(sent.ok()) << sent.error();
    ASSERT_TRUE(sent->id.has_value());
    EXPECT_EQ(read_back, 404);
    EXPECT_TRUE(std::filesystem::exists(stored / *sent->id / "submission.json"));
    EXPECT_FALSE(std::filesystem::exists(root / "feedback"));
    std::filesystem::remove_all(stored);
  }
  // A feedback folder inside the served one is refused.
  for (const char* inside : {"feedback", "public-assets/feedback", "."}) {
    SCOPED_TRACE(inside);
    auto bound = SampleServer::bind({.root = root.path(), .feedback_dir = root / inside, .port = 0, .log = nullptr});
    EXPECT_FALSE(bound.ok());
  }
}

TEST(SampleServer, RefusesAFileWithASecondLink) {
  TestDir outside, root, feedback;
  outside.write("secret.txt", "secret");
  root.write("public-assets/plain.txt", "plain");
  std::filesystem::create_hard_link(outside / "secret.txt", root / "public-assets/linked.txt");
  RunningServer running(root.path(), feedback.path());
  auto plain = running.get_raw("/public-assets/plain.txt");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 200);
  auto linked = running.get_raw("/public-assets/linked.txt");
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->status, 404);
  EXPECT_EQ(linked->body.find("secret"), std::string::npos);
}

}  // namespace
