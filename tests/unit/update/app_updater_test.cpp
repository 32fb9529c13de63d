/*
 * Exercises the updater from the version check to the hand-over of the downloaded package, against
 * a local TLS server instead of a real release host. The fixture fills an UpdaterEnv with
 * callbacks that record events and opened paths, and each test changes only the replies or the env
 * members it needs. A download writes to a ".part" file, verifies the digest, renames the file and
 * then calls the opener; the tests follow that order through the events and the files left on
 * disk. The first two tests cover the throttle and the percentage on their own, without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "../packs/temp_dir.h"
#include "base/sha256.h"
#include "loopback_server.h"
#include "update/app_updater.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// One throttle lives through all the steps, so each row depends on the ones before it. The 120 ms
// run from the last emission of either kind: after the percent change at 200 ms, 319 is still too
// early (119 ms) and 320 emits.
TEST(ProgressThrottle, EmitsOnPercentChangeOrAfterTheInterval) {
  const Clock::time_point t0{};
  struct Step {
    int at_ms;
    uint8_t percent;
    bool emits;
  };
  const Step steps[] = {
      {0, 0, false},    // nothing new yet
      {119, 0, false},  // still inside the interval
      {120, 0, true},   // the interval has passed
      {130, 1, true},   // the percent changed
      {131, 1, false},
      {200, 2, true},
      {319, 2, false},
      {320, 2, true},
  };
  ProgressThrottle throttle(t0);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at_ms);
    EXPECT_EQ(throttle.should_emit(step.percent, t0 + std::chrono::milliseconds(step.at_ms)),
              step.emits);
  }
}

// An unknown total of 0 gives 0 instead of a division by zero. The cap of 99 leaves 100 for the
// launching event, and fractions are cut, so 1 of 3 gives 33. With both values at UINT64_MAX,
// bytes times 100 stops at UINT64_MAX, and dividing that by the total gives 1.
TEST(DownloadPercent, IsCappedAndSaturating) {
  EXPECT_EQ(installer_download_percent(10, 0), 0);
  EXPECT_EQ(installer_download_percent(50, 100), 50);
  EXPECT_EQ(installer_download_percent(100, 100), 99);
  EXPECT_EQ(installer_download_percent(500, 100), 99);
  EXPECT_EQ(installer_download_percent(UINT64_MAX, UINT64_MAX), 1);  // the product saturates
  EXPECT_EQ(installer_download_percent(1, 3), 33);
}

// A release server (https on 127.0.0.1, which then is the content host), a
// data directory, a fake clock, and recorders for events and the opener.
class Updater : public ::testing::Test {
 protected:
  // Must stay declared before server, which is constructed from it; members are initialised in
  // declaration order.
  const LoopbackTls& tls = LoopbackTls::shared();
  LoopbackServer server{tls};
  TempDir temp;
  // Guards events and opened, since the callbacks can run on the worker threads that
  // SecondDownloadWaitsForTheFirst starts. The tests read both lists without the lock, after the
  // download calls have returned.
  std::mutex mutex;
  std::vector<AppUpdateProgress> events;
  std::vector<fs::path> opened;
  int64_t fake_ms = 0;
  UpdaterEnv env;

  void SetUp() override {
    env.api_base = server.origin();
    // Matches the host in the server's URLs but carries no port. A test can therefore use port 1
    // and still pass the address check.
    env.content_host = "127.0.0.1";
    env.current_version = "1.0.3";
    // Only names the folder and does not create it, which lets a test check that a refused
    // download left no data folder behind.
    env.data_dir = [this]() -> Result<fs::path> { return temp / "data"; };
    env.emit = [this](const AppUpdateProgress& p) {
      std::lock_guard lock(mutex);
      events.push_back(p);
    };
    env.open_installer = [this](const fs::path& path) -> Result<void> {
      std::lock_guard lock(mutex);
      opened.push_back(path);
      return success();
    };
    // Every look at the clock moves it on 50 ms.
    env.now = [this] { return Clock::time_point{} + std::chrono::milliseconds(fake_ms += 50); };
    // Lets the client accept the certificate of the loopback server, which no public authority
    // vouches for.
    env.ca_bundle_file = tls.ca_file;
  }

  fs::path updates() const { return temp / "data" / "updates"; }
  std::string release_url(const std::string& name) const { return server.url("/releases/" + name); }

  std::vector<std::string> statuses() {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.status);
    return out;
  }
};

// Builds the object form of the reply. The arguments go into the JSON unescaped, so they must not
// contain quotes or backslashes. The macOS version of 9.9.9 is newer than every Linux version used
// here, so a check that read the wrong field would show up in latestVersion.
std::string site_config(const std::string& version, const std::string& url,
                        const std::string& digest) {
  return R"({"settings":{"mac_version":"9.9.9","linux_version":")" + version +
         R"(","linux_download_url":")" + url + R"(","linux_size_text":"31.2 MB",)" +
         R"("linux_sha256":")" + digest + R"("}})";
}

TEST_F(Updater, CheckReadsTheSiteConfiguration) {
  const std::string digest = sha256_hex("package");
  const std::string url = "https://127.0.0.1:1/releases/zorvik_1.0.4_amd64.deb";
  struct Case {
    const char* name;
    Reply reply;
    std::string want;  // the answer's JSON, or the failure text (a prefix)
  };
  // Release data that cannot be offered is still a successful answer with hasUpdate false; only
  // HTTP errors and unreadable bodies make the check fail. The bad digest loses its first
  // character and so has 63 digits.
  const Case cases[] = {
      {"newer release", Reply::json(site_config("1.0.4", url, digest)),
       R"({"currentVersion":"1.0.3","latestVersion":"1.0.4","hasUpdate":true,"downloadUrl":")" +
           url + R"(","sizeText":"31.2 MB","sha256":")" + digest + R"(","platform":"linux"})"},
      {"same version", Reply::json(site_config("1.0.3", url, digest)), "\"hasUpdate\":false"},
      {"untrusted address",
       Reply::json(site_config("1.0.4", "http://127.0.0.1:1/releases/a.deb", digest)),
       "\"hasUpdate\":false"},
      {"bad digest", Reply::json(site_config("1.0.4", url, digest.substr(1))),
       "\"hasUpdate\":false"},
      {"array forms only know the macOS fields",
       Reply::json("[[\"9.9.9\",\"https://127.0.0.1/releases/a.dmg\",\"1 MB\",\"" + digest +
                   "\"]]"),
       R"({"currentVersion":"1.0.3","latestVersion":"","hasUpdate":false,"downloadUrl":"",)"
       R"("sizeText":"","sha256":"","platform":"linux"})"},
      {"404", Reply::code(404, "{}"), "更新检查返回状态码 404 Not Found"},
      {"500", Reply::code(500), "更新检查返回状态码 500 Internal Server Error"},
      {"malformed", Reply::json(R"({"settings":{"linux_version":1}})"), "解析版本信息失败："},
      {"duplicate key",
       Reply::json(R"({"settings":{"linux_version":"1.0.4","linux_version":"1.0.5"}})"),
       "解析版本信息失败：duplicate key"},
      {"not JSON", Reply::bytes("<html>", "text/html"), "解析版本信息失败："},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.serve("/v1/public/site-config", c.reply);
    const auto info = check_app_update(env);
    const std::string got = info.ok() ? app_update_info_json(*info).dump() : info.error();
    // The expected text may stand anywhere in the result, so a row can give the whole JSON, a
    // fragment such as "hasUpdate":false, or just the start of an error message.
    EXPECT_NE(got.find(c.want), std::string::npos) << got;
  }
  for (const auto& seen : server.requests()) {
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, "/v1/public/site-config");
  }
}

TEST_F(Updater, CheckWithoutServerFailsToConnect) {
  // Port 1 on the loopback address is expected to have no listener, so the connection is refused
  // at once and no outside network is needed.
  env.api_base = "http://127.0.0.1:1";
  const auto info = check_app_update(env);
  ASSERT_FALSE(info.ok());
  EXPECT_TRUE(info.error().starts_with("连接更新服务器失败：")) << info.error();
}

TEST_F(Updater, DownloadVerifiesRenamesAndHandsOver) {
  const std::string package(300'000, 'p');
  server.serve("/releases/zorvik_1.0.4_amd64.deb", Reply::bytes(package));
  fs::create_directories(updates());
  // A stale part file must not leak into the new download. Were the body appended to it, the
  // digest would not match and the installed bytes would differ from the package.
  write_test_file(updates() / "zorvik_1.0.4_amd64.deb.part", "leftover of an earlier run");

  // The blanks and the newline around the address and the digest check that both are trimmed
  // before they are validated and used.
  const auto launch = download_and_install_app_update(
      " " + release_url("zorvik_1.0.4_amd64.deb") + "\n", " " + sha256_hex(package) + " ", env);
  ASSERT_TRUE(launch.ok()) << launch.error();
  const fs::path installer = updates() / "zorvik_1.0.4_amd64.deb";
  EXPECT_EQ(app_update_launch_json(*launch).dump(),
            R"({"launched":true,"installerPath":")" + installer.string() +
                R"(","autoClosing":false,"handOverError":null})");
  EXPECT_EQ(read_test_file(installer), package);
  EXPECT_FALSE(fs::exists(updates() / "zorvik_1.0.4_amd64.deb.part"));
  EXPECT_EQ(opened, std::vector<fs::path>{installer});

  // Must be an ASSERT: the lines below index from the end with size() - 2, which would wrap around
  // on a shorter list.
  ASSERT_GE(events.size(), 3u);
  // The first event comes before the size is known, hence the zero total.
  EXPECT_EQ(app_update_progress_json(events.front()).dump(),
            R"({"status":"downloading","downloadedBytes":0,"totalBytes":0,"percent":0,"error":null})");
  const auto& verifying = events[events.size() - 2];
  EXPECT_EQ(verifying.status, "verifying");
  EXPECT_EQ(verifying.percent, 99);
  EXPECT_EQ(verifying.total_bytes, package.size());
  EXPECT_EQ(events.back().status, "launching");
  EXPECT_EQ(events.back().percent, 100);
  // Covers the events between the first one and the closing pair of verifying and launching. With
  // exactly three events the loop body does not run, because 1 + 2 is not below 3.
  for (size_t i = 1; i + 2 < events.size(); ++i) {
    EXPECT_EQ(events[i].status, "downloading");
    EXPECT_EQ(events[i].total_bytes, package.size());
    EXPECT_LE(events[i].percent, 99);
  }
}

// Without a Content-Length header there is no total to divide by, so the percentage stays 0 and
// only the time rule of the throttle can let an event through.
TEST_F(Updater, UnknownLengthReportsZeroTotalsThrottledByTime) {
  const std::string package(200'000, 'q');
  server.serve("/releases/a.deb", Reply::bytes(package).with_fault(Fault::NoContentLength));
  const auto launch = download_and_install_app_update(release_url("a.deb"), sha256_hex(package), env);
  ASSERT_TRUE(launch.ok()) << launch.error();
  // The fake clock moves 50 ms per look, so with no percent to change at
  // most every third piece may report (first event excepted).
  size_t downloading = 0;
  for (const auto& e : events) {
    if (e.status != "downloading") continue;
    ++downloading;
    EXPECT_EQ(e.total_bytes, 0u);
    EXPECT_EQ(e.percent, 0);
  }
  EXPECT_GE(downloading, 1u);
  // Once the body is complete its size is known, so the two closing events carry the full total
  // although the reply never announced one.
  EXPECT_EQ(events[events.size() - 2].total_bytes, package.size());
  EXPECT_EQ(events.back().total_bytes, package.size());
  EXPECT_EQ(events.back().downloaded_bytes, package.size());
}

TEST_F(Updater, DigestMismatchDiscardsTheDownloadAndKeepsTheOldInstaller) {
  server.serve("/releases/a.deb", Reply::bytes("tampered package"));
  fs::create_directories(updates());
  // Stands for a package kept from an earlier update under the same name. It survives only because
  // the rename over it comes after the digest check.
  write_test_file(updates() / "a.deb", "earlier verified installer");

  const auto launch =
      download_and_install_app_update(release_url("a.deb"), sha256_hex("real package"), env);
  ASSERT_FALSE(launch.ok());
  const std::string text = "下载的安装包 SHA-256 校验未通过，已自动丢弃以策安全";
  EXPECT_EQ(launch.error(), text);
  EXPECT_EQ(read_test_file(updates() / "a.deb"), "earlier verified installer");
  EXPECT_FALSE(fs::exists(updates() / "a.deb.part"));
  EXPECT_TRUE(opened.empty());
  // The error event resets the counters to zero rather than repeating the last progress, and
  // carries the same text as the returned failure.
  EXPECT_EQ(app_update_progress_json(events.back()).dump(),
            R"({"status":"error","downloadedBytes":0,"totalBytes":0,"percent":0,"error":")" +
                text + "\"}");
}

TEST_F(Updater, TransferFailuresEmitAnErrorAndLeaveNoPartFile) {
  const std::string package(100'000, 'r');
  struct Case {
    const char* name;
    Reply reply;
    std::string want_prefix;
  };
  const Case cases[] = {
      {"404", Reply::code(404), "下载服务器返回状态码 404 Not Found"},
      {"truncated body", Reply::bytes(package).with_fault(Fault::Truncate), "下载更新包中断："},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture lives for the whole test, so events of the previous row would otherwise satisfy
    // the checks below.
    events.clear();
    // The table is const, so the cut is set on a copy. The truncated row then delivers 1,000 of
    // its 100,000 bytes.
    Reply reply = c.reply;
    reply.truncate_at = 1000;
    server.serve("/releases/a.deb", reply);
    const auto launch = download_and_install_app_update(release_url("a.deb"), sha256_hex(package), env);
    ASSERT_FALSE(launch.ok());
    EXPECT_TRUE(launch.error().starts_with(c.want_prefix)) << launch.error();
    EXPECT_FALSE(fs::exists(updates() / "a.deb.part"));
    EXPECT_FALSE(fs::exists(updates() / "a.deb"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().status, "error");
    EXPECT_EQ(events.back().error, launch.error());
  }

  // The address passes the trust check, since the host matches and the port is not compared, so
  // the failure comes from connecting. It has a message of its own, apart from the one for a
  // transfer that breaks off, and still emits an error event.
  events.clear();
  const auto refused = download_and_install_app_update(
      "https://127.0.0.1:1/releases/a.deb", sha256_hex(package), env);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("下载更新包连接失败：")) << refused.error();
  EXPECT_EQ(events.back().status, "error");
}

// A failing opener does not fail the call: the result is ok with launched false, and the reason
// goes into handOverError. The last event stays "launching" and the package stays on disk, so the
// user can still open it from installerPath.
TEST_F(Updater, RefusedHandOverKeepsTheVerifiedPackageAndSaysWhere) {
  server.serve("/releases/a.deb", Reply::bytes("pkg"));
  env.open_installer = [](const fs::path&) -> Result<void> { return fail("exited with status 3"); };
  const auto launch = download_and_install_app_update(release_url("a.deb"), sha256_hex("pkg"), env);
  ASSERT_TRUE(launch.ok()) << launch.error();
  EXPECT_EQ(app_update_launch_json(*launch).dump(),
            R"({"launched":false,"installerPath":")" + (updates() / "a.deb").string() +
                R"(","autoClosing":false,"handOverError":"打开更新安装包失败：exited with status 3"})");
  EXPECT_EQ(events.back().status, "launching");
  EXPECT_EQ(read_test_file(updates() / "a.deb"), "pkg");
}

// The real opener runs whatever "xdg-open" PATH names and waits for its
// exit status; stubs stand in for a desktop with and without a handler.
TEST_F(Updater, OpenerWaitsForXdgOpensExitStatus) {
  const fs::path bin = temp / "bin";
  fs::create_directories(bin);
  const char* old_path = std::getenv("PATH");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string saved = old_path ? old_path : "";
  // PATH holds nothing but the stub folder, so an xdg-open installed on the machine cannot be
  // found in the last row. The stubs still run, because they name /bin/sh in full and use only
  // shell built-ins.
  setenv("PATH", bin.c_str(), 1);
  struct Case {
    const char* name;
    const char* script;  // empty: no xdg-open at all
    std::string want;    // empty: success
  };
  const Case cases[] = {
      {"handler found", "#!/bin/sh\nexit 0\n", ""},
      {"no method available", "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n",
       "exited with status 3"},
      {"not installed", "", std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the stub of the previous row; without this the "not installed" row would run the
    // script that exits with 3. On the first row there is nothing to remove, which is not an
    // error.
    fs::remove(bin / "xdg-open");
    if (*c.script) {
      write_test_file(bin / "xdg-open", c.script);
      // A newly written file is normally not executable, and running the stub would then fail with
      // a permission error instead of its own exit status.
      fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    // This local result hides the fixture's list of the same name; the real opener is called
    // directly here, not through env.
    const auto opened = open_installer(temp / "a.deb");
    if (c.want.empty()) {
      EXPECT_TRUE(opened.ok()) << opened.error();
    } else {
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error(), c.want);
    }
  }
  setenv("PATH", saved.c_str(), 1);
}

TEST_F(Updater, RefusalsBeforeTheDownloadTouchNothing) {
  const std::string digest = sha256_hex("pkg");
  struct Case {
    const char* name;
    std::string url;
    std::string digest;
    std::string want;
  };
  // Every address uses port 1, so a row that slipped past its check would end in a connection
  // error and not in the expected text. "localhost" is refused although it usually leads to the
  // same machine, because the host is compared as text.
  const Case cases[] = {
      {"http", "http://127.0.0.1:1/releases/a.deb", digest, "更新包下载地址不合法或不在受信任域内"},
      {"other host", "https://localhost:1/releases/a.deb", digest,
       "更新包下载地址不合法或不在受信任域内"},
      {"not a package", "https://127.0.0.1:1/releases/a.dmg", digest,
       "更新包下载地址不合法或不在受信任域内"},
      {"63 digits", "https://127.0.0.1:1/releases/a.deb", digest.substr(1), "更新包校验摘要格式无效"},
      {"not hex", "https://127.0.0.1:1/releases/a.deb", std::string(64, 'g'),
       "更新包校验摘要格式无效"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto launch = download_and_install_app_update(c.url, c.digest, env);
    ASSERT_FALSE(launch.ok());
    EXPECT_EQ(launch.error(), c.want);
  }
  // The address and digest are valid this time, so the call gets as far as asking for the data
  // folder. The cause is appended to the updater's own prefix.
  env.data_dir = []() -> Result<fs::path> { return fail("HOME is not set"); };
  const auto no_home =
      download_and_install_app_update("https://127.0.0.1:1/releases/a.deb", digest, env);
  ASSERT_FALSE(no_home.ok());
  EXPECT_EQ(no_home.error(), "无法获取本地应用目录：HOME is not set");

  // A refusal is reported through the return value alone. Unlike a failed transfer it emits no
  // error event, creates no folder and sends no request.
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(fs::exists(temp / "data"));
  EXPECT_EQ(server.total_hits(), 0);
}

TEST_F(Updater, SecondDownloadWaitsForTheFirst) {
  const std::string package(50'000, 's');
  // The reply stops after 1,000 of 50,000 bytes and stays open until release_stalls, which keeps
  // the first download busy for as long as the test needs.
  Reply stalled = Reply::bytes(package).with_fault(Fault::Stall);
  stalled.stall_after = 1000;
  server.serve("/releases/first.deb", stalled);
  server.serve("/releases/second.deb", Reply::bytes(package));

  // The async policy is required: a deferred task would not start until get(), and the server
  // would never see the first request.
  auto first = std::async(std::launch::async, [&] {
    return download_and_install_app_update(release_url("first.deb"), sha256_hex(package), env);
  });
  // Waits until the first request has reached the server, so that the first download is surely the
  // one in progress when the second starts. The loop gives up after 5,000 sleeps of 1 ms.
  for (int i = 0; i < 5000 && server.hits("/releases/first.deb") == 0; ++i) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(server.hits("/releases/first.deb"), 1);
  auto second = std::async(std::launch::async, [&] {
    return download_and_install_app_update(release_url("second.deb"), sha256_hex(package), env);
  });
  // The missing hit shows that the second call waits before it sends its request, not merely
  // before it finishes.
  EXPECT_EQ(second.wait_for(200ms), std::future_status::timeout);
  EXPECT_EQ(server.hits("/releases/second.deb"), 0);

  // Has to come before first.get(), which would otherwise wait on a reply that does not move. The
  // failure of the first download must also let the waiting one go on.
  server.release_stalls();
  EXPECT_FALSE(first.get().ok());  // the stalled reply ends short
  EXPECT_TRUE(second.get().ok());
}

TEST_F(Updater, OversizedAndStalledDownloadsAreStoppedAndLeaveNothing) {
  const std::string package(100'000, 'o');
  env.max_download_bytes = 50'000;
  // Under 1,000 bytes a second for a second counts as stalled.
  env.low_speed = {1000, std::chrono::seconds(1)};
  // Without an announced length the size cannot be refused up front, so the limit of 50,000 has to
  // be enforced while the bytes arrive.
  Reply unannounced = Reply::bytes(package).with_fault(Fault::NoContentLength);
  // At 20,000 bytes this reply and the trickle stay under the size limit, so only the speed rule
  // can stop them.
  Reply stalled = Reply::bytes(std::string(20'000, 'o')).with_fault(Fault::Stall);
  stalled.stall_after = 1000;
  // Data keeps arriving here, so a timeout that looked only for silence would never fire; it takes
  // a minimum rate to end this transfer.
  Reply trickle = Reply::bytes(std::string(20'000, 'o')).with_fault(Fault::Trickle);
  trickle.trickle_interval = std::chrono::milliseconds(100);
  struct Case {
    const char* name;
    Reply reply;
    std::string want;
  };
  const Case cases[] = {
      {"announced over the cap", Reply::bytes(package), "下载更新包中断：Download exceeds size limit"},
      {"body grows past the cap", unannounced, "下载更新包中断：Download exceeds size limit"},
      {"head then silence", stalled, "下载更新包中断：Timeout was reached"},
      {"a byte now and then", trickle, "下载更新包中断：Timeout was reached"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    server.serve("/releases/big.deb", c.reply);
    const auto launch = download_and_install_app_update(release_url("big.deb"), sha256_hex(package), env);
    ASSERT_FALSE(launch.ok());
    EXPECT_TRUE(launch.error().starts_with(c.want)) << launch.error();
    EXPECT_FALSE(fs::exists(updates() / "big.deb.part"));
    EXPECT_FALSE(fs::exists(updates() / "big.deb"));
    EXPECT_TRUE(opened.empty());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().status, "error");
  }
}

}  // namespace
