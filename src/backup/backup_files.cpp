/*
 * Saves a backup to a file the user chooses and reads one back. Both commands take the dialogs
 * from CommandEnv, open them in the user's documents folder or else in the application's backups
 * folder, and turn the outcome into JSON. A save writes a temporary beside the target and renames
 * it into place, then sweeps away temporaries of earlier runs, which it tells apart by
 * PROCESS_START. A pick checks the file type, size and UTF-8 before handing the text over.
 * Cancelling a dialog is a normal result, not a failure.
 */
#include "backup/backup_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <ctime>
#include <system_error>

#include "base/lossy_utf8.h"
#include "base/text.h"
#include "base/utf8.h"
#include "base/uuid.h"
#include "core/data_dir.h"

namespace fs = std::filesystem;

namespace {

const FileDialogFilter JSON_FILTER{"JSON", "json"};

std::string errno_text(int error) { return std::generic_category().message(error); }

bool is_ascii_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool ends_with_json_any_case(std::string_view name) {
  if (name.size() < 5) return false;
  std::string tail(name.substr(name.size() - 5));
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == ".json";
}

// Closes a descriptor on every path out.
struct FileDescriptor {
  // -1 means nothing is owned. Code that closes the descriptor itself must set this back to -1
  // first, or the destructor would close the same number again.
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// write may accept only part of the bytes, so the view shrinks by what was taken until it is
// empty. A call interrupted by a signal is repeated, not reported.
Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno_text(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return success();
}

// The file a save really replaces: the chosen path, or where it leads when
// it is a symbolic link (so the link itself stays in place).
Result<fs::path> replacement_target(const fs::path& chosen) {
  std::error_code error;
  const auto status = fs::symlink_status(chosen, error);
  // A path that does not exist yet is the usual case for a new backup, so that error is let
  // through and the chosen path is returned as it stands.
  if (error && error != std::errc::no_such_file_or_directory) return fail(error.message());
  if (!fs::is_symlink(status)) return chosen;
  // Renaming over the link would turn it into a plain file and leave the file it points to with
  // the old content.
  fs::path resolved = fs::weakly_canonical(chosen, error);
  if (error) return fail(error.message());
  return resolved;
}

}  // namespace

nlohmann::ordered_json save_backup_result_json(const SaveBackupResult& result) {
  nlohmann::ordered_json out;
  out["saved"] = result.saved;
  out["cancelled"] = result.cancelled;
  // An absent value is written as null, so the page finds the same four keys whatever the outcome.
  out["fileName"] = result.file_name ? nlohmann::ordered_json(*result.file_name) : nullptr;
  out["path"] = result.path ? nlohmann::ordered_json(*result.path) : nullptr;
  return out;
}

nlohmann::ordered_json pick_backup_result_json(const PickBackupResult& result) {
  nlohmann::ordered_json out;
  out["picked"] = result.picked;
  out["cancelled"] = result.cancelled;
  out["fileName"] = result.file_name ? nlohmann::ordered_json(*result.file_name) : nullptr;
  out["content"] = result.content ? nlohmann::ordered_json(*result.content) : nullptr;
  return out;
}

Result<fs::path> resolve_app_data_dir() {
  auto dir = resolve_data_dir();
  if (dir) return dir;
  // resolve_data_dir names its step; callers put the description in their own text.
  constexpr std::string_view STEP = "resolve app_local_data_dir: ";
  std::string_view text = dir.error();
  // backups_dir puts the same prefix in front of the text, which would otherwise appear twice.
  if (text.starts_with(STEP)) text.remove_prefix(STEP.size());
  return fail(std::string(text));
}

Result<fs::path> backups_dir(const DataDirResolver& data_dir) {
  auto root = data_dir();
  if (!root) return fail("resolve app_local_data_dir: " + root.error());
  fs::path dir = root.value() / "backups";
  std::error_code error;
  // An existing directory is not an error here, so this can run before every dialog.
  fs::create_directories(dir, error);
  if (error) return fail("create backups dir: " + error.message());
  return dir;
}

namespace {

// The value of `XDG_DOCUMENTS_DIR=...` in a user-dirs.dirs text: quoted,
// "$HOME/" expanded; relative paths are not allowed there.
std::optional<fs::path> documents_entry(const std::string& text, const fs::path& home) {
  // The last usable entry wins, since each match overwrites the one before; an entry in an
  // unsupported form leaves the earlier one standing. With home /home/a, the line
  // XDG_DOCUMENTS_DIR="$HOME/Docs/" gives /home/a/Docs.
  std::istringstream lines(text);
  std::string line;
  std::optional<fs::path> found;
  while (std::getline(lines, line)) {
    const std::string_view key = "XDG_DOCUMENTS_DIR=";
    const size_t start = line.find_first_not_of(" \t");
    // The key must be the first thing after any blanks, which also rules out lines commented out
    // with a leading #.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value == "$HOME") {
      found = home;
    } else if (value.starts_with("$HOME/")) {
      std::string rest = value.substr(6);
      while (!rest.empty() && rest.back() == '/') rest.pop_back();
      // "$HOME/" has nothing left once its slashes are gone and means the home directory itself.
      found = rest.empty() ? home : home / rest;
    } else if (value.starts_with("/")) {
      found = fs::path(value);
    }
  }
  return found;
}

// The error code overload does not throw, so a path that cannot be examined counts as no directory
// and the caller moves on to its next choice.
std::optional<fs::path> existing_dir(const fs::path& path) {
  std::error_code error;
  if (!path.empty() && fs::is_directory(path, error)) return path;
  return std::nullopt;
}

// The backups folder is created only when no documents folder is found, because backups_dir makes
// the directory as it resolves it.
Result<fs::path> dialog_folder(const DataDirResolver& data_dir, const FolderResolver& documents) {
  if (documents) {
    if (auto folder = documents()) return *folder;
  }
  return backups_dir(data_dir);
}

}  // namespace

// An absolute XDG_DOCUMENTS_DIR in the environment comes first, then the entry in user-dirs.dirs,
// then home. A folder that is named but does not exist falls back to home as well. Without HOME
// the answer is none, even if the other variables are set.
std::optional<fs::path> user_documents_dir(const EnvLookup& env) {
  const char* home_text = env("HOME");
  if (home_text == nullptr || *home_text == '\0') return std::nullopt;
  const fs::path home(home_text);
  std::optional<fs::path> named;
  if (const char* direct = env("XDG_DOCUMENTS_DIR"); direct != nullptr && *direct == '/') {
    named = fs::path(direct);
  } else {
    const char* config = env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as it would depend on the current directory.
    const fs::path config_dir = config != nullptr && *config == '/' ? fs::path(config) : home / ".config";
    std::ifstream file(config_dir / "user-dirs.dirs");
    if (file) {
      std::ostringstream text;
      text << file.rdbuf();
      named = documents_entry(text.str(), home);
    }
  }
  if (named && *named != home) {
    if (auto dir = existing_dir(*named)) return dir;
  }
  if (auto dir = existing_dir(home)) return dir;
  return std::nullopt;
}

// Keeps ASCII letters, digits, '-', '.' and '_', so path separators cannot survive, then strips
// dots at both ends so the name is neither hidden nor "..". "../my backup.JSON" becomes
// "mybackup.JSON", and "notes." becomes "notes.json". A name with nothing left but dots, or
// nothing at all, gives the default name.
std::string sanitize_backup_file_name(std::string_view proposed) {
  std::string name;
  for (char c : trim_white_space(proposed)) {
    if (is_ascii_alnum(c) || c == '-' || c == '.' || c == '_') name.push_back(c);
  }
  const size_t first = name.find_first_not_of('.');
  if (first == std::string::npos) return std::string(DEFAULT_BACKUP_FILE_NAME);
  name = name.substr(first, name.find_last_not_of('.') - first + 1);
  if (!ends_with_json_any_case(name)) name += ".json";
  return name;
}

namespace {

// When this process started: temporaries older than that are not ours to
// finish, whoever else may be saving now.
const std::time_t PROCESS_START = std::time(nullptr);

// Must stay in step with the name built in replace_file_contents: 15 characters of prefix, a 36
// character UUID and 4 of suffix, 55 in all. Matching the whole form keeps the sweep from deleting
// files that merely look similar.
bool is_backup_temporary_name(std::string_view name) {
  constexpr std::string_view PREFIX = ".zorvik-backup-";
  constexpr std::string_view SUFFIX = ".tmp";
  if (name.size() != PREFIX.size() + 36 + SUFFIX.size()) return false;
  if (!name.starts_with(PREFIX) || !name.ends_with(SUFFIX)) return false;
  return is_uuid_v4_form(name.substr(PREFIX.size(), 36));
}

}  // namespace

void remove_earlier_backup_temporaries(const fs::path& folder) {
  std::error_code error;
  // Clean-up is best effort: a folder that cannot be read ends the loop quietly and does not
  // affect the save that called it.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (!is_backup_temporary_name(path.filename().string())) continue;
    // lstat examines the entry itself, so a symbolic link with a matching name is not taken for a
    // regular file and stays.
    struct stat info {};
    // Only our own regular files, last written before this run began.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_mtime >= PROCESS_START) {
      continue;
    }
    ::unlink(path.c_str());
  }
}

// Until the rename the target is untouched, so a failed or interrupted write leaves the earlier
// backup whole. The temporary lies in the target's own folder because rename does not work across
// file systems.
Result<void> replace_file_contents(const fs::path& chosen, std::string_view content) {
  auto target = replacement_target(chosen);
  TRY_RESULT(target);
  const fs::path& path = target.value();
  // A name of fixed length: one derived from the target's could pass the
  // file-name limit when the user chose a long name.
  const fs::path temporary = path.parent_path() / (".zorvik-backup-" + random_uuid_v4() + ".tmp");

  FileDescriptor file;
  // The kernel applies the user's umask to 0666, as for any new file.
  file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file.fd < 0) return fail(errno_text(errno));

  // For failures after the temporary exists. The error text is built by the caller before this
  // runs, since unlink may itself change errno.
  auto discard = [&](std::string text) -> Result<void> {
    ::unlink(temporary.c_str());
    return fail(std::move(text));
  };
  // A replaced backup keeps its permissions.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    // Has to happen before the rename, so that the file never appears under its final name with
    // other permissions.
    if (::fchmod(file.fd, existing.st_mode & 07777) != 0) return discard(errno_text(errno));
  }
  if (auto written = write_all(file.fd, content); !written) return discard(written.error());
  // The data must reach the disk before the rename does; otherwise a crash could leave the final
  // name on an empty or partial file.
  if (::fsync(file.fd) != 0) return discard(errno_text(errno));
  const int fd = file.fd;
  // Ownership leaves the guard so that close can be checked here, as some file systems report a
  // write error only then, and the destructor does not close the number a second time.
  file.fd = -1;
  if (::close(fd) != 0) return discard(errno_text(errno));
  if (::rename(temporary.c_str(), path.c_str()) != 0) return discard(errno_text(errno));

  // Make the rename itself durable; a failure here loses nothing written.
  FileDescriptor dir;
  // A bare file name has an empty parent path, which stands for the current directory.
  dir.fd = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd >= 0) (void)::fsync(dir.fd);
  // What an interrupted save of an earlier run left beside it goes now.
  remove_earlier_backup_temporaries(path.parent_path().empty() ? fs::path(".") : path.parent_path());
  return success();
}

// The cleaned name is only a proposal for the dialog; the path the user settles on is used as it
// is, with no extension added. The folder is resolved first, so a failure there ends the command
// before a dialog appears.
Result<SaveBackupResult> save_backup_file(FileDialogs& dialogs, const DataDirResolver& data_dir,
                                          std::string_view default_file_name,
                                          std::string_view content,
                                          const FolderResolver& documents,
                                          const DialogWording& wording) {
  auto folder = dialog_folder(data_dir, documents);
  TRY_RESULT(folder);
  const std::string proposed = sanitize_backup_file_name(default_file_name);

  const DialogAnswer answer = dialogs.ask_save_path({folder.value(), proposed, JSON_FILTER, wording});
  switch (answer.outcome) {
    case DialogOutcome::dropped:
      return fail("Save file dialog closed unexpectedly");
    case DialogOutcome::cancelled:
      // Success with saved false and cancelled true lets the page tell a change of mind from an
      // error.
      return SaveBackupResult{false, true, std::nullopt, std::nullopt};
    case DialogOutcome::not_a_path:
      return fail("Invalid save path: " + answer.problem);
    case DialogOutcome::chosen:
      break;
  }
  if (auto written = replace_file_contents(answer.path, content); !written) {
    return fail("Failed to write backup file: " + written.error());
  }
  const std::string last = answer.path.filename().string();
  SaveBackupResult result;
  result.saved = true;
  // The JSON library refuses to serialise invalid UTF-8, while a Linux file name may hold any
  // bytes. Such a name is reported as the proposed one, and the path has its bad bytes replaced.
  result.file_name = !last.empty() && is_valid_utf8(last) ? last : proposed;
  result.path = to_utf8_lossy(answer.path.string());
  return result;
}

Result<std::string> read_backup_text(const fs::path& path, uint64_t max_bytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return fail("Failed to read backup file metadata: " + errno_text(errno));
  }
  // A FIFO or a device would block the read or never end: only regular
  // files are backups.
  if (!S_ISREG(info.st_mode)) return fail("Failed to read backup file: not a regular file");
  // Turns away an oversized file before it is opened. The size can change afterwards, so the read
  // loop checks the limit again.
  if (static_cast<uint64_t>(info.st_size) > max_bytes) {
    return fail("Backup file exceeds the 50 MB limit.");
  }

  FileDescriptor file;
  // O_NONBLOCK keeps open from waiting for a writer should the path have become a FIFO, and
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.fd < 0) return fail("Failed to read backup file: " + errno_text(errno));
  // The path may have been swapped between the two looks.
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return fail("Failed to read backup file: not a regular file");
  }

  // The file may also grow while it is read: stop one byte past the limit.
  std::string content;
  // The spare byte lets an unchanged file end without growing the buffer: for 10 bytes the buffer
  // is 11, the first read can fill 10 and the next returns 0.
  content.resize(std::min<uint64_t>(static_cast<uint64_t>(info.st_size), max_bytes) + 1);
  size_t filled = 0;
  while (true) {
    if (filled == content.size()) {
      // A full buffer larger than the limit proves that the file is too big. With a limit of 100
      // and a first size of 60, the buffer goes from 61 to 101, and filling all 101 is a failure.
      if (content.size() > max_bytes) return fail("Backup file exceeds the 50 MB limit.");
      content.resize(std::min<uint64_t>(content.size() * 2, max_bytes + 1));
    }
    const ssize_t got = ::read(file.fd, content.data() + filled, content.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail("Failed to read backup file: " + errno_text(errno));
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  // Cuts off the unused tail, which would otherwise follow the text as zero bytes.
  content.resize(filled);
  if (!is_valid_utf8(content)) {
    return fail("Failed to read backup file: stream did not contain valid UTF-8");
  }
  return content;
}

// The file is read as part of the pick, so the page receives its text and not a path to open. A
// read failure fails the whole pick.
Result<PickBackupResult> pick_backup_file(FileDialogs& dialogs, const DataDirResolver& data_dir,
                                          const FolderResolver& documents,
                                          const DialogWording& wording) {
  auto folder = dialog_folder(data_dir, documents);
  TRY_RESULT(folder);

  const DialogAnswer answer = dialogs.ask_open_path({folder.value(), JSON_FILTER, wording});
  switch (answer.outcome) {
    case DialogOutcome::dropped:
      return fail("Open file dialog closed unexpectedly");
    case DialogOutcome::cancelled:
      return PickBackupResult{false, true, std::nullopt, std::nullopt};
    case DialogOutcome::not_a_path:
      return fail("Invalid backup file path: " + answer.problem);
    case DialogOutcome::chosen:
      break;
  }
  auto content = read_backup_text(answer.path);
  TRY_RESULT(content);
  const std::string last = answer.path.filename().string();
  PickBackupResult result;
  result.picked = true;
  // Unlike a save there is no proposed name to fall back on, so an unusable name is left out and
  // reaches the page as null.
  result.file_name = !last.empty() && is_valid_utf8(last) ? std::optional(last) : std::nullopt;
  result.content = std::move(content.value());
  return result;
}

namespace {

std::optional<fs::path> users_documents() {
  return user_documents_dir([](const char* name) -> const char* { return std::getenv(name); });
}

// The page names the dialog in its interface language; absent or null keeps English.
DialogWording wording_of(const nlohmann::json& args) {
  const auto text = [&](const char* key) {
    const auto it = args.find(key);
    // A value of another type is treated like an absent one, giving an empty string.
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  return {text("dialogTitle"), text("acceptLabel"), text("cancelLabel")};
}

}  // namespace

Result<nlohmann::json> save_backup_file_command(const nlohmann::json& args, const CommandEnv& env) {
  // Having no dialogs gives the same text as a dropped dialog, so the page has one failure to
  // handle for both.
  if (env.dialogs == nullptr) return fail("Save file dialog closed unexpectedly");
  // Name and content are passed as views into args, so a large backup is not copied on its way to
  // the file. args outlives them because the call finishes before this returns.
  auto result = save_backup_file(*env.dialogs, resolve_app_data_dir,
                                 args.at("defaultFileName").get_ref<const std::string&>(),
                                 args.at("content").get_ref<const std::string&>(),
                                 users_documents, wording_of(args));
  TRY_RESULT(result);
  return nlohmann::json(save_backup_result_json(result.value()));
}

Result<nlohmann::json> pick_backup_file_command(const nlohmann::json& args, const CommandEnv& env) {
  if (env.dialogs == nullptr) return fail("Open file dialog closed unexpectedly");
  auto result = pick_backup_file(*env.dialogs, resolve_app_data_dir, users_documents, wording_of(args));
  TRY_RESULT(result);
  return nlohmann::json(pick_backup_result_json(result.value()));
}
