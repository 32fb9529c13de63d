/*
 * Turns a byte range of a pack's content stream into reads of fixed-size chunk files, and keeps
 * the tables of packs and locale packs that requests look up. A span read checks its range, walks
 * the chunk indices it covers and gets each chunk from the cache or, under a mutex of that chunk's
 * own, from disk. The bytes leave either as one copy or as slices that share ownership of the
 * chunk. Chunk buffers circulate: a load takes one from the pool, cache and readers share it, and
 * its last release offers it back. Putting a pack into a table also drops the exam's cached
 * chunks.
 */
#include "bank/bank_registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "bank/safe_paths.h"

namespace fs = std::filesystem;

// Folds the fields one after another into a running value. Each step depends on the value so far,
// so the same texts held by different fields generally hash differently.
size_t ChunkCacheKeyHash::operator()(const ChunkCacheKey& key) const {
  size_t h = std::hash<std::string>{}(key.exam_id);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(key.locale ? std::hash<std::string>{}(*key.locale) : 0x51ed27);
  mix(std::hash<std::string>{}(key.tier));
  mix(std::hash<std::string>{}(key.chunks_dir.native()));
  mix(std::hash<uint64_t>{}(key.index));
  return h;
}

ChunkBytes ChunkLru::get(const ChunkCacheKey& key) {
  auto it = map_.find(key);
  if (it == map_.end()) return nullptr;
  // Moving the node by splice keeps list iterators valid, so the one stored in map_ needs no
  // update.
  order_.splice(order_.begin(), order_, it->second);
  return it->second->second;
}

void ChunkLru::put(const ChunkCacheKey& key, ChunkBytes chunk) {
  if (auto it = map_.find(key); it != map_.end()) {
    it->second->second = std::move(chunk);
    order_.splice(order_.begin(), order_, it->second);
    return;
  }
  // Without this, a capacity of zero would count as full and reach back() on an empty list.
  if (capacity_ == 0) return;
  if (map_.size() >= capacity_) {
    // The map entry goes first because its key is read from the list node that pop_back destroys.
    // With a capacity of 16, the 17th distinct key pushes out the entry at the back.
    map_.erase(order_.back().first);
    order_.pop_back();
  }
  order_.emplace_front(key, std::move(chunk));
  map_.emplace(key, order_.begin());
}

// Scans the whole list, since entries are ordered by use and not by exam. Readers that still hold
// a removed chunk keep it alive through their own pointer.
void ChunkLru::remove_exam(std::string_view exam_id) {
  for (auto it = order_.begin(); it != order_.end();) {
    if (it->first.exam_id == exam_id) {
      map_.erase(it->first);
      it = order_.erase(it);
    } else {
      ++it;
    }
  }
}

// The buffer comes back with its old size and bytes, which read_whole_fd overwrites in place. Null
// means that nothing is spare and the caller allocates.
std::unique_ptr<std::string> ChunkBufferPool::take() {
  std::lock_guard lock(lock_);
  if (spare_.empty()) return nullptr;
  auto buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

// Capacity counts here, not size, so a large buffer that last held a short chunk is still kept. A
// buffer not stored is freed with the parameter.
void ChunkBufferPool::give(std::unique_ptr<std::string> buffer) {
  if (!buffer || buffer->capacity() < MIN_BYTES) return;
  std::lock_guard lock(lock_);
  if (spare_.size() < CAPACITY) spare_.push_back(std::move(buffer));
}

std::shared_ptr<BankRegistry> new_bank_registry() { return std::make_shared<BankRegistry>(); }

// Dropping the last reference to a chunk here runs its deleter, which takes the pool's lock while
// chunk_cache_lock is held. Pool code must therefore not take the cache lock.
void purge_chunk_cache(BankRegistry& registry, std::string_view exam_id) {
  std::lock_guard lock(registry.chunk_cache_lock);
  registry.chunk_cache.remove_exam(exam_id);
}

void mount_pack(BankRegistry& registry, PackPtr pack) {
  if (!pack) return;
  // Copied because the pack is moved into the map before the last purge needs the id.
  const std::string exam_id = pack->exam_id;
  purge_chunk_cache(registry, exam_id);
  {
    std::unique_lock lock(registry.mounted_lock);
    registry.mounted[exam_id] = std::move(pack);
  }
  // A request that found the previous pack may have cached a chunk between
  // the first purge and the swap; drop the exam's chunks once more.
  purge_chunk_cache(registry, exam_id);
}

bool is_exam_mounted(const BankRegistry& registry, std::string_view exam_id) {
  std::shared_lock lock(registry.mounted_lock);
  return registry.mounted.count(std::string(exam_id)) > 0;
}

// The returned pointer shares ownership, so a request can go on using the pack after another one
// has been mounted in its place.
PackPtr find_mounted_pack(const BankRegistry& registry, std::string_view exam_id) {
  std::shared_lock lock(registry.mounted_lock);
  auto it = registry.mounted.find(std::string(exam_id));
  return it == registry.mounted.end() ? nullptr : it->second;
}

bool register_locale_pack(BankRegistry& registry, const std::string& locale, PackPtr pack) {
  if (!pack) return false;
  // Held until the function returns, so mount_pack cannot swap the exam pack between the tier
  // comparison and the insertion.
  std::shared_lock mounted(registry.mounted_lock);
  auto it = registry.mounted.find(pack->exam_id);
  if (it == registry.mounted.end() || it->second->tier != pack->tier) return false;
  const std::string exam_id = pack->exam_id;
  {
    std::unique_lock lock(registry.locale_packs_lock);
    registry.locale_packs[{exam_id, locale}] = std::move(pack);
  }
  // Drops the chunks of the exam pack and of its other locales too; they are read again on demand.
  purge_chunk_cache(registry, exam_id);
  return true;
}

void set_public_assets_dir(BankRegistry& registry, fs::path dir) {
  std::unique_lock lock(registry.public_assets_dir_lock);
  registry.public_assets_dir = std::move(dir);
}

std::optional<fs::path> public_assets_dir(const BankRegistry& registry) {
  std::shared_lock lock(registry.public_assets_dir_lock);
  return registry.public_assets_dir;
}

namespace {

// Call it straight after the failed system call, before another call can change errno.
std::string errno_text() { return std::strerror(errno); }

// Reads the whole file into the buffer. The bytes a recycled buffer already
// holds are overwritten in place; the rest is appended through a small bounce
// buffer into reserved room, so a fresh chunk buffer is written once by the
// copy instead of being zero-filled by resize() first. A file that grew since
// fstat() is read to its end all the same.
Result<void> read_whole_fd(int fd, std::string& bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(errno_text());
  const auto announced = static_cast<size_t>(st.st_size);
  // A recycled buffer of 3 MiB keeps that size for a 4 MiB file: 3 MiB are overwritten in place
  // and the last 1 MiB is appended. A fresh buffer stays empty and is filled by appending alone.
  bytes.resize(std::min(bytes.size(), announced));  // shrinking fills nothing
  bytes.reserve(announced);
  size_t filled = 0;
  char bounce[64 * 1024];
  while (true) {
    const bool in_place = filled < bytes.size();
    ssize_t n = in_place ? ::read(fd, bytes.data() + filled, bytes.size() - filled)
                         : ::read(fd, bounce, sizeof bounce);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno_text());
    if (n == 0) break;
    if (!in_place) bytes.append(bounce, static_cast<size_t>(n));
    filled += static_cast<size_t>(n);
  }
  // If the file ended before the announced size, this cuts off bytes left from the buffer's
  // previous chunk.
  bytes.resize(filled);
  return success();
}

Result<ChunkBytes> read_chunk_file(const fs::path& path, const std::shared_ptr<ChunkBufferPool>& pool) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return fail("read chunk failed: " + errno_text());
  std::unique_ptr<std::string> buffer = pool->take();
  if (!buffer) buffer = std::make_unique<std::string>();
  if (auto read = read_whole_fd(fd.get(), *buffer); !read.ok()) {
    pool->give(std::move(buffer));
    return fail("read chunk failed: " + read.error());
  }
  // The last reader's release hands the buffer back to the pool.
  std::weak_ptr<ChunkBufferPool> home = pool;
  // The weak pointer lets a chunk outlive the pool: the lock then yields null and the unique_ptr
  // frees the buffer. The const_cast is valid because the string was created non-const.
  return ChunkBytes(buffer.release(), [home](const std::string* bytes) {
    std::unique_ptr<std::string> owned(const_cast<std::string*>(bytes));
    if (auto pool = home.lock()) pool->give(std::move(owned));
  });
}

// Removes the in-flight entry only when it is still the one this request
// waited on: a later load of the same chunk may have put its own there.
void remove_own_load(BankRegistry& registry, const ChunkCacheKey& key,
                     const std::shared_ptr<std::mutex>& own) {
  std::lock_guard lock(registry.chunk_loads_lock);
  auto it = registry.chunk_loads.find(key);
  if (it != registry.chunk_loads.end() && it->second == own) registry.chunk_loads.erase(it);
}

// The chunk from the cache, or read from its file once however many requests
// ask at the same moment.
Result<ChunkBytes> load_chunk(BankRegistry& registry, const ChunkCacheKey& key) {
  {
    std::lock_guard lock(registry.chunk_cache_lock);
    if (auto hit = registry.chunk_cache.get(key)) return hit;
  }
  std::shared_ptr<std::mutex> load_lock;
  {
    std::lock_guard lock(registry.chunk_loads_lock);
    auto& slot = registry.chunk_loads[key];
    if (!slot) slot = std::make_shared<std::mutex>();
    // This copy keeps the mutex alive for its waiters after the table entry has been erased.
    load_lock = slot;
  }
  std::lock_guard loading(*load_lock);
  {
    // Looks again because a request that waited on the load lock usually finds the chunk that the
    // one before it has just stored.
    std::lock_guard cache(registry.chunk_cache_lock);
    if (auto hit = registry.chunk_cache.get(key)) {
      remove_own_load(registry, key, load_lock);
      return hit;
    }
  }
  auto chunk = read_chunk_file(join_path_string(key.chunks_dir, chunk_file_name(key.index)),
                               registry.chunk_buffers);
  // Counts attempts, failed ones included.
  registry.chunk_file_reads.fetch_add(1, std::memory_order_relaxed);
  // A failure is not cached, so each waiting request then tries the file itself.
  if (chunk.ok()) {
    std::lock_guard cache(registry.chunk_cache_lock);
    registry.chunk_cache.put(key, *chunk);
  }
  // Comes after the put: if the entry went first, a newcomer could miss both the entry and the
  // cache and read the file a second time.
  remove_own_load(registry, key, load_lock);
  return chunk;
}

// Walks the chunks of a span, handing each chunk's slice to `take`.
template <typename Take>
Result<void> walk_span(BankRegistry& registry, const MountedPack& pack, uint64_t offset,
                       uint64_t len, Take&& take) {
  // A chunk size of zero would divide by zero below.
  const uint64_t cs = pack.chunk_size == 0 ? 1 : pack.chunk_size;
  const uint64_t first = offset / cs;
  // Needs len above zero and a sum that does not overflow; both callers run check_span and return
  // early for an empty span.
  const uint64_t last = (offset + len - 1) / cs;
  if (last > std::numeric_limits<uint32_t>::max()) return fail(std::string(INCOMPLETE_SPAN_TEXT));
  const uint64_t end = offset + len;
  for (uint64_t index = first; index <= last; ++index) {
    ChunkCacheKey key{pack.exam_id, pack.locale, pack.tier, pack.chunks_dir, index};
    auto chunk = load_chunk(registry, key);
    if (!chunk.ok()) return chunk.failure();
    const uint64_t start = cs * index;
    // Every chunk file holds exactly its part of the stream: a full chunk,
    // or the rest of the stream for the last one. A file of another length
    // is damage, even where the bytes asked for happen to be there.
    const uint64_t expected = std::min<uint64_t>(cs, pack.total_bytes - std::min(start, pack.total_bytes));
    if ((*chunk)->size() != expected) return fail(std::string(INCOMPLETE_SPAN_TEXT));
    // In that stream, offset 250 and length 100 take bytes 50 to 100 of chunk 2, then 0 to 50 of
    // chunk 3.
    const uint64_t from = offset > start ? offset - start : 0;
    const uint64_t to = std::min<uint64_t>((*chunk)->size(), end - start);
    if (from < to) take(*chunk, static_cast<size_t>(from), static_cast<size_t>(to - from));
  }
  return success();
}

Result<void> check_span(const MountedPack& pack, uint64_t offset, uint64_t len) {
  // The first test rules out overflow before the second one adds. A span ending exactly at
  // total_bytes passes.
  if (offset > std::numeric_limits<uint64_t>::max() - len || offset + len > pack.total_bytes) {
    return fail(std::string(INVALID_SPAN_TEXT));
  }
  return success();
}

}  // namespace

Result<std::string> read_pack_span(BankRegistry& registry, const MountedPack& pack,
                                   uint64_t offset, uint64_t len) {
  // Runs before the reserve below, so a length beyond the stream is refused without allocating for
  // it.
  TRY_RESULT(check_span(pack, offset, len));
  if (len == 0) return std::string();
  std::string out;
  out.reserve(static_cast<size_t>(len));
  auto walked = walk_span(registry, pack, offset, len,
                          [&](const ChunkBytes& chunk, size_t from, size_t count) {
                            if (out.size() + count > len) count = static_cast<size_t>(len - out.size());
                            out.append(chunk->data() + from, count);
                          });
  if (!walked.ok()) return walked.failure();
  if (out.size() != len) return fail(std::string(INCOMPLETE_SPAN_TEXT));
  return out;
}

Result<std::vector<SharedSlice>> read_pack_span_slices(BankRegistry& registry,
                                                       const MountedPack& pack, uint64_t offset,
                                                       uint64_t len) {
  TRY_RESULT(check_span(pack, offset, len));
  std::vector<SharedSlice> out;
  if (len == 0) return out;
  uint64_t total = 0;
  auto walked = walk_span(registry, pack, offset, len,
                          [&](const ChunkBytes& chunk, size_t from, size_t count) {
                            total += count;
                            // Each slice carries the chunk pointer beside its view, so the bytes
                            // stay valid after the cache evicts the chunk, and the buffer cannot
                            // be reused until the slices are gone.
                            out.push_back({chunk, std::string_view(chunk->data() + from, count)});
                          });
  if (!walked.ok()) return walked.failure();
  if (total != len) return fail(std::string(INCOMPLETE_SPAN_TEXT));
  return out;
}

std::optional<MountedEntry> find_mounted_entry(
    const std::vector<std::string_view>& exam_ids,
    const std::unordered_map<std::string, PackPtr>& mounted, std::string_view path) {
  const std::string wanted(path);
  for (std::string_view exam_id : exam_ids) {
    auto it = mounted.find(std::string(exam_id));
    if (it == mounted.end() || !it->second->files) continue;
    const FileIndex& files = *it->second->files;
    if (auto entry = files.find(wanted); entry != files.end()) {
      // Pack pointer and entry are both copied out, so the result stays usable once the caller
      // releases the lock.
      return MountedEntry{it->second, entry->second};
    }
    if (path == "irodori-audio/manifest.json") {
      if (auto entry = files.find("textbooks/manifest.json"); entry != files.end()) {
        return MountedEntry{it->second, entry->second};
      }
    }
  }
  return std::nullopt;
}

PackPtr find_locale_pack(const std::map<std::pair<std::string, std::string>, PackPtr>& packs,
                         std::string_view exam_id, std::string_view locale) {
  auto it = packs.find({std::string(exam_id), std::string(locale)});
  return it == packs.end() ? nullptr : it->second;
}

// Checked again at lookup because mount_pack may have replaced the exam pack with one of another
// tier while leaving the registered locale packs as they were.
PackPtr locale_pack_matches_tier(PackPtr locale_pack, const MountedPack& exam_pack) {
  if (locale_pack && locale_pack->tier == exam_pack.tier) return locale_pack;
  return nullptr;
}

std::optional<MountedEntry> find_locale_pack_entry(PackPtr locale_pack, std::string_view path) {
  if (!locale_pack || !locale_pack->files) return std::nullopt;
  auto it = locale_pack->files->find(std::string(path));
  if (it == locale_pack->files->end()) return std::nullopt;
  // Moving the pointer does not invalidate the iterator: the result now owns the pack, whose index
  // is still alive when the entry is copied.
  return MountedEntry{std::move(locale_pack), it->second};
}
