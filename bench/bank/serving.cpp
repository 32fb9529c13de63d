// Serving throughput of a pack: whole files through read_pack_span and
// through the zorvik-bank handler, beside a raw read() of the same chunk
// files and a copy of the same bytes already in memory, warm and cold, with
// one reader and with eight. Prints MiB/s and the two ratios the content
// protocol aims for, each beside its floor: handler warm >= 0.8 x the memory
// copy (raw read() alongside), eight readers >= 4 x one reader.
//
// Like is compared with like: the pack is as large as the chunk cache
// (CHUNK_CACHE_CAPACITY chunks of 8 MiB, 128 MiB) unless asked otherwise, so
// "warm" means the same for every row: everything the row reads is already
// in memory (the page cache for raw reads, the chunk cache for the others),
// and "cold" means nothing is (page cache dropped, a new registry). A larger
// pack is allowed; the warm rows of the cache then re-read chunk files from
// the page cache on every pass, and the table says so.
//
// This times the handler function alone, not what reaches a page; for that
// see page_delivery.cpp (bench/bank/run.sh runs both).
//
//   bench_bank_serving [pack MiB] [rounds]     (defaults 128, 3)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bank/bank_request.h"
#include "pack_builder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint64_t MIB = uint64_t{1} << 20;
constexpr uint64_t CHUNK_SIZE = 8 * MIB;
constexpr uint64_t FILE_SIZE = 3 * MIB + 12345;  // files straddle chunk boundaries

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "bench_bank_serving: %s\n", why.c_str());
  std::exit(1);
}

// Drops the files from the page cache (clean pages only; no root needed).
void drop_page_cache(const std::vector<fs::path>& files) {
  for (const auto& f : files) {
    int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

uint64_t raw_read(const fs::path& file, std::vector<char>& buffer) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) die("open " + file.string());
  uint64_t total = 0;
  while (true) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    total += static_cast<uint64_t>(n);
  }
  ::close(fd);
  return total;
}

// Runs work(reader, count) `passes` times on `readers` threads; answers
// MiB/s over the bytes they report. The threads are started and waiting
// before the clock starts, so thread start-up is not timed.
double timed(int readers, const std::function<uint64_t(int, int)>& work, int passes = 1) {
  std::atomic<uint64_t> bytes{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int r = 0; r < readers; ++r) {
    threads.emplace_back([&, r] {
      ready.fetch_add(1);
      go.wait(false);
      for (int p = 0; p < passes; ++p) bytes += work(r, readers);
    });
  }
  while (ready.load() < readers) std::this_thread::yield();
  const auto start = Clock::now();
  go = true;
  go.notify_all();
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return static_cast<double>(bytes.load()) / MIB / seconds;
}

double median(std::vector<double> xs) {
  std::sort(xs.begin(), xs.end());
  return xs.empty() ? 0 : xs[xs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t cache_mib = CHUNK_CACHE_CAPACITY * CHUNK_SIZE / MIB;
  const uint64_t pack_mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : cache_mib;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  char templ[] = "/var/tmp/zorvik-bench-XXXXXX";
  if (!::mkdtemp(templ)) die("mkdtemp");
  const fs::path root = templ;

  // The pack: files of a little over 3 MiB filling pack_mib, 8 MiB chunks.
  PackFileList files;
  uint64_t made = 0;
  for (int i = 0; made < pack_mib * MIB; ++i) {
    const uint64_t size = std::min(FILE_SIZE, pack_mib * MIB - made);
    std::string bytes(size, '\0');
    for (uint64_t j = 0; j < size; j += 4096) bytes[j] = static_cast<char>(i + j / 4096);
    files.emplace_back("book/" + std::to_string(i) + ".pdf", std::move(bytes));
    made += size;
  }
  PackBuildOptions options{.exam_id = "ssw1-bus", .chunk_size = CHUNK_SIZE};
  auto built = build_pack(files, options);
  if (!built) die(built.error());
  if (auto w = write_installed_pack(*built, root / "pack"); !w) die(w.error());
  auto pack = load_pack_dir(root / "pack", "ssw1-bus", std::nullopt);
  if (!pack) die(pack.error());
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  files.clear();
  std::vector<fs::path> chunk_files;
  for (const auto& entry : fs::directory_iterator(root / "pack/chunks")) chunk_files.push_back(entry.path());
  std::sort(chunk_files.begin(), chunk_files.end());

  std::printf("pack: %llu MiB, %zu files, %zu chunk files of %llu MiB; chunk cache: %llu MiB; %u hardware threads\n",
              static_cast<unsigned long long>(pack_mib), names.size(), chunk_files.size(),
              static_cast<unsigned long long>(CHUNK_SIZE / MIB), static_cast<unsigned long long>(cache_mib),
              std::thread::hardware_concurrency());
  if (pack_mib > cache_mib) {
    std::printf("the pack is larger than the chunk cache: warm rows of read_pack_span and the handler read\n"
                "every chunk file again (from the page cache), unlike warm raw reads\n");
  }

  // Reader r of n takes the r-th of n contiguous blocks of the items, so
  // readers work on different chunks as separate requests usually do.
  auto block = [](size_t count, int r, int n) {
    return std::pair{count * static_cast<size_t>(r) / static_cast<size_t>(n),
                     count * static_cast<size_t>(r + 1) / static_cast<size_t>(n)};
  };
  auto raw = [&](int r, int n) {
    std::vector<char> buffer(CHUNK_SIZE);
    uint64_t total = 0;
    auto [from, to] = block(chunk_files.size(), r, n);
    for (size_t i = from; i < to; ++i) total += raw_read(chunk_files[i], buffer);
    return total;
  };
  // The floor of serving from memory: the chunk files' bytes already in
  // this process, copied out into one reused buffer as the handler rows
  // copy theirs. Raw read() adds a system call per 8 MiB and copies from
  // the page cache, so it is the reference for cold reads, this one for warm.
  std::vector<std::string> in_memory;
  for (const auto& file : chunk_files) {
    std::vector<char> buffer(CHUNK_SIZE);
    std::string bytes;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) die("open " + file.string());
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes.append(buffer.data(), n);
    ::close(fd);
    in_memory.push_back(std::move(bytes));
  }
  auto copy = [&](int r, int n) {
    std::string out;
    uint64_t total = 0;
    auto [from, to] = block(in_memory.size(), r, n);
    for (size_t i = from; i < to; ++i) {
      out.assign(in_memory[i]);
      total += out.size();
    }
    return total;
  };
  std::shared_ptr<BankRegistry> registry;
  auto span = [&](int r, int n) {
    uint64_t total = 0;
    auto [from, to] = block(names.size(), r, n);
    for (size_t i = from; i < to; ++i) {
      const VirtualFileEntry& e = (*pack)->files->at(names[i]);
      auto bytes = read_pack_span(*registry, **pack, e.offset, e.length);
      if (!bytes) die(bytes.error());
      total += bytes->size();
    }
    return total;
  };
  // The handler answers large files as slices of cached chunks, without a
  // copy; the bytes are copied out here (into one reused buffer, as raw
  // read() fills one), since whoever serves them copies them at least once.
  auto handler = [&](int r, int n) {
    uint64_t total = 0;
    std::string out;
    auto [from, to] = block(names.size(), r, n);
    for (size_t i = from; i < to; ++i) {
      auto answer = handle_bank_request(*registry, {"GET", "/zv-banks/unso-bus/" + names[i], std::nullopt});
      if (answer.status != 200) die("handler answered " + std::to_string(answer.status));
      out.clear();
      if (answer.body_slices.empty()) out = std::move(answer.body);
      for (const auto& slice : answer.body_slices) out.append(slice.bytes);
      total += out.size();
    }
    return total;
  };

  struct Row {
    const char* name;
    std::function<uint64_t(int, int)> work;
    bool warm_only = false;
    double best[2][2] = {};  // [cold/warm][1 reader/8 readers]
    std::vector<double> runs[2][2];
  };
  Row rows[] = {{"memory copy (floor, warm)", copy, true},
                {"raw read() of the chunk files", raw},
                {"read_pack_span", span},
                {"handler (GET whole file)", handler}};
  // Every row in every round, one after the other, so that each ratio below
  // pairs figures of the same round (the load of a shared machine moves
  // between rounds); ratios are the median over rounds of each round's own.
  constexpr int WARM_PASSES = 4;
  for (int round = 0; round < rounds; ++round) {
    for (auto& row : rows) {
      for (int warm = row.warm_only ? 1 : 0; warm < 2; ++warm) {
        for (int many = 0; many < 2; ++many) {
          // Cold: a new registry and no chunk file in the page cache, one
          // pass. Warm: after one untimed pass of the same work, the steady
          // state of serving the pack again and again.
          registry = new_bank_registry();
          mount_pack(*registry, *pack);
          if (warm) timed(many ? 8 : 1, row.work);
          else drop_page_cache(chunk_files);
          const double mibs = timed(many ? 8 : 1, row.work, warm ? WARM_PASSES : 1);
          row.best[warm][many] = std::max(row.best[warm][many], mibs);
          row.runs[warm][many].push_back(mibs);
        }
      }
    }
  }
  auto paired = [&](const Row& a, int wa, int ma, const Row& b, int wb, int mb) {
    std::vector<double> ratios;
    for (int i = 0; i < rounds; ++i) ratios.push_back(a.runs[wa][ma][i] / b.runs[wb][mb][i]);
    return median(ratios);
  };

  std::printf("\n%-32s %12s %12s %12s %12s\n", "MiB/s (best of rounds)", "cold x1", "cold x8", "warm x1", "warm x8");
  for (const auto& row : rows) {
    std::printf("%-32s %12.0f %12.0f %12.0f %12.0f\n", row.name, row.best[0][0], row.best[0][1], row.best[1][0],
                row.best[1][1]);
  }
  const Row& floor = rows[0];
  const Row& raw_row = rows[1];
  const Row& handler_row = rows[3];
  std::printf("\nratios paired within each round, median of %d rounds:\n", rounds);
  std::printf("handler warm x1 / memory copy x1:      %.2f (target >= 0.80)\n", paired(handler_row, 1, 0, floor, 1, 0));
  std::printf("handler warm x1 / raw read() warm x1:  %.2f\n", paired(handler_row, 1, 0, raw_row, 1, 0));
  std::printf("read_pack_span warm x1 / memory copy:  %.2f\n", paired(rows[2], 1, 0, floor, 1, 0));
  std::printf("handler cold x1 / raw read() cold x1:  %.2f\n", paired(handler_row, 0, 0, raw_row, 0, 0));
  std::printf("handler warm x8 / handler warm x1:     %.2f (target >= 4.00)\n", paired(handler_row, 1, 1, handler_row, 1, 0));
  // What the machine itself gives eight readers, for judging the line above.
  std::printf("  floor: memory copy x8 / x1:          %.2f\n", paired(floor, 1, 1, floor, 1, 0));
  std::printf("  floor: raw read() warm x8 / x1:      %.2f\n", paired(raw_row, 1, 1, raw_row, 1, 0));
  std::printf("handler cold x8 / handler cold x1:     %.2f (raw read(): %.2f)\n", paired(handler_row, 0, 1, handler_row, 0, 0),
              paired(raw_row, 0, 1, raw_row, 0, 0));

  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
