/*
 * Exercises saving and picking a backup file against real files in a temporary folder, with the
 * file dialogs replaced by prepared answers. A test sets the answer first, then calls
 * save_backup_file or pick_backup_file, and finally checks the result, the files on disk and the
 * request the dialog received. The cases concentrate on what could cost a user data: a write that
 * fails halfway, links and permissions, leftover temporaries, and files that are too large, not
 * regular or not text. Name cleaning, the limited read and the search for the documents folder are
 * tested on their own.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "../packs/temp_dir.h"
#include "backup/backup_files.h"

namespace fs = std::filesystem;

namespace {

// Answers every dialog with a prepared outcome and records what it was shown.
class FakeDialogs : public FileDialogs {
 public:
  // One answer serves both dialogs until it is replaced, so a save followed by a pick acts on the
  // same path.
  DialogAnswer answer;
  // Stays empty until a save dialog is asked for, which lets a test prove that no dialog was
  // opened. The same holds for last_open.
  std::optional<SaveDialogRequest> last_save;
  std::optional<OpenDialogRequest> last_open;

  DialogAnswer ask_save_path(const SaveDialogRequest& request) override {
    last_save = request;
    return answer;
  }
  DialogAnswer ask_open_path(const OpenDialogRequest& request) override {
    last_open = request;
    return answer;
  }
};

class BackupFiles : public ::testing::Test {
 protected:
  TempDir temp;
  FakeDialogs dialogs;
  // Names a folder that the fixture itself does not create, so a data folder found later was made
  // by the code under test.
  DataDirResolver data_dir = [this]() -> Result<fs::path> { return temp / "data"; };

  void choose(const fs::path& path) { dialogs.answer = {DialogOutcome::chosen, path, {}}; }
};

TEST(BackupFileName, SanitisesTheProposedName) {
  struct Case {
    const char* proposed;
    const char* want;
  };
  // Characters outside the accepted set are dropped first, then dots at the ends, and ".json" is
  // added unless the name already ends in it in either case. So "进度.json" shrinks to ".json", then
  // to "json", and becomes "json.json". The path "../../etc/passwd" loses its slashes and leading
  // dots and can no longer leave the folder. When nothing remains, the default name is used.
  const Case cases[] = {
      {"zorvik-backup-2026-01-31.json", "zorvik-backup-2026-01-31.json"},
      {"My Backup", "MyBackup.json"},
      {"进度.json", "json.json"},
      {"..report.", "report.json"},
      {"Report.JSON", "Report.JSON"},
      {"", "zorvik-backup.json"},
      {" 进度 ...", "zorvik-backup.json"},
      {"../../etc/passwd", "etcpasswd.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proposed);
    EXPECT_EQ(sanitize_backup_file_name(c.proposed), c.want);
  }
}

TEST_F(BackupFiles, SaveWritesTheChosenFileAndAnswersItsName) {
  const fs::path target = temp / "elsewhere" / "mine.json";
  fs::create_directories(target.parent_path());
  // The old text is longer than the new one, so a save that overwrote in place without truncating
  // would leave a tail of it behind.
  write_test_file(target, "an older and much longer backup text");
  choose(target);

  const auto result = save_backup_file(dialogs, data_dir, "My Backup", "{\"format\":\"zorvik-backup\"}");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(save_backup_result_json(*result).dump(),
            R"({"saved":true,"cancelled":false,"fileName":"mine.json","path":")" +
                target.string() + "\"}");
  EXPECT_EQ(read_test_file(target), "{\"format\":\"zorvik-backup\"}");
  ASSERT_TRUE(dialogs.last_save);
  // Without a folder resolver both dialogs start in the backups folder under the data directory.
  EXPECT_EQ(dialogs.last_save->start_folder, temp / "data" / "backups");
  EXPECT_EQ(dialogs.last_save->proposed_name, "MyBackup.json");
  EXPECT_EQ(dialogs.last_save->filter.name, "JSON");
  EXPECT_EQ(dialogs.last_save->filter.extension, "json");
  // Nothing but the chosen file is left in its folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()),
            1);
}

TEST_F(BackupFiles, SaveTakesTheLongestNameTheFileSystemAllows) {
  // 250 + 5 = 255 bytes, the longest file name common Linux file systems accept. A temporary named
  // by adding a suffix to the target's name would be too long and make the save fail.
  const fs::path target = temp / (std::string(250, 'b') + ".json");
  write_test_file(target, "old");
  choose(target);
  const auto result = save_backup_file(dialogs, data_dir, "x", "new");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(read_test_file(target), "new");
}

// Putting a new file in place of the old one could easily lose both properties: the new file would
// have its own mode, and renaming it onto the link would replace the link. The save has to end up
// in the file behind the link and carry its mode over.
TEST_F(BackupFiles, SaveKeepsPermissionsAndSymbolicLinks) {
  const fs::path real = temp / "real.json";
  write_test_file(real, "old");
  ::chmod(real.c_str(), 0640);
  const fs::path link = temp / "link.json";
  fs::create_symlink(real, link);
  choose(link);

  const auto result = save_backup_file(dialogs, data_dir, "x", "new");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_test_file(real), "new");
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A leftover is removed when its name has the full form with an id and its time lies before this
// run. Each file here differs from that in one respect or matches it entirely, so the checks at
// the end show which condition spared which file.
TEST_F(BackupFiles, SaveRemovesOnlyOurTemporariesLeftByAnEarlierRun) {
  const fs::path folder = temp / "learner";
  const std::string id = "0b7e3f5e-1c2d-4e8f-9a0b-1c2d3e4f5a6b";
  const fs::path earlier = folder / (".zorvik-backup-" + id + ".tmp");
  const fs::path current = folder / ".zorvik-backup-9f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a.tmp";
  write_test_file(earlier, "half a backup");
  write_test_file(current, "being written now");
  write_test_file(folder / ".zorvik-backup-mine.tmp", "not one of our names");
  write_test_file(folder / "notes.tmp", "the learner's own");
  // The name matches but the entry is a link, and its target does not exist.
  fs::create_symlink(temp / "elsewhere", folder / (".zorvik-backup-" + std::string("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa") + ".tmp"));
  const auto yesterday = fs::file_time_type::clock::now() - std::chrono::hours(24);
  // The two files with foreign names are made old as well, so their age cannot be what saves them.
  for (const char* name : {".zorvik-backup-mine.tmp", "notes.tmp"}) fs::last_write_time(folder / name, yesterday);
  fs::last_write_time(earlier, yesterday);

  choose(folder / "zorvik-backup.json");
  const auto result = save_backup_file(dialogs, data_dir, "x", "{}");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_FALSE(fs::exists(earlier));
  EXPECT_TRUE(fs::exists(current));  // written since this run began: maybe a save under way
  EXPECT_TRUE(fs::exists(folder / ".zorvik-backup-mine.tmp"));
  EXPECT_TRUE(fs::exists(folder / "notes.tmp"));
  // Asks about the link itself; fs::exists would follow it to the missing target and answer false
  // even though the link is still there.
  EXPECT_TRUE(fs::is_symlink(folder / (".zorvik-backup-" + std::string("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa") + ".tmp")));
  EXPECT_EQ(read_test_file(folder / "zorvik-backup.json"), "{}");
}

TEST_F(BackupFiles, FailedSaveKeepsThePreviousBackupWhole) {
  const fs::path target = temp / "keep.json";
  write_test_file(target, "previous backup");
  choose(target);

  // Writing beyond 4 KiB fails with EFBIG, as on a full disk.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write returns an error that the code can report.
  auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Lowers the soft limit and leaves the hard one alone, because an ordinary process may raise its
  // soft limit again but not its hard limit.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // 100,000 bytes against a limit of 4096: the write starts well and fails partway, the moment
  // when a save done in place would already have destroyed the old backup.
  const auto result = save_backup_file(dialogs, data_dir, "x", std::string(100'000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  // The checks wait until the limit and the signal handler are restored. Both apply to the whole
  // process, and a failing ASSERT returns from the test at once, which would leave them in force
  // for the tests after it.
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().starts_with("Failed to write backup file: ")) << result.error();
  EXPECT_EQ(read_test_file(target), "previous backup");
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()),
            2);  // keep.json and data/
}

// The chosen folder must exist already; the save reports the failure and does not create the
// folder on the user's behalf.
TEST_F(BackupFiles, SaveIntoAMissingFolderFailsAndCreatesNothing) {
  choose(temp / "no-such-folder" / "b.json");
  const auto result = save_backup_file(dialogs, data_dir, "x", "text");
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().starts_with("Failed to write backup file: ")) << result.error();
  EXPECT_FALSE(fs::exists(temp / "no-such-folder"));
}

TEST_F(BackupFiles, NonUtf8NamesReportTheProposedNameOnSaveAndNullOnPick) {
  // The byte 0xFF cannot occur in UTF-8, yet it is legal in a Linux file name. The results travel
  // as JSON text, so such a name cannot be reported as it is.
  const fs::path odd = temp / "bad\xFFname.json";
  choose(odd);
  const auto saved = save_backup_file(dialogs, data_dir, "proposed", "{}");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved->file_name, "proposed.json");
  // The bytes EF BF BD are U+FFFD, the replacement character. The path shown is therefore for
  // reading and no longer opens the file.
  EXPECT_EQ(*saved->path, (temp / "bad\xEF\xBF\xBDname.json").string());

  const auto picked = pick_backup_file(dialogs, data_dir);
  ASSERT_TRUE(picked.ok()) << picked.error();
  // The content is the text saved above, which shows that the file was opened by its original
  // bytes even though its name is reported as null.
  EXPECT_EQ(pick_backup_result_json(*picked).dump(),
            R"({"picked":true,"cancelled":false,"fileName":null,"content":"{}"})");
}

TEST_F(BackupFiles, DialogOutcomesOtherThanAChoice) {
  struct Case {
    const char* name;
    DialogAnswer answer;
    std::string save_want;  // result JSON or failure text
    std::string pick_want;
  };
  // Cancelling is a successful result with its own flag, while a dropped dialog or a location that
  // is not a local path is an error. One string per function covers both kinds: the JSON on
  // success, the error text otherwise.
  const Case cases[] = {
      {"cancelled", {DialogOutcome::cancelled, {}, {}},
       R"({"saved":false,"cancelled":true,"fileName":null,"path":null})",
       R"({"picked":false,"cancelled":true,"fileName":null,"content":null})"},
      {"dropped", {DialogOutcome::dropped, {}, {}}, "Save file dialog closed unexpectedly",
       "Open file dialog closed unexpectedly"},
      {"not a local file", {DialogOutcome::not_a_path, {}, "sftp://host/x.json"},
       "Invalid save path: sftp://host/x.json", "Invalid backup file path: sftp://host/x.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the folder made for the previous case, so the directory check below speaks for this
    // case.
    fs::remove_all(temp / "data");
    dialogs.answer = c.answer;
    const auto saved = save_backup_file(dialogs, data_dir, "x", "text");
    EXPECT_EQ(saved.ok() ? save_backup_result_json(*saved).dump() : saved.error(), c.save_want);
    // The folder is made before the dialog opens, even when it is cancelled.
    EXPECT_TRUE(fs::is_directory(temp / "data" / "backups"));
    const auto picked = pick_backup_file(dialogs, data_dir);
    EXPECT_EQ(picked.ok() ? pick_backup_result_json(*picked).dump() : picked.error(), c.pick_want);
  }
}

TEST_F(BackupFiles, DataDirectoryFailuresComeBeforeAnyDialog) {
  DataDirResolver broken = []() -> Result<fs::path> { return fail("HOME is not set"); };
  const auto saved = save_backup_file(dialogs, broken, "x", "text");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "resolve app_local_data_dir: HOME is not set");

  write_test_file(temp / "file", "a file where the data folder should be");
  // A folder cannot be created beneath a regular file, so the resolver succeeds here and the step
  // after it fails.
  DataDirResolver blocked = [this]() -> Result<fs::path> { return temp / "file"; };
  const auto picked = pick_backup_file(dialogs, blocked);
  ASSERT_FALSE(picked.ok());
  EXPECT_TRUE(picked.error().starts_with("create backups dir: ")) << picked.error();
  // Both records are still empty, so neither failure got as far as showing a dialog.
  EXPECT_FALSE(dialogs.last_save || dialogs.last_open);
}

TEST_F(BackupFiles, PickReadsTheChosenFile) {
  const fs::path file = temp / "备份.json";
  write_test_file(file, "{\"format\":\"zorvik-backup\",\"note\":\"進度\"}");
  choose(file);
  const auto picked = pick_backup_file(dialogs, data_dir);
  ASSERT_TRUE(picked.ok()) << picked.error();
  EXPECT_EQ(picked->file_name, "备份.json");
  EXPECT_EQ(picked->content, "{\"format\":\"zorvik-backup\",\"note\":\"進度\"}");
  ASSERT_TRUE(dialogs.last_open);
  EXPECT_EQ(dialogs.last_open->start_folder, temp / "data" / "backups");
}

TEST_F(BackupFiles, PickRefusesWhatIsNotASmallUtf8RegularFile) {
  const fs::path at_limit = temp / "at-limit.json";
  const fs::path over_limit = temp / "over-limit.json";
  write_test_file(at_limit, "");
  // Growing a file this way fills it with zero bytes, which are valid UTF-8, so the file passes
  // the text check and its size alone decides.
  fs::resize_file(at_limit, BACKUP_MAX_BYTES);
  write_test_file(over_limit, "");
  fs::resize_file(over_limit, BACKUP_MAX_BYTES + 1);
  const fs::path fifo = temp / "pipe.json";
  // A plain open of a FIFO for reading waits until a writer appears. No writer comes here, so code
  // that opened it that way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path latin1 = temp / "latin1.json";
  // In UTF-8 the byte E9 starts a three-byte sequence, and here the file ends right after it.
  write_test_file(latin1, "caf\xE9");
  const fs::path link_to_device = temp / "zero.json";
  // Reading /dev/zero has no end. The check for a regular file has to look at what the link leads
  // to, not at the link.
  fs::create_symlink("/dev/zero", link_to_device);

  struct Case {
    const char* name;
    fs::path path;
    std::string want_error;  // empty: read
  };
  const Case cases[] = {
      {"exactly the limit", at_limit, ""},
      {"one byte over", over_limit, "Backup file exceeds the 50 MB limit."},
      {"a FIFO does not block", fifo, "Failed to read backup file: not a regular file"},
      {"a device behind a link", link_to_device, "Failed to read backup file: not a regular file"},
      {"a folder", temp.path(), "Failed to read backup file: not a regular file"},
      {"not UTF-8", latin1, "Failed to read backup file: stream did not contain valid UTF-8"},
      {"missing", temp / "gone.json",
       "Failed to read backup file metadata: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.path);
    const auto picked = pick_backup_file(dialogs, data_dir);
    if (c.want_error.empty()) {
      ASSERT_TRUE(picked.ok()) << picked.error();
      EXPECT_EQ(picked->content->size(), BACKUP_MAX_BYTES);
    } else {
      ASSERT_FALSE(picked.ok());
      EXPECT_EQ(picked.error(), c.want_error);
    }
  }
}

TEST(ReadBackupText, StopsAtTheLimitWhenTheFileHoldsMoreThanItsSize) {
  // A kernel file reports size 0 yet reads as text, like a file growing
  // after its size was looked at.
  const fs::path status = "/proc/self/status";
  const auto whole = read_backup_text(status);
  ASSERT_TRUE(whole.ok()) << whole.error();
  ASSERT_GT(whole->size(), 64u);
  // The extra 4096 bytes allow for the status text changing its length between the two reads.
  EXPECT_EQ(read_backup_text(status, whole->size() + 4096).ok(), true);
  // The first read proved that there are more than 64 bytes, so the limit must be enforced on the
  // bytes read, since the reported size of 0 passes any check. The message names 50 MB whatever
  // limit is passed.
  const auto capped = read_backup_text(status, 64);
  ASSERT_FALSE(capped.ok());
  EXPECT_EQ(capped.error(), "Backup file exceeds the 50 MB limit.");
}

}  // namespace

TEST_F(BackupFiles, DialogsOpenInTheDocumentsFolderOutsideTheData) {
  const fs::path documents = temp / "Documents";
  fs::create_directories(documents);
  // When a resolver names a folder, both dialogs start there and the backups folder under the data
  // directory is not created.
  const FolderResolver resolver = [&]() -> std::optional<fs::path> { return documents; };
  dialogs.answer = {DialogOutcome::cancelled, {}, {}};
  ASSERT_TRUE(save_backup_file(dialogs, data_dir, "x", "text", resolver).ok());
  ASSERT_TRUE(pick_backup_file(dialogs, data_dir, resolver).ok());
  EXPECT_EQ(dialogs.last_save->start_folder, documents);
  EXPECT_EQ(dialogs.last_open->start_folder, documents);
  EXPECT_FALSE(fs::exists(temp / "data" / "backups"));
}

TEST(UserDocumentsDir, FollowsTheUserDirsSettingElseHome) {
  TempDir temp;
  const fs::path home = temp / "home";
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Dokumente");
  fs::create_directories(temp / "elsewhere");
  struct Case {
    const char* name;
    std::string user_dirs;  // empty: no user-dirs.dirs
    const char* direct;     // XDG_DOCUMENTS_DIR in the environment, or null
    fs::path want;
  };
  // A configured folder is used if it exists; otherwise the answer is the home folder. In the last
  // row neither named folder exists, so home is expected again. A value of "$HOME/" has to come
  // back without its trailing slash, because paths with and without one compare as different.
  const Case cases[] = {
      {"named under home", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       nullptr, home / "Dokumente"},
      {"absolute", "XDG_DOCUMENTS_DIR=\"" + (temp / "elsewhere").string() + "\"\n", nullptr,
       temp / "elsewhere"},
      {"named but missing", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", nullptr, home},
      {"the home itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", nullptr, home},
      {"no settings file", "", nullptr, home},
      {"environment wins", "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", "/nonexistent", home},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the file of the previous case, so that the row without settings really runs without
    // them.
    fs::remove(home / ".config" / "user-dirs.dirs");
    if (!c.user_dirs.empty()) write_test_file(home / ".config" / "user-dirs.dirs", c.user_dirs);
    // The lookup hands out a pointer into this string, so it has to live as long as the lookup is
    // used.
    const std::string home_text = home.string();
    const EnvLookup env = [&](const char* name) -> const char* {
      if (std::string_view(name) == "HOME") return home_text.c_str();
      if (std::string_view(name) == "XDG_DOCUMENTS_DIR") return c.direct;
      // Other variables read as unset, which keeps the real environment of the machine out of the
      // result.
      return nullptr;
    };
    EXPECT_EQ(user_documents_dir(env), std::optional<fs::path>(c.want));
  }
  const EnvLookup no_home = [](const char*) -> const char* { return nullptr; };
  // Without HOME there is nothing to fall back on, so the result is empty and not some guessed
  // path.
  EXPECT_EQ(user_documents_dir(no_home), std::nullopt);
}

TEST_F(BackupFiles, DialogsCarryTheWordingThePageGives) {
  choose(temp / "w.json");
  const DialogWording thai{"บันทึกข้อมูลสำรอง", "บันทึก", "ยกเลิก"};
  ASSERT_TRUE(save_backup_file(dialogs, data_dir, "x", "{}", {}, thai).ok());
  ASSERT_TRUE(dialogs.last_save.has_value());
  EXPECT_EQ(dialogs.last_save->wording.title, thai.title);
  EXPECT_EQ(dialogs.last_save->wording.accept_label, thai.accept_label);
  EXPECT_EQ(dialogs.last_save->wording.cancel_label, thai.cancel_label);

  // Reads back the file that the save above wrote, so the order of the two calls matters.
  ASSERT_TRUE(pick_backup_file(dialogs, data_dir, {}, thai).ok());
  ASSERT_TRUE(dialogs.last_open.has_value());
  EXPECT_EQ(dialogs.last_open->wording.title, thai.title);

  // Without wording the platform keeps its own English texts.
  ASSERT_TRUE(pick_backup_file(dialogs, data_dir).ok());
  EXPECT_TRUE(dialogs.last_open->wording.title.empty());
}
