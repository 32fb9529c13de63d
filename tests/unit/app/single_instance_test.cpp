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
#include <string>
#include <vector>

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

namespace {

// The descriptor of this process that has `file` open, or -1.
int descriptor_of(const fs::path& file) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(entry.path(), ec) == file) return std::stoi(entry.path().filename().string());
  }
  return -1;
}

std::string text_of(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A child that takes the flock on the lock file of `dir` (made when
// missing) and holds it until released.
class LockHolderProcess {
 public:
  explicit LockHolderProcess(const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path file = dir / DATA_DIR_LOCK_FILE;
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(release_[1]);
      const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
      const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
      (void)!::write(ready[1], &ok, 1);
      char byte;
      (void)!::read(release_[0], &byte, 1);
      _exit(0);
    }
    char ok = 0;
    locked_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(release_[0]);
  }
  ~LockHolderProcess() { release(); }
  bool locked() const { return locked_; }
  pid_t pid() const { return pid_; }
  void release() {
    if (pid_ <= 0) return;
    ::close(release_[1]);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool locked_ = false;
};

}  // namespace

TEST(SingleInstance, TheDataDirectoryIsLockedByOneHolderAtATime) {
  TestDir tmp;
  const fs::path dir = tmp / "share/com.zorvik.desktop";
  {
    DataDirLock first = DataDirLock::acquire(dir);  // creates the directory
    ASSERT_EQ(first.state(), DataDirLock::State::Locked) << first.reason();
    EXPECT_TRUE(fs::is_directory(dir));
    // The lock file is all the lock puts in the learner's folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{std::string(DATA_DIR_LOCK_FILE)});
    EXPECT_EQ(DataDirLock::acquire(dir).state(), DataDirLock::State::Busy);
    DataDirLock moved = std::move(first);
    EXPECT_EQ(DataDirLock::acquire(dir).state(), DataDirLock::State::Busy);
  }
  EXPECT_EQ(DataDirLock::acquire(dir).state(), DataDirLock::State::Locked);
}

// A network file system locks only through a descriptor open for writing
// (a read-only one gets EBADF and no lock at all); the lock is taken so.
TEST(SingleInstance, TheLockIsTakenThroughADescriptorOpenForWriting) {
  TestDir tmp;
  const fs::path dir = tmp / "data";
  const DataDirLock lock = DataDirLock::acquire(dir);
  ASSERT_EQ(lock.state(), DataDirLock::State::Locked) << lock.reason();
  const int fd = descriptor_of(dir / DATA_DIR_LOCK_FILE);
  ASSERT_GE(fd, 0) << "no descriptor of the lock file";
  const int flags = ::fcntl(fd, F_GETFL);
  EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
  EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
  EXPECT_NE(text_of("/proc/self/fdinfo/" + std::to_string(fd)).find("FLOCK  ADVISORY  WRITE"), std::string::npos);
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
  const std::string quiet = "Name:\tzorvik\nSigPnd:\t0000000000000000\nShdPnd:\t0000000000000000\nCoreDumping:\t0\n";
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
      // A crash that writes a core: the crashed thread dumps (PF_DUMPCORE),
      // the others wait for it, neither exiting nor killed.
      {"writing its core, the first thread crashed", "4242 (zorvik) R 1 4242 4242 0 -1 4194880 900", quiet, true},
      {"writing its core, another thread crashed", "4242 (zorvik) S 1 4242 4242 0 -1 4194560 900",
       "Name:\tzorvik\nSigPnd:\t0000000000000000\nShdPnd:\t0000000000000000\nCoreDumping:\t1\n", true},
      {"a name with parentheses and a state in it", "4242 (a) Z (b) S 1 4242 4242 0 -1 4194560 900", quiet, false},
      {"gone", "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(process_is_ending(c.stat, c.status), c.ending);
  }
}

// Who holds a lock, from the kernel's texts. /proc/locks names the file by
// its superblock's device, which mountinfo gives for the descriptor's mount;
// stat() may give another (a btrfs subvolume's own device).
TEST(SingleInstance, FindsTheLockHolderFromTheKernelsTexts) {
  const std::string mounts =
      "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
      "46 27 0:40 / /home rw,relatime shared:30 - btrfs /dev/sda2 rw,space_cache=v2,subvolid=5,subvol=/\n"
      "47 27 0:41 / /srv rw,relatime shared:31 - btrfs /dev/sdb1 rw,subvolid=5,subvol=/\n";
  const std::string on_home = "pos:\t0\nflags:\t02100002\nmnt_id:\t46\nino:\t257\n";
  const std::string on_root = "pos:\t0\nflags:\t02100002\nmnt_id:\t27\nino:\t11002665\n";
  const ProcessTexts running{"4242 (zorvik) S 1 4242 4242 0 -1 4194560 900", "Name:\tzorvik\nCoreDumping:\t0\n"};
  const ProcessTexts dumping{"4242 (zorvik) S 1 4242 4242 0 -1 4194560 900", "Name:\tzorvik\nCoreDumping:\t1\n"};
  const ProcessTexts zombie{"4242 (zorvik) Z 1 4242 4242 0 -1 4227332 900", ""};
  struct Case {
    const char* name;
    std::string fdinfo;
    unsigned long long inode;
    std::string locks;
    ProcessTexts holder;
    LockHolder want;
  };
  const Case cases[] = {
      {"ext4: a running copy", on_root, 11002665, "1: FLOCK  ADVISORY  WRITE 4242 fe:00:11002665 0 EOF\n", running,
       LockHolder::Running},
      {"btrfs: the superblock's device, not the subvolume's", on_home, 257,
       "1: POSIX  ADVISORY  WRITE 99 fe:00:11075728 0 EOF\n2: FLOCK  ADVISORY  WRITE 4242 00:28:257 0 EOF\n", zombie,
       LockHolder::Ending},
      {"btrfs: a running copy", on_home, 257, "2: FLOCK  ADVISORY  WRITE 4242 00:28:257 0 EOF\n", running,
       LockHolder::Running},
      {"a copy writing its core", on_home, 257, "1: FLOCK  ADVISORY  WRITE 4242 00:28:257 0 EOF\n", dumping,
       LockHolder::Ending},
      {"a locker that has ended, its descriptor inherited", on_home, 257,
       "1: FLOCK  ADVISORY  WRITE 0 00:28:257 0 EOF\n", running, LockHolder::Ending},
      {"a waiter's line is not the holder's", on_home, 257,
       "1: FLOCK  ADVISORY  WRITE 4242 00:28:257 0 EOF\n1: -> FLOCK  ADVISORY  WRITE 5151 00:28:257 0 EOF\n", zombie,
       LockHolder::Ending},
      {"the same inode number on another btrfs", on_home, 257, "1: FLOCK  ADVISORY  WRITE 4242 00:29:257 0 EOF\n",
       running, LockHolder::Unseen},
      {"a POSIX lock on the file is not ours", on_home, 257, "1: POSIX  ADVISORY  WRITE 4242 00:28:257 0 EOF\n",
       running, LockHolder::Unseen},
      {"held from another computer: not in the list", on_home, 257, "1: FLOCK  ADVISORY  WRITE 7 fe:00:12 0 EOF\n",
       running, LockHolder::Unseen},
      {"no mount id to tell the device by", "pos:\t0\nflags:\t02100002\n", 257,
       "1: FLOCK  ADVISORY  WRITE 4242 00:28:257 0 EOF\n", zombie, LockHolder::Running},
      {"a mount missing from mountinfo", "mnt_id:\t99\n", 257, "1: FLOCK  ADVISORY  WRITE 4242 00:28:257 0 EOF\n",
       zombie, LockHolder::Running},
      {"the list could not be read", on_home, 257, "", zombie, LockHolder::Running},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LockTexts texts{c.fdinfo, mounts, c.locks, c.inode};
    EXPECT_EQ(lock_holder_in(texts, [&](long long pid) {
                EXPECT_EQ(pid, 4242);
                return c.holder;
              }),
              c.want);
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
  int held = ::open((dir / DATA_DIR_LOCK_FILE).c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(held, 0);
  const pid_t locker = ::fork();
  ASSERT_GE(locker, 0);
  if (locker == 0) _exit(::flock(held, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(locker, &status, 0), locker);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(lock_holder_of(held), LockHolder::Ending);

  int waits_told = 0;
  int sleeps = 0;
  // Out of patience: Busy, and nothing told.
  LockPatience none{std::chrono::milliseconds(0), std::chrono::milliseconds(100), HolderWait::Ending,
                    [&](std::chrono::milliseconds) { return ++sleeps > 0; }, [&] { ++waits_told; }};
  EXPECT_EQ(DataDirLock::acquire(dir, none).state(), DataDirLock::State::Busy);
  EXPECT_EQ(waits_told, 0);

  // Given up by the learner: Busy at once.
  LockPatience stopped = none;
  stopped.budget = std::chrono::seconds(60);
  stopped.sleep = [&](std::chrono::milliseconds) { return ++sleeps > 2; };
  EXPECT_EQ(DataDirLock::acquire(dir, stopped).state(), DataDirLock::State::Busy);
  EXPECT_EQ(sleeps, 1);
  EXPECT_EQ(waits_told, 1);

  // Within the budget: told once, and locked as soon as the holder lets go.
  LockPatience some{std::chrono::seconds(60), std::chrono::milliseconds(100), HolderWait::Ending,
                    [&](std::chrono::milliseconds) {
                      if (++sleeps == 3) {
                        ::close(held);
                        held = -1;
                      }
                      return true;
                    },
                    [&] { ++waits_told; }};
  sleeps = 0;
  waits_told = 0;
  const DataDirLock lock = DataDirLock::acquire(dir, some);
  EXPECT_EQ(lock.state(), DataDirLock::State::Locked);
  EXPECT_EQ(waits_told, 1);
  EXPECT_EQ(sleeps, 3);
  if (held >= 0) ::close(held);
}

// The /proc path finds a real holder on this machine's own file system.
TEST(SingleInstance, ARunningHolderIsReportedAtOnce) {
  TestDir tmp;
  const fs::path dir = tmp / "data";
  LockHolderProcess holder(dir);
  ASSERT_TRUE(holder.locked());
  const int fd = ::open((dir / DATA_DIR_LOCK_FILE).c_str(), O_RDONLY);
  EXPECT_EQ(lock_holder_of(fd), LockHolder::Running);
  ::close(fd);
  int sleeps = 0;
  LockPatience long_wait{std::chrono::hours(1), std::chrono::milliseconds(100), HolderWait::Ending,
                         [&](std::chrono::milliseconds) { return ++sleeps > 0; }, nullptr};
  EXPECT_EQ(DataDirLock::acquire(dir, long_wait).state(), DataDirLock::State::Busy);
  EXPECT_EQ(sleeps, 0) << "a running copy is handed over to, not waited for";

  // Stopped where it stands, the holder still runs (a debugger, a paused
  // process): reported, not waited for.
  ::kill(holder.pid(), SIGSTOP);
  EXPECT_EQ(DataDirLock::acquire(dir, long_wait).state(), DataDirLock::State::Busy);
  ::kill(holder.pid(), SIGCONT);

  holder.release();
  EXPECT_EQ(DataDirLock::acquire(dir, long_wait).state(), DataDirLock::State::Locked);
}

// A running copy that did not answer the hand-over (frozen, or writing its
// core) is waited for like an ending one, until it lets go or the budget
// runs out.
TEST(SingleInstance, ACopyThatDoesNotAnswerIsWaitedForWhenAsked) {
  TestDir tmp;
  const fs::path dir = tmp / "data";
  LockHolderProcess holder(dir);
  ASSERT_TRUE(holder.locked());
  int sleeps = 0;
  LockPatience any{std::chrono::seconds(1), std::chrono::milliseconds(100), HolderWait::Any,
                   [&](std::chrono::milliseconds) { return ++sleeps > 0; }, nullptr};
  EXPECT_EQ(DataDirLock::acquire(dir, any).state(), DataDirLock::State::Busy);
  EXPECT_EQ(sleeps, 10) << "the whole budget";

  sleeps = 0;
  any.sleep = [&](std::chrono::milliseconds) {
    if (++sleeps == 2) holder.release();
    return true;
  };
  EXPECT_EQ(DataDirLock::acquire(dir, any).state(), DataDirLock::State::Locked);
  EXPECT_EQ(sleeps, 2);
}
