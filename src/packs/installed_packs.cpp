/*
 * Keeps the record of installed packs as one JSON object, keyed by exam id, in a file in the vault
 * directory. Reading separates a missing file, an unreadable one and one that does not parse,
 * because an update must treat them differently. An update reads the whole map, lets the caller
 * change it and writes it all back. Nothing here takes a lock, so callers must keep other writers
 * out for the whole update.
 */
#include "packs/installed_packs.h"

#include <cerrno>
#include <cstdio>

#include "base/atomic_write.h"
#include "base/strict_json.h"
#include "base/uuid.h"
#include "packs/pack_files.h"

// All or nothing: a single record with a missing or mistyped field fails the whole text, so no
// caller gets a partial map that could later be written back as complete.
Result<InstalledPackMap> parse_installed_packs(std::string_view text) {
  // A later entry for an exam id replaces the earlier one; inside a record a
  // repeated key is a fault.
  auto parsed = parse_strict_json(text, duplicates_allowed_at_top_level());
  if (!parsed.ok()) return parsed.failure();
  if (!parsed->is_object()) {
    return fail("the installed packs must be an object, found " + json_type_name(*parsed));
  }
  InstalledPackMap packs;
  for (const auto& [exam_id, value] : parsed->items()) {
    if (!value.is_object()) {
      return fail("record " + exam_id + " must be an object, found " + json_type_name(value));
    }
    InstalledPackRecord record;
    auto id = json_string(value, "exam_id", exam_id);
    if (!id.ok()) return id.failure();
    record.exam_id = std::move(*id);
    auto tier = json_string(value, "tier", exam_id);
    if (!tier.ok()) return tier.failure();
    record.tier = std::move(*tier);
    auto version = json_string(value, "version", exam_id);
    if (!version.ok()) return version.failure();
    record.version = std::move(*version);
    auto total = json_u64(value, "total_bytes", exam_id);
    if (!total.ok()) return total.failure();
    record.total_bytes = *total;
    packs.insert_or_assign(exam_id, std::move(record));
  }
  return packs;
}

std::string serialize_installed_packs(const InstalledPackMap& packs) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [exam_id, record] : packs) {
    nlohmann::ordered_json item = nlohmann::ordered_json::object();
    item["exam_id"] = record.exam_id;
    item["tier"] = record.tier;
    item["version"] = record.version;
    item["total_bytes"] = record.total_bytes;
    out[exam_id] = std::move(item);
  }
  // Invalid UTF-8 in a string is replaced rather than making dump throw, so serializing cannot
  // fail on a bad byte.
  return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// At most one of read_error and damage is set, and packs is then empty. With neither set, an empty
// map means no file or no records.
InstalledPacksRead read_installed_packs_checked(const std::filesystem::path& vault_dir) {
  InstalledPacksRead result;
  auto text = read_whole_file(vault_dir / INSTALLED_PACKS_FILE);
  if (!text.ok()) {
    std::error_code ec;
    // A missing file is the normal state before the first install.
    if (std::filesystem::exists(std::filesystem::symlink_status(vault_dir / INSTALLED_PACKS_FILE, ec))) {
      // The link itself is examined, not its target, so a dangling symbolic link is reported as a
      // read error and not taken for a missing file.
      result.read_error = text.error();
    }
    return result;
  }
  auto parsed = parse_installed_packs(*text);
  if (!parsed.ok()) {
    result.damage = parsed.error();
    return result;
  }
  result.packs = std::move(*parsed);
  return result;
}

// For callers that only look records up: unreadable and damaged files both appear as no packs. Its
// result must not be the basis for a write, which would drop the records it could not show.
InstalledPackMap read_installed_packs(const std::filesystem::path& vault_dir) {
  return read_installed_packs_checked(vault_dir).packs;
}

Result<void> write_installed_packs(const std::filesystem::path& vault_dir,
                                   const InstalledPackMap& packs) {
  return atomic_write(vault_dir / INSTALLED_PACKS_FILE, serialize_installed_packs(packs));
}

// The pointer refers into the map, so it is good only while the map and that entry exist; null
// means no record.
const InstalledPackRecord* find_installed_pack(const InstalledPackMap& packs,
                                               std::string_view exam_id) {
  auto it = packs.find(std::string(exam_id));
  return it == packs.end() ? nullptr : &it->second;
}

void upsert_installed_pack(InstalledPackMap& packs, const std::string& exam_id,
                           InstalledPackRecord record) {
  packs.insert_or_assign(exam_id, std::move(record));
}

Result<void> update_installed_packs(const std::filesystem::path& vault_dir,
                                    const std::function<void(InstalledPackMap&)>& update,
                                    std::filesystem::path* damaged_copy) {
  auto current = read_installed_packs_checked(vault_dir);
  if (current.read_error) {
    // The records may be perfectly sound; a passing fault must not cost the
    // learner every installed pack.
    return fail(std::string(INSTALLED_PACKS_FILE) + " could not be read: " + *current.read_error);
  }
  if (current.damage) {
    // Writing now would replace every other record with nothing; keep the
    // damaged file beside the new one so its records can still be recovered.
    const auto file = vault_dir / INSTALLED_PACKS_FILE;
    // The random suffix gives each damaged file its own name, so a second one does not overwrite
    // the first.
    const auto aside = vault_dir / (std::string(INSTALLED_PACKS_FILE) + ".damaged-" + random_uuid_v4());
    // If the move fails, the update stops before writing and the damaged file stays where it was.
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
      return fail("installed_packs.json is damaged (" + *current.damage +
                  ") and could not be moved aside: " + os_error_text(errno));
    }
    // Set before the new file is written, so the caller learns of the copy even if that write
    // fails.
    if (damaged_copy) *damaged_copy = aside;
  }
  // After damage the map is empty here, so the new file holds only what the callback adds.
  update(current.packs);
  return write_installed_packs(vault_dir, current.packs);
}
