#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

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
