/*
 * Checks the path from a typed address to a started program: the address is parsed and normalised,
 * anything but http or https is refused, and the result goes to a launcher passed in as a
 * callback. Recording launchers keep the table tests from opening a browser. The later tests run
 * real, short-lived programs to check reaping, the refusal to start without a waiter, and how an
 * exit, a signal or a time limit is reported.
 */
#include "core/external_url.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

TEST(OpenExternalUrl, NormalisesWhatItHandsToTheBrowser) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"spaces around and inside", "  https://example.com/a b  ", "https://example.com/a%20b"},
      {"upper-case scheme and host", "HTTPS://Example.COM", "https://example.com/"},
      {"default port dropped", "http://a.test:80/x", "http://a.test/x"},
      {"other port kept", "https://a.test:8443/x", "https://a.test:8443/x"},
      {"query and fragment escaped", "https://a.test/p?q=1 2#f g", "https://a.test/p?q=1%202#f%20g"},
      {"dot segments resolved", "https://a.test/a/./b/../c", "https://a.test/a/c"},
      {"backslashes are slashes", "https:\\\\a.test\\x", "https://a.test/x"},
      {"missing slashes tolerated", "http:a.test", "http://a.test/"},
      {"tabs and newlines dropped", "https://a.\ttest/\nx", "https://a.test/x"},
      {"ideographic spaces trimmed", "\u3000https://a.test/\u3000", "https://a.test/"},
      {"unicode path encoded", "https://a.test/教材", "https://a.test/%E6%95%99%E6%9D%90"},
      {"userinfo kept", "https://u:p@a.test/", "https://u:p@a.test/"},
      {"ipv6 host", "http://[::1]:8080/", "http://[::1]:8080/"},
      {"leading dash cannot become an option", "https://-a.test", "https://-a.test/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string launched;
    // Records the exact text a browser would be given. Port 80 is the default for http and
    // disappears from it, while 8443 on https stays.
    auto got = open_external_url(c.in, [&](const std::string& url) -> Result<void> {
      launched = url;
      return success();
    });
    ASSERT_TRUE(got.ok()) << got.error();
    // Success carries only a null value; the normalised address reaches the launcher but not the
    // caller.
    EXPECT_TRUE(got->is_null());
    EXPECT_EQ(launched, c.want);
  }
}

TEST(OpenExternalUrl, RefusesOtherSchemesAndNonUrls) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
  };
  // The message gives the scheme in lower case even when it was typed as FILE. Text without a
  // scheme is read as a relative URL, and blanks alone end in the same error once trimmed. Port
  // 99999 is above the largest possible one, 65535.
  const Case cases[] = {
      {"ftp", "ftp://files.test/a", "unsupported url scheme: ftp"},
      {"mailto", "mailto:a@b.test", "unsupported url scheme: mailto"},
      {"file", "FILE:///etc/passwd", "unsupported url scheme: file"},
      {"javascript", "javascript:alert(1)", "unsupported url scheme: javascript"},
      {"app origin", "zorvik://localhost/index.html", "unsupported url scheme: zorvik"},
      {"plain words", "hello world", "invalid url: relative URL without a base"},
      {"relative path", "/index.html", "invalid url: relative URL without a base"},
      {"empty", "   ", "invalid url: relative URL without a base"},
      {"no host", "https://", "invalid url: empty host"},
      {"bad port", "https://a.test:99999/", "invalid url: invalid port number"},
      {"space in host", "https://a b.test/", "invalid url: invalid domain character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This launcher would succeed, so a false flag at the end shows that the refusal came before
    // any launch.
    bool launched = false;
    auto got = open_external_url(c.in, [&](const std::string&) -> Result<void> {
      launched = true;
      return success();
    });
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), c.want);
    EXPECT_FALSE(launched);
  }
}

TEST(OpenExternalUrl, ReportsALauncherThatCannotStart) {
  auto got = open_external_url("https://a.test/", [](const std::string& url) -> Result<void> {
    // The missing program has to surface here as a failed result, so that the system's text for it
    // can end the message the caller sees.
    auto pid = spawn_detached("zorvik-no-such-program", {url});
    if (!pid) return pid.failure();
    return success();
  });
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "failed to open external url: No such file or directory");
}

TEST(SpawnDetached, ReapsTheChildSoNoZombieRemains) {
  auto pid = spawn_detached("true", {});
  ASSERT_TRUE(pid.ok()) << pid.error();
  // kill(pid, 0) still succeeds for a zombie; ESRCH means it was reaped.
  bool gone = false;
  // The child is reaped at a moment the test cannot know, so it polls: up to 20,000 sleeps of 1
  // ms, at least 20 seconds in all. The loop stops at the first ESRCH.
  for (int i = 0; i < 20000 && !gone; ++i) {
    gone = ::kill(*pid, 0) != 0 && errno == ESRCH;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(gone);
}

TEST(SpawnDetached, StartsNothingWhenItsWaiterCannotStart) {
  // A child started without a waiter would stay a zombie for the life of
  // the process; with no thread to be had, the program is not started.
  const auto marker = std::filesystem::temp_directory_path() /
                      ("zorvik-spawn-" + std::to_string(::getpid()) + ".started");
  // A marker left by an earlier process with the same pid would fail the last check.
  std::filesystem::remove(marker);
  // The third argument stands in for the thread starter. It drops the function it is given, and
  // its error must come back unchanged.
  auto pid = spawn_detached("touch", {marker.string()}, [](std::function<void()>) -> Result<void> {
    return fail("could not start a thread: Resource temporarily unavailable");
  });
  ASSERT_FALSE(pid.ok());
  EXPECT_EQ(pid.error(), "could not start a thread: Resource temporarily unavailable");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(RunProgram, ReportsHowTheProgramEnded) {
  EXPECT_TRUE(run_program("true", {}, std::chrono::seconds(120)).ok());
  // The 120 seconds are only a ceiling; a non-zero exit status is a failure as soon as the shell
  // ends.
  auto failed = run_program("sh", {"-c", "exit 3"}, std::chrono::seconds(120));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "exited with status 3");
  // The shell expands $$ to its own pid and so kills itself. A death by signal has no exit status,
  // hence the separate wording.
  auto killed = run_program("sh", {"-c", "kill -9 $$"}, std::chrono::seconds(120));
  ASSERT_FALSE(killed.ok());
  EXPECT_EQ(killed.error(), "ended by signal 9");
  // Still running at the limit counts as taken.
  EXPECT_TRUE(run_program("sleep", {"5"}, std::chrono::milliseconds(0)).ok());
}
