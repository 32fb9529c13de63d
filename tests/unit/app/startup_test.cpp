/*
 * Checks where the data directory is placed and what building the runtime state does on disk. The
 * path is resolved from values passed in, without touching the environment, while
 * build_runtime_state runs against real temporary directories. Failures are recognised by the
 * prefix of their error text, which tells which step went wrong.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "zorvik-startup-XXXXXX").string();
    // mkdtemp replaces the X characters inside the buffer it is given, so it needs the writable
    // string.
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    // Owner rights are restored first, since a directory without them could not be emptied. Errors
    // go into ec because a destructor must not throw.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
};

}  // namespace

TEST(ResolveDataDir, FollowsXdgThenHome) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg, home;
    std::string want;
  };
  const Case cases[] = {
      {"xdg set", "/x/data", "/home/u", "/x/data/com.zorvik.desktop"},
      {"xdg empty", "", "/home/u", "/home/u/.local/share/com.zorvik.desktop"},
      {"xdg relative is ignored", "rel/data", "/home/u", "/home/u/.local/share/com.zorvik.desktop"},
      {"xdg unset", std::nullopt, "/home/u", "/home/u/.local/share/com.zorvik.desktop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = resolve_data_dir_from(c.xdg, c.home);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got->string(), c.want);
  }
  auto none = resolve_data_dir_from(std::nullopt, std::nullopt);
  ASSERT_FALSE(none.ok());
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(none.error().rfind("resolve app_local_data_dir: ", 0), 0u);
}

TEST(BuildRuntimeState, CreatesPacksAndVaultButNotPublicAssets) {
  TempDir tmp;
  // Neither "deep" nor its child exists yet, so the parents have to be created too.
  const fs::path data = tmp.path / "deep" / "com.zorvik.desktop";
  auto state = build_runtime_state(data);
  ASSERT_TRUE(state.ok()) << state.error();
  EXPECT_TRUE(fs::is_directory(data / "packs"));
  EXPECT_TRUE(fs::is_directory(data / "vault"));
  EXPECT_FALSE(fs::exists(data / "public-assets"));
  EXPECT_EQ((*state)->data_dir, data);
  EXPECT_EQ((*state)->vault_dir, data / "vault");
  // A second start over the same directory is fine.
  EXPECT_TRUE(build_runtime_state(data).ok());
}

TEST(BuildRuntimeState, NamesTheStepThatFailed) {
  struct Case {
    const char* name;
    const char* blocker;  // a plain file where a directory must go
    const char* prefix;
  };
  const Case cases[] = {
      {"file named packs", "packs", "create packs dir: "},
      {"file named vault", "vault", "create vault dir failed: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    // The temporary stream closes at the end of this statement, so the blocking file is in place
    // before the build starts.
    std::ofstream(tmp.path / c.blocker) << "in the way";
    auto state = build_runtime_state(tmp.path);
    ASSERT_FALSE(state.ok());
    EXPECT_EQ(state.error().rfind(c.prefix, 0), 0u) << state.error();
    // Something must follow the prefix, so the cause is reported along with the step.
    EXPECT_GT(state.error().size(), std::string(c.prefix).size());
  }
}
