/*
 * Checks which chunks of a pack are already on disk and downloads the rest on worker threads. The
 * calling thread walks the manifest, hashes existing files and queues the indexes of missing
 * chunks, while workers take them from the queue and try each base in turn. Each chunk ends with a
 * result in its own slot, and the caller reads the slots in manifest order. One byte counter,
 * shared by reused chunks and running attempts, drives the progress events; a failed attempt takes
 * its bytes back out. All workers must be joined before the stage returns, because they use its
 * locals by reference.
 */
#include "packs/chunk_stage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "base/sha256.h"
#include "net/http_client.h"
#include "packs/pack_files.h"

void StageCancel::cancel() {
  {
    // The flag is atomic, but it is set under the mutex so that a sleeper cannot test it, miss the
    // notification and then wait out its full pause.
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  wake_.notify_all();
}

void StageCancel::sleep_for(std::chrono::milliseconds pause) const {
  std::unique_lock lock(mutex_);
  // The predicate is tested before waiting, so a pause begun after cancellation returns at once,
  // and a spurious wake-up does not shorten it.
  wake_.wait_for(lock, pause, [&] { return cancelled_.load(); });
}

// Joins with exactly one slash: "host/a//" and "/b/c" give "host/a/b/c". Slashes inside either
// part are kept.
std::string chunk_download_url(std::string_view base, std::string_view r2_key) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  while (!r2_key.empty() && r2_key.front() == '/') r2_key.remove_prefix(1);
  std::string url(base);
  url += '/';
  url += r2_key;
  return url;
}

std::chrono::milliseconds retry_pause(int attempt) {
  return std::chrono::milliseconds(attempt * 300 + 300);
}

// Every failure, from a missing file to a read error, counts as not verified, which sends the
// chunk to the download queue.
bool chunk_file_verified(const std::filesystem::path& path, const ChunkMeta& chunk) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // The checks use the open descriptor, so they describe the very file that is hashed below.
  // Comparing the size first spares reading a file that cannot match.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) != chunk.bytes) {
    ::close(fd);
    return false;
  }
  Sha256 hasher;
  std::string buffer(1 << 20, '\0');
  uint64_t seen = 0;
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      // A read interrupted by a signal has consumed nothing, so it is simply repeated.
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    seen += static_cast<uint64_t>(n);
    hasher.update(std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
  ::close(fd);
  // The file may have changed size under us; only what was hashed counts.
  return seen == chunk.bytes && hasher.finish_hex() == chunk.sha256;
}

namespace {

struct StageShared {
  const ChunkStageInput& input;
  uint64_t total = 1;
  // Holds verified bytes plus those of attempts still running, so it can fall when an attempt
  // fails.
  std::atomic<uint64_t> counter{0};
  StageCancel cancel;
  // Download events of the attempts go through `report`, so the count the
  // page sees never goes backwards. Every saved chunk reports too: a pack of
  // chunks smaller than the throttle's step would otherwise sit at 0 %
  // until its last byte.
  std::mutex report_lock;
  uint64_t reported = 0;

  explicit StageShared(const ChunkStageInput& in) : input(in) {}

  // Clamps to the total and drops anything not above the last reported count. With 60 reported, an
  // attempt that fails and lowers the counter to 40 stays silent on retry until 61. The lock is
  // held while emitting, so events leave in rising order.
  void report(uint64_t count) {
    std::lock_guard lock(report_lock);
    const uint64_t now = std::min(count, total);
    if (now <= reported) return;
    reported = now;
    emit_pack_download_progress(input.progress, "downloading", now, total, download_percent(now, total));
  }

  void pause(std::chrono::milliseconds how_long) {
    if (cancel.cancelled()) return;
    // An injected sleeper is not woken by cancellation, which is why the flag is tested before
    // calling it.
    if (input.sleep) {
      input.sleep(how_long);
    } else {
      cancel.sleep_for(how_long);
    }
  }
};

// The part file of one attempt. Bytes are written as they arrive, so memory
// stays flat however large a chunk is; the file only gets its final name
// after the whole body was checked.
class PartFile {
 public:
  explicit PartFile(std::filesystem::path path) : path_(std::move(path)) {}
  ~PartFile() { close_fd(); }

  Result<void> append(std::string_view bytes) {
    // The file is opened on the first bytes, so a response refused at its head creates none.
    if (fd_ < 0) TRY_RESULT(open());
    // write may accept only part of the data: if 4096 of 10000 bytes go out, the loop continues
    // with the remaining 5904.
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail(os_error_text(errno));
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return success();
  }

  // Flushes to disk and closes; a chunk that reaches its final name must
  // survive a crash intact, since opening a pack never hashes it again.
  Result<void> finish() {
    // An empty chunk never reaches append, so its file is created here.
    if (fd_ < 0) TRY_RESULT(open());
    const bool synced = ::fsync(fd_) == 0;
    // Saved before closing, since close may overwrite errno.
    const int err = errno;
    const bool closed = close_fd();
    if (!synced) return fail(os_error_text(err));
    if (!closed) return fail(os_error_text(errno));
    return success();
  }

  void discard() {
    close_fd();
    ::unlink(path_.c_str());
  }

 private:
  // Truncation makes every attempt start from an empty file, whatever an earlier one left behind.
  Result<void> open() {
    // Never through a link planted under the part file's name.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) return fail(os_error_text(errno));
    return success();
  }
  bool close_fd() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    // Cleared even when close fails, so the destructor cannot close a descriptor number that has
    // since been reused.
    fd_ = -1;
    return ok;
  }

  std::filesystem::path path_;
  int fd_ = -1;
};

// Failed leads to another attempt or base; SaveFailed ends the chunk's task at once, because the
// downloaded body was good and only the local rename failed.
enum class AttemptEnd { Saved, Failed, SaveFailed };

struct AttemptResult {
  AttemptEnd end = AttemptEnd::Failed;
  std::string text;
};

// Streams one body into the part file while hashing and counting it, then checks length and hash,
// syncs, and renames. Each way out other than Saved returns this attempt's bytes to the shared
// counter and removes the part file.
AttemptResult run_attempt(StageShared& shared, const ChunkMeta& chunk, const std::string& url,
                          const std::filesystem::path& final_path,
                          const std::filesystem::path& part_path) {
  const auto& input = shared.input;
  uint64_t own = 0;  // this attempt's share of the shared counter
  uint64_t received = 0;
  // Set when one of the callbacks below stops the transfer, so its precise text is preferred to
  // the client's general error.
  std::optional<std::string> own_failure;
  DownloadEventThrottle throttle(shared.total);
  Sha256 hasher;
  PartFile part(part_path);

  HttpRequest request;
  request.url = url;
  request.max_body_bytes = std::nullopt;  // the cut-off at `bytes` is ours
  request.cancelled = [&shared] { return shared.cancel.cancelled(); };

  auto on_head = [&](const HttpResponse& head) -> Result<void> {
    if (!head.is_success()) {
      own_failure = "分片返回 HTTP " + status_text(head.status);
      return fail(*own_failure);
    }
    return success();
  };
  auto on_body = [&](std::string_view piece) -> Result<void> {
    received += piece.size();
    // Counted before any check can fail, so that own matches what was added to the shared counter
    // and can be subtracted exactly.
    own += piece.size();
    // fetch_add returns the value before the addition; adding the piece again gives the count
    // including it, even with other workers adding at the same time.
    const uint64_t now = shared.counter.fetch_add(piece.size()) + piece.size();
    if (throttle.due(now)) shared.report(now);
    // Stops an overlong body before the excess piece is hashed or written, so the part file never
    // grows beyond the manifest's size.
    if (received > chunk.bytes) {
      own_failure = "分片大小不匹配: " + std::to_string(received) + " != " + std::to_string(chunk.bytes);
      return fail(*own_failure);
    }
    hasher.update(piece);
    if (auto written = part.append(piece); !written.ok()) {
      own_failure = "写入缓存分片失败：" + written.error();
      return fail(*own_failure);
    }
    return success();
  };

  HttpOutcome outcome = input.http->stream(request, on_head, on_body);

  auto failed = [&](std::string text) {
    shared.counter.fetch_sub(own);
    part.discard();
    return AttemptResult{AttemptEnd::Failed, std::move(text)};
  };

  if (own_failure) return failed(*own_failure);
  if (!outcome.ok()) {
    const auto& error = *outcome.error;
    switch (error.kind) {
      case HttpErrorKind::Transport:
        return failed("下载分片失败：" + error.text);
      case HttpErrorKind::Cancelled:
        return failed("download cancelled");
      default:
        return failed("读取网络流失败：" + error.text);
    }
  }
  // Overlong bodies were stopped during the transfer, so this catches a body that ended early.
  if (received != chunk.bytes) {
    return failed("分片大小不匹配: " + std::to_string(received) + " != " +
                  std::to_string(chunk.bytes));
  }
  if (hasher.finish_hex() != chunk.sha256) return failed("分片 SHA-256 校验失败");
  if (auto done = part.finish(); !done.ok()) return failed("写入缓存分片失败：" + done.error());

  // Both names are in the same directory, so the rename replaces a damaged chunk in one step and
  // no reader finds a half-written file under the final name.
  if (::rename(part_path.c_str(), final_path.c_str()) != 0) {
    const int err = errno;
    shared.counter.fetch_sub(own);
    ::unlink(part_path.c_str());
    return {AttemptEnd::SaveFailed, "保存分片失败：" + os_error_text(err)};
  }
  shared.report(shared.counter.load());
  return {AttemptEnd::Saved, {}};
}

// Two bases allow up to six attempts. The error returned is that of the last attempt, or the
// initial text when there are no bases.
Result<void> download_chunk_task(StageShared& shared, const ChunkMeta& chunk) {
  const auto& input = shared.input;
  const auto final_path = input.chunks_dir / chunk_file_name(chunk.index);
  const auto part_path = input.chunks_dir / (chunk_file_name(chunk.index) + ".part");
  std::string last_error = "没有可用的下载节点";
  for (const auto& base : *input.bases) {
    const std::string url = chunk_download_url(base, chunk.r2_key);
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (shared.cancel.cancelled()) return fail("download cancelled");
      auto result = run_attempt(shared, chunk, url, final_path, part_path);
      if (result.end == AttemptEnd::Saved) return success();
      if (result.end == AttemptEnd::SaveFailed) return fail(result.text);
      last_error = std::move(result.text);
      shared.pause(retry_pause(attempt));
    }
  }
  return fail(last_error);
}

// Completion slots, one per chunk, waited for in manifest order.
struct Slots {
  std::mutex mutex;
  std::condition_variable done_cv;
  std::vector<std::optional<Result<void>>> results;

  void set(size_t i, Result<void> r) {
    {
      std::lock_guard lock(mutex);
      results[i] = std::move(r);
    }
    done_cv.notify_all();
  }
  // Returns at once if the result is already there, so a chunk may finish long before its turn
  // comes.
  Result<void> wait(size_t i) {
    std::unique_lock lock(mutex);
    done_cv.wait(lock, [&] { return results[i].has_value(); });
    return *results[i];
  }
};

// The download queue of the stage, fed in manifest order while the chunks on
// disk are still being checked.
struct Queue {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<size_t> items;
  bool closed = false;

  void push(size_t i) {
    {
      std::lock_guard lock(mutex);
      items.push_back(i);
    }
    cv.notify_one();
  }
  void close() {
    {
      std::lock_guard lock(mutex);
      closed = true;
    }
    cv.notify_all();
  }
  std::optional<size_t> pop() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return closed || !items.empty(); });
    // Reached empty only after closing. Items queued before the close are still handed out, so
    // closing loses no chunk.
    if (items.empty()) return std::nullopt;
    size_t i = items.front();
    items.pop_front();
    return i;
  }
};

}  // namespace

Result<void> run_chunk_stage(const ChunkStageInput& input) {
  const auto& chunks = *input.chunks;
  StageShared shared(input);
  uint64_t sum = 0;
  // The sum stops at UINT64_MAX instead of wrapping to a small total. If it is zero, the next line
  // uses 1, so the total is never zero.
  for (const auto& c : chunks) sum = (c.bytes > UINT64_MAX - sum) ? UINT64_MAX : sum + c.bytes;
  shared.total = sum == 0 ? 1 : sum;

  Slots slots;
  // Sized before any worker starts and never resized, so each index keeps its slot.
  slots.results.resize(chunks.size());
  Queue queue;
  std::vector<std::thread> workers;
  const size_t parallel = std::max<size_t>(1, input.max_parallel);

  auto worker = [&] {
    while (auto i = queue.pop()) {
      // Every index taken from the queue must get a result, even after cancellation, or a wait on
      // its slot would never end. Exceptions become results too, since one leaving a thread
      // function would terminate the program.
      Result<void> result = fail("download cancelled");
      if (!shared.cancel.cancelled()) {
        try {
          result = download_chunk_task(shared, chunks[*i]);
        } catch (const std::exception& e) {
          result = fail(std::string("下载线程异常：") + e.what());
        } catch (...) {
          result = fail("下载线程异常：unknown exception");
        }
      }
      slots.set(*i, std::move(result));
    }
  };

  auto stop_workers = [&] {
    queue.close();
    for (auto& t : workers) t.join();
  };

  for (size_t i = 0; i < chunks.size(); ++i) {
    const auto& chunk = chunks[i];
    if (chunk_file_verified(input.chunks_dir / chunk_file_name(chunk.index), chunk)) {
      const uint64_t now = shared.counter.fetch_add(chunk.bytes) + chunk.bytes;
      emit_pack_download_progress(input.progress, "downloading", now, shared.total,
                                  download_percent(now, shared.total));
      slots.set(i, success());
      continue;
    }
    // One worker is added per missing chunk up to the limit, so a complete pack starts no threads.
    if (workers.size() < parallel) {
      try {
        workers.emplace_back(worker);
      } catch (const std::system_error& e) {
        // With at least one worker running, the chunk is still queued and the stage goes on with
        // fewer threads. With none, nobody would take it, so its slot is filled here.
        if (workers.empty()) {
          slots.set(i, fail(std::string("下载线程异常：") + e.what()));
          continue;
        }
      }
    }
    queue.push(i);
  }
  queue.close();

  // If chunk 5 fails while chunk 2 is still running, the stage waits for chunk 2 first and returns
  // its failure if it has one.
  for (size_t i = 0; i < chunks.size(); ++i) {
    auto result = slots.wait(i);
    if (!result.ok()) {
      // Later downloads would only be thrown away with the failed install:
      // stop them and make sure none writes after the command has answered.
      shared.cancel.cancel();
      stop_workers();
      return result;
    }
  }
  stop_workers();
  return success();
}
