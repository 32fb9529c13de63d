// The content protocol's shared state: mounted exam packs, registered locale
// packs, a 16-entry LRU cache of chunk files with single-flight loads, the
// per-file locks of textbook-audio downloads and the public-asset directory.
//
// Lock order, never reversed: mounted (read) before locale_packs, and
// mounted (read) before chunk_cache; in a span read a chunk's load lock
// before chunk_cache before chunk_loads. No registry lock is held while a
// chunk file is read or bytes are copied out.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bank/mounted_pack.h"
#include "base/result.h"
#include "core/scheme_records.h"

struct ChunkCacheKey {
  std::string exam_id;
  std::optional<std::string> locale;
  std::string tier;
  std::filesystem::path chunks_dir;
  // 64 bits: an index past 32 bits is refused, never truncated to another
  // chunk's file.
  uint64_t index = 0;

  bool operator==(const ChunkCacheKey&) const = default;
};

struct ChunkCacheKeyHash {
  size_t operator()(const ChunkCacheKey& key) const;
};

// The complete bytes of one chunk file, immutable, shared by readers.
using ChunkBytes = std::shared_ptr<const std::string>;

inline constexpr size_t CHUNK_CACHE_CAPACITY = 16;

// Buffers of chunks that left the cache and that no reader holds any more,
// kept for the next chunk load: a sweep over a pack larger than the cache
// then reads into memory that is already mapped instead of faulting in and
// zeroing fresh pages for every chunk. Holds at most CAPACITY buffers: one
// for each chunk load that runs at once when eight fetches sweep a pack in
// parallel on the request threads; more would only hold idle memory.
class ChunkBufferPool {
 public:
  static constexpr size_t CAPACITY = 8;
  // Smaller buffers are cheap to allocate and are not kept.
  static constexpr size_t MIN_BYTES = size_t{1} << 20;

  std::unique_ptr<std::string> take();
  void give(std::unique_ptr<std::string> buffer);

 private:
  std::mutex lock_;
  std::vector<std::unique_ptr<std::string>> spare_;
};

// Least-recently-used map of chunks. Not synchronised: the registry's
// chunk_cache mutex guards it.
class ChunkLru {
 public:
  explicit ChunkLru(size_t capacity) : capacity_(capacity) {}
  // A hit becomes the most recently used entry.
  ChunkBytes get(const ChunkCacheKey& key);
  // Inserts or replaces; evicts the least recently used entry when full.
  void put(const ChunkCacheKey& key, ChunkBytes chunk);
  void remove_exam(std::string_view exam_id);
  size_t size() const { return map_.size(); }

 private:
  using Entry = std::pair<ChunkCacheKey, ChunkBytes>;
  size_t capacity_;
  std::list<Entry> order_;  // front: most recently used
  std::unordered_map<ChunkCacheKey, std::list<Entry>::iterator, ChunkCacheKeyHash> map_;
};

using PackPtr = std::shared_ptr<const MountedPack>;

// How textbook audio is fetched. Tests point the origin at a loopback server
// and inject the clock.
struct AudioCacheSettings {
  // The content server's origin, no trailing "/"; empty: content_origin().
  std::string content_origin;
  std::chrono::milliseconds download_timeout{std::chrono::seconds(30)};
  // How long a failed download answers 404 without asking again.
  std::chrono::milliseconds failure_memory{std::chrono::seconds(10)};
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };
};

struct BankRegistry {
  mutable std::shared_mutex mounted_lock;
  std::unordered_map<std::string, PackPtr> mounted;

  mutable std::shared_mutex locale_packs_lock;
  std::map<std::pair<std::string, std::string>, PackPtr> locale_packs;

  std::mutex chunk_loads_lock;
  std::unordered_map<ChunkCacheKey, std::shared_ptr<std::mutex>, ChunkCacheKeyHash> chunk_loads;

  std::mutex download_locks_lock;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<std::mutex>> download_locks;

  std::mutex chunk_cache_lock;
  ChunkLru chunk_cache{CHUNK_CACHE_CAPACITY};

  mutable std::shared_mutex public_assets_dir_lock;
  std::optional<std::filesystem::path> public_assets_dir;

  std::shared_ptr<ChunkBufferPool> chunk_buffers = std::make_shared<ChunkBufferPool>();

  // Chunk files read from disk so far (tests and benchmarks watch it).
  std::atomic<uint64_t> chunk_file_reads{0};

  // Textbook-audio downloads that failed recently, by (source, path), with
  // the time they failed; see textbook_audio.h.
  std::mutex download_failures_lock;
  std::map<std::pair<std::string, std::string>, std::chrono::steady_clock::time_point>
      download_failures;

  AudioCacheSettings audio;
};

std::shared_ptr<BankRegistry> new_bank_registry();

void mount_pack(BankRegistry& registry, PackPtr pack);
void purge_chunk_cache(BankRegistry& registry, std::string_view exam_id);
bool is_exam_mounted(const BankRegistry& registry, std::string_view exam_id);
PackPtr find_mounted_pack(const BankRegistry& registry, std::string_view exam_id);
// Registers under (pack's exam id, locale) only beside a mounted exam pack of
// the same tier; false otherwise.
bool register_locale_pack(BankRegistry& registry, const std::string& locale, PackPtr pack);
void set_public_assets_dir(BankRegistry& registry, std::filesystem::path dir);
std::optional<std::filesystem::path> public_assets_dir(const BankRegistry& registry);

inline constexpr std::string_view INVALID_SPAN_TEXT = "Requested pack span is invalid";
inline constexpr std::string_view INCOMPLETE_SPAN_TEXT = "Pack span came back incomplete";

// The bytes [offset, offset + len) of the pack's content stream, copied.
Result<std::string> read_pack_span(BankRegistry& registry, const MountedPack& pack,
                                   uint64_t offset, uint64_t len);

// The same span as slices of the shared chunks, without copying: for large
// answers handed to the web view piece by piece.
Result<std::vector<SharedSlice>> read_pack_span_slices(BankRegistry& registry,
                                                       const MountedPack& pack, uint64_t offset,
                                                       uint64_t len);

struct MountedEntry {
  PackPtr pack;
  VirtualFileEntry entry;
};

// The first pack among the exam ids holding the path ("irodori-audio/
// manifest.json" falls back to "textbooks/manifest.json" pack by pack).
// The caller holds the read lock of registry.mounted_lock.
std::optional<MountedEntry> find_mounted_entry(
    const std::vector<std::string_view>& exam_ids,
    const std::unordered_map<std::string, PackPtr>& mounted, std::string_view path);

// The caller holds the read lock of registry.locale_packs_lock.
PackPtr find_locale_pack(const std::map<std::pair<std::string, std::string>, PackPtr>& packs,
                         std::string_view exam_id, std::string_view locale);
PackPtr locale_pack_matches_tier(PackPtr locale_pack, const MountedPack& exam_pack);
std::optional<MountedEntry> find_locale_pack_entry(PackPtr locale_pack, std::string_view path);
