// Kills an install at random moments, again and again, and checks after
// each kill what a restarted application finds: the recorded version opens,
// is mounted and serves its files intact, and every chunk file that carries
// its final name is verified. A last install must then complete, fetching
// only the chunks that were not already verified on disk.
//
// The install runs in a child process: this test binary started again with
// a filter that selects PackCrashProbe, which performs one install when the
// probe variables are set and is skipped otherwise.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "base/sha256.h"
#include "packs/chunk_stage.h"
#include "packs/installed_packs.h"
#include "packs/pack_mounts.h"
#include "packs/pack_records.h"
#include "pack_world.h"

extern char** environ;

namespace {

constexpr const char* CROP = "ssw1-agriculture-crop";
constexpr int KILLS = 50;

PackFileList crash_pack_files(const std::string& version) {
  PackFileList files = {{"bundle.json", R"({"version":")" + version + R"("})"}};
  for (int i = 0; i < 6; ++i) {
    std::string media(40000, '\0');
    for (size_t k = 0; k < media.size(); ++k) media[k] = static_cast<char>((k * 13 + i + version[0]) % 251);
    files.emplace_back("media/" + std::to_string(i) + ".bin", std::move(media));
  }
  return files;
}

// Starts this binary as the probe; answers its pid.
pid_t spawn_probe(const std::filesystem::path& data_dir, const std::string& api_origin) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  env_text.push_back("ZORVIK_CRASH_PROBE_DATA=" + data_dir.string());
  env_text.push_back("ZORVIK_CRASH_PROBE_API=" + api_origin);
  std::vector<char*> envp;
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=PackCrashProbe.*";
  char* argv[] = {exe.data(), filter.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int err = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

// Every "NNNNN.chk" in the version's chunks directory matches its chunk.
void expect_every_named_chunk_verified(const std::filesystem::path& version_dir,
                                       const BuiltPack& pack) {
  const auto chunks_dir = version_dir / "chunks";
  if (!std::filesystem::exists(chunks_dir)) return;
  for (const auto& chunk : pack.meta.chunks) {
    const auto file = chunks_dir / chunk_file_name(chunk.index);
    if (std::filesystem::exists(file)) {
      EXPECT_TRUE(chunk_file_verified(file, chunk)) << file;
    }
  }
}

}  // namespace

TEST(PackCrashProbe, RunsOneInstall) {
  const char* data = std::getenv("ZORVIK_CRASH_PROBE_DATA");
  const char* api = std::getenv("ZORVIK_CRASH_PROBE_API");
  if (!data || !api) GTEST_SKIP() << "only run as the crash test's child";
  auto runtime = make_test_runtime(data);
  remount_installed_packs(*runtime);
  InstallContext context;
  context.runtime = runtime.get();
  context.api_base = api;
  auto result = install_exam_pack(context, "crop", InstallMode::InstallLatest);
  std::_Exit(result.ok() ? 0 : 3);
}

TEST(PackInstallCrash, RandomKillsNeverLeaveABrokenOrCorruptStore) {
  PackWorld world;
  const std::map<std::string, BuiltPack> packs = {
      {"1.0.0", world.publish(CROP, "1.0.0", crash_pack_files("1.0.0"), 16384)},
      {"2.0.0", world.publish(CROP, "2.0.0", crash_pack_files("2.0.0"), 16384)}};
  // Slow chunks spread an install over a few hundred milliseconds.
  for (const auto& [version, pack] : packs) {
    for (size_t i = 0; i < pack.chunks.size(); ++i) {
      auto reply = Reply::bytes(pack.chunks[i]).with_fault(Fault::Trickle);
      reply.trickle_piece = 4096;
      reply.trickle_interval = std::chrono::milliseconds(8);
      world.cdn.serve(world.chunk_path(pack, i), std::move(reply));
    }
  }
  auto serve_manifest = [&](const std::string& version) {
    world.api.serve(PackWorld::manifest_path(CROP),
                    Reply::json(cloud_manifest_json(packs.at(version), {world.cdn.url("/cdn")}).dump()));
  };
  serve_manifest("1.0.0");
  ASSERT_TRUE(world.ensure("crop").ok());

  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> kill_after_ms(0, 200);
  int completed = 0;
  for (int round = 0; round < KILLS; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string recorded = read_installed_packs(world.runtime->vault_dir).at(CROP).version;
    const std::string target = recorded == "1.0.0" ? "2.0.0" : "1.0.0";
    serve_manifest(target);
    // A damaged chunk left on disk must be fetched again, never trusted.
    // The victim's path, its damaged bytes and its intact bytes.
    struct Damaged {
      std::filesystem::path path;
      std::string bytes;
      std::string intact;
    };
    std::optional<Damaged> damaged;
    const auto target_chunks = world.version_dir(CROP, target) / "chunks";
    if (std::filesystem::exists(target_chunks)) {
      std::vector<std::filesystem::path> named;
      for (const auto& e : std::filesystem::directory_iterator(target_chunks)) {
        if (e.path().extension() == ".chk") named.push_back(e.path());
      }
      if (!named.empty()) {
        const auto& victim = named[random() % named.size()];
        const std::string intact = read_test_file(victim);
        std::string bytes = intact;
        bytes[bytes.size() / 2] = static_cast<char>(~bytes[bytes.size() / 2]);
        write_test_file(victim, bytes);
        damaged = Damaged{victim, bytes, intact};
      }
    }

    const pid_t child = spawn_probe(world.data.path(), world.api.origin());
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++completed;

    // A sealed version directory is complete, whenever the kill came: a
    // superseded version is renamed away before any of it is removed.
    for (const auto& entry : std::filesystem::directory_iterator(world.data / "packs" / CROP)) {
      if (!std::filesystem::exists(entry.path() / "meta.seal")) continue;
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".retired-")) continue;  // on its way out; start-up removes it
      EXPECT_TRUE(load_pack_dir(entry.path(), CROP, std::nullopt).ok()) << name << " is sealed but incomplete";
    }

    // What the application finds after the crash.
    world.restart();
    remount_installed_packs(*world.runtime);
    const auto records = read_installed_packs(world.runtime->vault_dir);
    ASSERT_EQ(records.count(CROP), 1u);
    const std::string now = records.at(CROP).version;
    ASSERT_TRUE(packs.count(now));
    for (const auto& [path, bytes] : crash_pack_files(now)) {
      ASSERT_EQ(world.served(CROP, path), bytes) << path;
    }
    // The one file damaged on purpose may still be waiting for its turn when
    // the kill came first. It is mended rather than removed: the version it
    // belongs to may be sealed, and a missing chunk there would be the test's
    // doing, not the installer's.
    if (damaged && std::filesystem::exists(damaged->path) &&
        read_test_file(damaged->path) == damaged->bytes) {
      write_test_file(damaged->path, damaged->intact);
    }
    for (const auto& [version, pack] : packs) {
      expect_every_named_chunk_verified(world.version_dir(CROP, version), pack);
    }
  }

  // The next install finishes, downloading only what was not verified.
  const std::string recorded = read_installed_packs(world.runtime->vault_dir).at(CROP).version;
  const std::string target = recorded == "1.0.0" ? "2.0.0" : "1.0.0";
  const BuiltPack& pack = packs.at(target);
  serve_manifest(target);
  std::vector<bool> on_disk;
  std::vector<int> hits_before;
  for (size_t i = 0; i < pack.chunks.size(); ++i) {
    on_disk.push_back(chunk_file_verified(
        world.version_dir(CROP, target) / "chunks" / chunk_file_name(i), pack.meta.chunks[i]));
    hits_before.push_back(world.cdn.hits(world.chunk_path(pack, i)));
  }
  auto last = world.update("crop");
  ASSERT_TRUE(last.ok()) << last.error();
  for (size_t i = 0; i < pack.chunks.size(); ++i) {
    EXPECT_EQ(world.cdn.hits(world.chunk_path(pack, i)) - hits_before[i], on_disk[i] ? 0 : 1)
        << "chunk " << i;
  }
  for (const auto& [path, bytes] : crash_pack_files(target)) {
    EXPECT_EQ(world.served(CROP, path), bytes) << path;
  }
  // Both kinds of outcome must have happened for the run to mean anything.
  RecordProperty("completed_installs", completed);
  EXPECT_LT(completed, KILLS);
}
