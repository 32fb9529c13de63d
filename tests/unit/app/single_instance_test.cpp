#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

#include "test_dir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A D-Bus application id: dot-separated elements of letters, digits, "_"
// and "-", none starting with a digit, at least two of them.
bool is_valid_application_id(const std::string& id) {
  if (id.empty() || id.size() > 255) return false;
  size_t elements = 0;
  size_t start = 0;
  while (start <= id.size()) {
    const size_t dot = std::min(id.find('.', start), id.size());
    const std::string element = id.substr(start, dot - start);
    if (element.empty() || std::isdigit(static_cast<unsigned char>(element[0]))) return false;
    for (char c : element) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    }
    ++elements;
    start = dot + 1;
  }
  return elements >= 2;
}

}  // namespace

TEST(SingleInstance, EachDataDirectoryHasAnApplicationIdOfItsOwn) {
  const fs::path home_default = "/home/learner/.local/share/com.zorvik.desktop";
  EXPECT_EQ(application_id_for(home_default, home_default), "com.zorvik.desktop");
  EXPECT_EQ(application_id_for("/home/learner/.local/share/./com.zorvik.desktop", home_default),
            "com.zorvik.desktop");

  const std::string a = application_id_for("/tmp/zorvik-gui-a/com.zorvik.desktop", home_default);
  const std::string b = application_id_for("/tmp/zorvik-gui-b/com.zorvik.desktop", home_default);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.starts_with("com.zorvik.desktop.Data")) << a;
  EXPECT_EQ(a.size(), std::string("com.zorvik.desktop.Data").size() + 16);
  EXPECT_EQ(application_id_for("/tmp/zorvik-gui-a/com.zorvik.desktop", std::nullopt), a);
  for (const auto& id : {a, b, application_id_for("/0/数据/dir with space", home_default)}) {
    EXPECT_TRUE(is_valid_application_id(id)) << id;
  }
}

TEST(SingleInstance, TheDataDirectoryIsLockedByOneHolderAtATime) {
  TestDir tmp;
  const fs::path dir = tmp / "share/com.zorvik.desktop";
  {
    DataDirLock first = DataDirLock::acquire(dir);  // creates the directory
    ASSERT_EQ(first.state(), DataDirLock::State::Locked) << first.reason();
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir));  // no lock file left in the learner's folder
    EXPECT_EQ(DataDirLock::acquire(dir).state(), DataDirLock::State::Busy);
    DataDirLock moved = std::move(first);
    EXPECT_EQ(DataDirLock::acquire(dir).state(), DataDirLock::State::Busy);
  }
  EXPECT_EQ(DataDirLock::acquire(dir).state(), DataDirLock::State::Locked);
}

TEST(SingleInstance, ProgramsStartedByTheHolderNeverKeepTheLock) {
  TestDir tmp;
  const fs::path dir = tmp / "data";
  pid_t child = 0;
  {
    DataDirLock lock = DataDirLock::acquire(dir);
    ASSERT_EQ(lock.state(), DataDirLock::State::Locked);
    // A browser opened by xdg-open may outlive the application by hours.
    char sleep_name[] = "sleep";
    char seconds[] = "600";
    char* argv[] = {sleep_name, seconds, nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
  }
  EXPECT_EQ(DataDirLock::acquire(dir).state(), DataDirLock::State::Locked);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

TEST(SingleInstance, ADirectoryThatCannotBeMadeIsLeftToStartUpToReport) {
  TestDir tmp;
  tmp.write("file", "x");
  const DataDirLock lock = DataDirLock::acquire(tmp / "file/com.zorvik.desktop");
  EXPECT_EQ(lock.state(), DataDirLock::State::Unlockable);
  EXPECT_FALSE(lock.reason().empty());
}

TEST(SingleInstance, TellsAnEndingProcessFromARunningOne) {
  const std::string quiet = "Name:\tzorvik\nSigPnd:\t0000000000000000\nShdPnd:\t0000000000000000\n";
  struct Case {
    const char* name;
    std::string stat;
    std::string status;
    bool ending;
  };
  const Case cases[] = {
      {"running", "4242 (zorvik) S 1 4242 4242 0 -1 4194560 900 0 0 0", quiet, false},
      {"in the kernel's uninterruptible wait", "4242 (zorvik) D 1 4242 4242 0 -1 4194560 900", quiet, false},
      {"a zombie waiting for its threads", "4242 (zorvik) Z 1 4242 4242 0 -1 4227332 900", quiet, true},
      {"exiting", "4242 (zorvik) R 1 4242 4242 0 -1 4194564 900", quiet, true},
      {"killed, the signal not yet taken",
       "4242 (zorvik) S 1 4242 4242 0 -1 4194560 900",
       "Name:\tzorvik\nSigPnd:\t0000000000000000\nShdPnd:\t0000000000000100\n", true},
      {"killed, this thread's signal", "4242 (zorvik) S 1 4242 4242 0 -1 4194560 900",
       "Name:\tzorvik\nSigPnd:\t0000000000000100\nShdPnd:\t0000000000000000\n", true},
      {"another signal pending", "4242 (zorvik) S 1 4242 4242 0 -1 4194560 900",
       "Name:\tzorvik\nSigPnd:\t0000000000004000\nShdPnd:\t0000000000000000\n", false},
      {"a name with parentheses and a state in it", "4242 (a) Z (b) S 1 4242 4242 0 -1 4194560 900", quiet, false},
      {"gone", "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(process_is_ending(c.stat, c.status), c.ending);
  }
}

// The lock a killed application took lives on, with its locker gone, in
// whatever still has the descriptor (here this test, as a child that
// inherited it would). The next start waits for it instead of reporting a
// copy that no longer runs.
TEST(SingleInstance, AHolderWhoseLockerHasEndedIsWaitedFor) {
  TestDir tmp;
  const fs::path dir = tmp / "data";
  fs::create_directories(dir);
  int held = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  const pid_t locker = ::fork();
  ASSERT_GE(locker, 0);
  if (locker == 0) _exit(::flock(held, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(locker, &status, 0), locker);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(lock_holder_of(dir), LockHolder::Ending);

  int waits_told = 0;
  int sleeps = 0;
  // Out of patience: Busy, and nothing told.
  LockPatience none{std::chrono::milliseconds(0), std::chrono::milliseconds(100),
                    [&](std::chrono::milliseconds) { ++sleeps; }, [&] { ++waits_told; }};
  EXPECT_EQ(DataDirLock::acquire(dir, none).state(), DataDirLock::State::Busy);
  EXPECT_EQ(waits_told, 0);

  // Within the budget: told once, and locked as soon as the holder lets go.
  LockPatience some{std::chrono::seconds(60), std::chrono::milliseconds(100),
                    [&](std::chrono::milliseconds) {
                      if (++sleeps == 3) {
                        ::close(held);
                        held = -1;
                      }
                    },
                    [&] { ++waits_told; }};
  sleeps = 0;
  const DataDirLock lock = DataDirLock::acquire(dir, some);
  EXPECT_EQ(lock.state(), DataDirLock::State::Locked);
  EXPECT_EQ(waits_told, 1);
  EXPECT_EQ(sleeps, 3);
  if (held >= 0) ::close(held);
}

TEST(SingleInstance, ARunningHolderIsReportedAtOnce) {
  TestDir tmp;
  const fs::path dir = tmp / "data";
  fs::create_directories(dir);
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(release[1]);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    char byte;
    (void)!::read(release[0], &byte, 1);
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  EXPECT_EQ(lock_holder_of(dir), LockHolder::Running);
  int sleeps = 0;
  LockPatience long_wait{std::chrono::hours(1), std::chrono::milliseconds(100),
                         [&](std::chrono::milliseconds) { ++sleeps; }, nullptr};
  EXPECT_EQ(DataDirLock::acquire(dir, long_wait).state(), DataDirLock::State::Busy);
  EXPECT_EQ(sleeps, 0) << "a running copy is handed over to, not waited for";

  // Stopped where it stands, the holder still runs (a debugger, a paused
  // process): reported, not waited for.
  ::kill(holder, SIGSTOP);
  EXPECT_EQ(DataDirLock::acquire(dir, long_wait).state(), DataDirLock::State::Busy);
  ::kill(holder, SIGCONT);

  ::close(release[1]);
  ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
  EXPECT_EQ(DataDirLock::acquire(dir, long_wait).state(), DataDirLock::State::Locked);
  for (int fd : {ready[0], ready[1], release[0]}) ::close(fd);
}
