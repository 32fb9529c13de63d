#include "packs/leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bank/safe_paths.h"
#include "base/text.h"
#include "base/uuid.h"
#include "packs/installed_packs.h"
#include "packs/pack_files.h"
#include "packs/pack_records.h"

namespace fs = std::filesystem;

namespace {

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// A uuid as random_uuid_v4() writes it, or its 32 digits alone.
bool is_uuid_or_its_digits(std::string_view text) {
  if (text.size() == 32) return std::all_of(text.begin(), text.end(), is_lower_hex);
  return is_uuid_v4_form(text);
}

enum class Kind { Missing, Directory, File, Other };

// What the name is itself, links not followed: a link is Other.
Kind kind_of(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Kind::Missing;
  if (S_ISDIR(st.st_mode)) return Kind::Directory;
  if (S_ISREG(st.st_mode)) return Kind::File;
  return Kind::Other;
}

// The real directories directly inside `dir` (links left out).
std::vector<fs::path> subdirectories(const fs::path& dir) {
  std::vector<fs::path> out;
  if (kind_of(dir) != Kind::Directory) return out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (kind_of(it->path()) == Kind::Directory) out.push_back(it->path());
  }
  return out;
}

bool remove_tree(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);  // removes links inside, never what they name
  return !ec;
}

std::optional<fs::file_time_type> modified(const fs::path& path) {
  std::error_code ec;
  auto time = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return time;
}

constexpr std::string_view RETIRED_PREFIX = ".retired-";

bool is_retired_pack_dir_name(std::string_view name) {
  return name.starts_with(RETIRED_PREFIX) && is_uuid_v4_form(name.substr(RETIRED_PREFIX.size()));
}

// A sealed directory is complete by rule; one that no longer opens lost part
// of itself (a removal cut short) and is no use to anyone.
bool is_broken_sealed_version(const fs::path& version_dir, const std::string& exam_id) {
  if (kind_of(version_dir / "meta.seal") != Kind::File) return false;  // an install in progress
  return !load_pack_dir(version_dir, exam_id, std::nullopt).ok();
}

// packs/<exam>/<version>: the recorded version stays, and so does the newest
// other one, whose chunks an interrupted install picks up again.
size_t remove_abandoned_pack_versions(const fs::path& data_dir) {
  size_t removed = 0;
  // Retired directories were on their way out whatever the records say.
  for (const auto& exam_dir : subdirectories(data_dir / "packs")) {
    for (const auto& dir : subdirectories(exam_dir)) {
      if (is_retired_pack_dir_name(dir.filename().string())) removed += remove_tree(dir) ? 1 : 0;
    }
  }
  const auto records = read_installed_packs_checked(data_dir / "vault");
  if (records.read_error || records.damage) return removed;  // nothing is known for sure
  for (const auto& exam_dir : subdirectories(data_dir / "packs")) {
    const std::string exam_id = exam_dir.filename().string();
    const auto* record = find_installed_pack(records.packs, exam_id);
    std::vector<fs::path> others;
    for (const auto& version_dir : subdirectories(exam_dir)) {
      if (record && version_dir.filename() == record->version) continue;
      if (is_broken_sealed_version(version_dir, exam_id)) {
        removed += remove_tree(version_dir) ? 1 : 0;
        continue;
      }
      others.push_back(version_dir);
    }
    if (others.size() <= 1) continue;
    // Newest first; one whose time cannot be read counts as oldest.
    std::sort(others.begin(), others.end(), [](const fs::path& a, const fs::path& b) {
      return modified(a).value_or(fs::file_time_type::min()) > modified(b).value_or(fs::file_time_type::min());
    });
    for (size_t i = 1; i < others.size(); ++i) removed += remove_tree(others[i]) ? 1 : 0;
  }
  return removed;
}

// lang-packs/<exam>/<locale>/<tier>/<install id>: only what `active` names
// is used; earlier installs and abandoned ones go.
size_t remove_old_locale_installs(const fs::path& data_dir) {
  size_t removed = 0;
  for (const auto& exam_dir : subdirectories(data_dir / "lang-packs")) {
    for (const auto& locale_dir : subdirectories(exam_dir)) {
      for (const auto& root : subdirectories(locale_dir)) {
        // No `active` at all: no install ever finished here, so every
        // install directory is an abandoned first attempt.
        std::string live;
        const Kind active_kind = kind_of(root / "active");
        if (active_kind == Kind::File) {
          auto active = read_whole_file(root / "active");
          if (!active.ok()) continue;
          live = std::string(trim_white_space(*active));
          if (live.empty()) continue;
        } else if (active_kind != Kind::Missing) {
          continue;  // something else by that name: leave it all alone
        }
        for (const auto& install : subdirectories(root)) {
          const std::string name = install.filename().string();
          if (name == live || !is_uuid_v4_form(name)) continue;  // only our install names
          removed += remove_tree(install) ? 1 : 0;
        }
      }
    }
  }
  return removed;
}

size_t remove_temporaries_below(const fs::path& dir) {
  if (kind_of(dir) != Kind::Directory) return 0;
  size_t removed = 0;
  std::error_code ec;
  // Directory links are not followed (the iterator's default).
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (!is_leftover_temporary_name(path.filename().string()) || kind_of(path) != Kind::File) continue;
    removed += ::unlink(path.c_str()) == 0 ? 1 : 0;
  }
  return removed;
}

size_t remove_temporaries(const fs::path& data_dir) {
  size_t removed = 0;
  for (const char* area : {"packs", "lang-packs", "vault", "public-assets", "updates"}) {
    removed += remove_temporaries_below(data_dir / area);
  }
  // The data directory's own files (the locale catalogue's temporaries).
  std::error_code ec;
  for (fs::directory_iterator it(data_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (is_leftover_temporary_name(path.filename().string()) && kind_of(path) == Kind::File) {
      removed += ::unlink(path.c_str()) == 0 ? 1 : 0;
    }
  }
  return removed;
}

// vault/installed_packs.json.damaged-<uuid>: each is the whole record file
// as it was when found damaged, kept for recovering records by hand. The
// newest few stay; older ones only take room.
size_t remove_old_damaged_record_copies(const fs::path& vault_dir) {
  const std::string prefix = std::string(INSTALLED_PACKS_FILE) + ".damaged-";
  std::vector<fs::path> copies;
  std::error_code ec;
  for (fs::directory_iterator it(vault_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(prefix) && is_uuid_v4_form(std::string_view(name).substr(prefix.size())) &&
        kind_of(it->path()) == Kind::File) {
      copies.push_back(it->path());
    }
  }
  if (copies.size() <= KEPT_DAMAGED_RECORD_COPIES) return 0;
  std::sort(copies.begin(), copies.end(), [](const fs::path& a, const fs::path& b) {
    return modified(a).value_or(fs::file_time_type::min()) > modified(b).value_or(fs::file_time_type::min());
  });
  size_t removed = 0;
  for (size_t i = KEPT_DAMAGED_RECORD_COPIES; i < copies.size(); ++i) {
    removed += ::unlink(copies[i].c_str()) == 0 ? 1 : 0;
  }
  return removed;
}

// Depth first: a directory emptied of empty directories goes too. `dir`
// itself stays.
size_t remove_empty_dirs_below(const fs::path& dir) {
  size_t removed = 0;
  for (const auto& sub : subdirectories(dir)) {
    removed += remove_empty_dirs_below(sub);
    if (::rmdir(sub.c_str()) == 0) ++removed;  // fails, harmlessly, unless empty
  }
  return removed;
}

}  // namespace

std::string retired_pack_dir_name() { return std::string(RETIRED_PREFIX) + random_uuid_v4(); }

bool is_leftover_temporary_name(std::string_view name) {
  if (name.size() > 5 && name.ends_with(".part")) return true;
  const size_t tmp = name.rfind(".tmp.");
  return tmp != std::string_view::npos && tmp > 0 && is_uuid_or_its_digits(name.substr(tmp + 5));
}

LeftoversRemoved remove_leftovers(const fs::path& data_dir) {
  LeftoversRemoved removed;
  removed.pack_versions = remove_abandoned_pack_versions(data_dir);
  removed.locale_installs = remove_old_locale_installs(data_dir);
  removed.temporaries = remove_temporaries(data_dir);
  removed.empty_dirs = remove_empty_dirs_below(data_dir / "public-assets" / "textbook-audio");
  removed.damaged_record_copies = remove_old_damaged_record_copies(data_dir / "vault");
  return removed;
}
