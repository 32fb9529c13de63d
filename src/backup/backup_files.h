// Backup files: the page hands over its backup text to be saved where the
// user chooses, and asks for a chosen file's text back. The text is never
// looked into. A save replaces the chosen file in one step (a temporary file
// beside it, renamed over it), so a failed save leaves the previous backup
// whole; a pick reads only regular files, and never more than the limit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backup/file_dialogs.h"
#include "base/result.h"
#include "core/command_env.h"

inline constexpr uint64_t BACKUP_MAX_BYTES = 52'428'800;
inline constexpr std::string_view DEFAULT_BACKUP_FILE_NAME = "zorvik-backup.json";

// Resolves the application's local data directory (the description of the
// failure is put into the caller's own failure text).
using DataDirResolver = std::function<Result<std::filesystem::path>()>;

// The application's own data directory, failing with the bare description.
Result<std::filesystem::path> resolve_app_data_dir();

struct SaveBackupResult {
  bool saved = false;
  bool cancelled = false;
  std::optional<std::string> file_name;
  std::optional<std::string> path;
};

struct PickBackupResult {
  bool picked = false;
  bool cancelled = false;
  std::optional<std::string> file_name;
  std::optional<std::string> content;
};

nlohmann::ordered_json save_backup_result_json(const SaveBackupResult& result);
nlohmann::ordered_json pick_backup_result_json(const PickBackupResult& result);

// "backups" under the data directory, created with its parents.
Result<std::filesystem::path> backups_dir(const DataDirResolver& data_dir);

// Where the backup dialogs open. A backup kept inside the data it protects
// is lost with it, so the dialogs open in the user's documents folder; only
// without one (no home directory) do they fall back to backups_dir.
using FolderResolver = std::function<std::optional<std::filesystem::path>()>;

// Reads a variable of the environment; null when unset.
using EnvLookup = std::function<const char*(const char*)>;

// The user's documents folder: XDG_DOCUMENTS_DIR from the environment, else
// from user-dirs.dirs in XDG_CONFIG_HOME (default ~/.config), when it names
// an existing directory other than the home directory itself; else the
// home directory; none without HOME.
std::optional<std::filesystem::path> user_documents_dir(const EnvLookup& env);

// The proposed name: trimmed, reduced to A-Z a-z 0-9 - . _, no dots at either
// end, ".json" appended unless it ends so in any case; "zorvik-backup.json"
// when nothing is left.
std::string sanitize_backup_file_name(std::string_view proposed);

// Replaces `path` (or, for a symbolic link, the file it points to) with
// `content`. Failure: the system's description.
Result<void> replace_file_contents(const std::filesystem::path& path, std::string_view content);

// Removes ".zorvik-backup-<uuid>.tmp" files in the folder that an earlier
// run's interrupted save left: our own regular files, last written before
// this process started. Nothing else in the learner's folder is touched.
// Called after every successful save into that folder.
void remove_earlier_backup_temporaries(const std::filesystem::path& folder);

// `documents` empty or answering none: the dialogs open in backups_dir.
Result<SaveBackupResult> save_backup_file(FileDialogs& dialogs, const DataDirResolver& data_dir,
                                          std::string_view default_file_name,
                                          std::string_view content,
                                          const FolderResolver& documents = {},
                                          const DialogWording& wording = {});

Result<PickBackupResult> pick_backup_file(FileDialogs& dialogs, const DataDirResolver& data_dir,
                                          const FolderResolver& documents = {},
                                          const DialogWording& wording = {});

// Reads a chosen backup: a regular file of at most `max_bytes`, valid UTF-8,
// also when the file holds more than its reported size (it grew, or it is a
// kernel file). Failure texts are the pick command's own.
Result<std::string> read_backup_text(const std::filesystem::path& path,
                                     uint64_t max_bytes = BACKUP_MAX_BYTES);

// The commands as the command table runs them: the dialogs come from the
// environment (none there counts as a dialog that never answers).
Result<nlohmann::json> save_backup_file_command(const nlohmann::json& args, const CommandEnv& env);
Result<nlohmann::json> pick_backup_file_command(const nlohmann::json& args, const CommandEnv& env);
