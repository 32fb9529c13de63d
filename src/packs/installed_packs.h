// vault/installed_packs.json: the installed exam packs, one record per exam
// id, pretty JSON with two-space indentation. The file changes only as a
// whole (atomic_write), and every read-update-write of it runs inside one
// critical section (`update_installed_packs`), so two installs finishing at
// once never lose each other's record. A damaged file is never overwritten
// silently: it is moved aside and kept before the next write. A file that
// could not be read is left exactly as it is and the write fails.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "packs/pack_records.h"

// Keyed by exam id; the key, not the record's exam_id, names the pack.
using InstalledPackMap = std::map<std::string, InstalledPackRecord>;

inline constexpr std::string_view INSTALLED_PACKS_FILE = "installed_packs.json";

struct InstalledPacksRead {
  InstalledPackMap packs;
  // Set when the file was read whole but is not a valid record file; the map
  // is then empty. Absent for a missing file.
  std::optional<std::string> damage;
  // Set when the file exists but reading it failed (too many open files, an
  // I/O error, a directory in its place): nothing is known about its
  // records, so it must be neither replaced nor moved aside.
  std::optional<std::string> read_error;
};

// Reads the file: every record needs its four keys, unknown keys are ignored,
// a key given twice inside a record is refused, a later entry of the same
// exam id replaces the earlier one, only white space may follow.
InstalledPacksRead read_installed_packs_checked(const std::filesystem::path& vault_dir);

// The same, for readers that only need the records: a missing or damaged
// file gives an empty map. Never fails.
InstalledPackMap read_installed_packs(const std::filesystem::path& vault_dir);

Result<InstalledPackMap> parse_installed_packs(std::string_view text);
std::string serialize_installed_packs(const InstalledPackMap& packs);

// Replaces the file with the map (atomic_write's failure texts).
Result<void> write_installed_packs(const std::filesystem::path& vault_dir,
                                   const InstalledPackMap& packs);

const InstalledPackRecord* find_installed_pack(const InstalledPackMap& packs,
                                               std::string_view exam_id);
void upsert_installed_pack(InstalledPackMap& packs, const std::string& exam_id,
                           InstalledPackRecord record);

// One read-update-write of the file. The caller holds the store lock for
// the whole call (it serialises every writer of the file). `update` changes
// the map it is given; the map is then written. When the file on disk was
// damaged it is first renamed to "installed_packs.json.damaged-<uuid>" so
// the records it may still hold are kept for the user, and `damaged_copy`
// receives that path. If it cannot be moved aside, nothing is written. When
// the file cannot be read, nothing is written either and the failure says
// why ("installed_packs.json could not be read: ...").
Result<void> update_installed_packs(const std::filesystem::path& vault_dir,
                                    const std::function<void(InstalledPackMap&)>& update,
                                    std::filesystem::path* damaged_copy = nullptr);
