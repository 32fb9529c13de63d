// Giving disk space back at start-up: what interrupted or superseded work of
// an earlier run left in the data directory. Runs before any pack is
// mounted and before the page can ask for anything, so nothing removed here
// is in use. Only our own names are touched, never through a link, and
// whatever is recorded stays:
// - packs/<exam>/<version>: every version except the recorded one and the
//   newest other (an interrupted install resumes from it), and a sealed
//   other version that no longer opens (a removal cut short); nothing at
//   all when installed_packs.json cannot be read or is damaged;
// - packs/<exam>/.retired-<uuid>: what a cut-short retirement left;
// - lang-packs/<exam>/<locale>/<tier>/<install>: every install directory
//   that `active` does not name, or all of them when there is no `active`
//   yet (a first install that never finished); nothing when `active`
//   exists but cannot be read;
// - vault/installed_packs.json.damaged-<uuid>: all but the newest
//   KEPT_DAMAGED_RECORD_COPIES copies (kept for recovering records by hand);
// - "*.part" downloads and "*.tmp.<uuid>" files of interrupted writes below
//   packs/, lang-packs/, vault/, public-assets/ and updates/, and beside the
//   data directory's own files;
// - empty directories below public-assets/textbook-audio/.
#pragma once

#include <filesystem>

#include <string>
#include <string_view>

inline constexpr size_t KEPT_DAMAGED_RECORD_COPIES = 3;

// Counts of what was removed, for tests and the log.
struct LeftoversRemoved {
  size_t pack_versions = 0;
  size_t locale_installs = 0;
  size_t temporaries = 0;
  size_t empty_dirs = 0;
  size_t damaged_record_copies = 0;
};

// A fresh name for a version directory on its way out: ".retired-<uuid>".
std::string retired_pack_dir_name();

LeftoversRemoved remove_leftovers(const std::filesystem::path& data_dir);

// True for the names our interrupted writes leave: "<name>.part" and
// "<name>.tmp.<uuid v4>" (or the uuid's 32 hex digits without hyphens).
bool is_leftover_temporary_name(std::string_view name);
