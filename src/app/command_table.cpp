/*
 * Holds the list of commands the page can call and finds an entry by name. An entry ties the name
 * to a lane, the arguments checked before its body runs, and a function pointer to that body,
 * which lives with its own area of the program. Adding a command means adding a row here; the
 * lookup and the argument check read the row and need no change.
 */
#include "app/command_table.h"

#include "app/question_hash.h"
#include "app/storage_space.h"
#include "app/window_commands.h"
#include "backup/backup_files.h"
#include "bank/bank_file_command.h"
#include "core/external_url.h"
#include "feedback/feedback.h"
#include "packs/exam_pack_installer.h"
#include "packs/locale_catalog.h"
#include "packs/pack_check.h"
#include "packs/locale_pack_select.h"
#include "packs/pack_state.h"
#include "packs/public_assets.h"
#include "update/app_updater.h"

// The table is built on the first call and never changes afterwards, and C++ makes that first
// construction safe between threads. References and pointers to its entries therefore stay valid
// until the program's static objects are destroyed. An entry's fifth field is the deferred body,
// so set_window_fullscreen passes nullptr as its ordinary body to reach it.
const std::vector<CommandSpec>& command_table() {
  using enum RunsOn;
  using enum ArgType;
  static const std::vector<CommandSpec> table = {
      // Pack manager.
      {"ensure_exam_pack", Task, {{"categoryId", String}}, &ensure_exam_pack_command},
      {"apply_exam_pack_update", Task, {{"categoryId", String}}, &apply_exam_pack_update_command},
      {"get_pack_state", Quick, {}, &get_pack_state_command},
      {"check_exam_pack", Task, {{"categoryId", String}}, &check_exam_pack_command},
      {"get_locale_catalog", Task, {}, &get_locale_catalog_command},
      {"ensure_locale_pack", Task, {{"categoryId", String}, {"locale", String}},
       &ensure_locale_pack_command},
      {"ensure_locale_font", Task, {{"locale", String}}, &ensure_locale_font_command},
      {"ensure_official_pdf", Task,
       {{"examId", String}, {"locale", String}, {"filename", String}},
       &ensure_official_pdf_command},
      // Content of mounted packs, in one reply.
      {"fetch_bank_file", Quick, {{"path", String}}, &fetch_bank_file_command},
      // Maintenance services.
      {"check_app_update", Task, {}, &check_app_update_command},
      {"download_and_install_app_update", Task,
       {{"downloadUrl", String}, {"expectedSha256", String}},
       &download_and_install_app_update_command},
      {"open_installer_folder", Task, {}, &open_installer_folder_command},
      {"save_backup_file", Task,
       {{"defaultFileName", String}, {"content", String}, {"dialogTitle", OptionalString},
        {"acceptLabel", OptionalString}, {"cancelLabel", OptionalString}},
       &save_backup_file_command},
      {"pick_backup_file", Task,
       {{"dialogTitle", OptionalString}, {"acceptLabel", OptionalString},
        {"cancelLabel", OptionalString}},
       &pick_backup_file_command},
      {"get_storage_space", Quick, {}, &get_storage_space_command},
      {"submit_feedback", Task, {{"input", Object}}, &submit_feedback_command},
      // Windows and the two small commands of the shell.
      {"get_window_fullscreen", MainThread, {}, &get_window_fullscreen_command},
      {"set_window_fullscreen", MainThread, {{"fullscreen", Bool}}, nullptr,
       &set_window_fullscreen_command},
      {"open_textbook_window", MainThread, {{"query", String}, {"title", OptionalString}},
       &open_textbook_window_command},
      {"close_textbook_window", MainThread, {}, &close_textbook_window_command},
      {"open_external_url", MainThread, {{"url", String}}, &open_external_url_command},
      {"hash_question_source", MainThread, {{"canonical", String}}, &hash_question_source_command},
  };
  return table;
}

// Walks the table in order, so if two rows had the same name the first would win. The pointer
// returned belongs to the table; callers may keep it but must not free it.
const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : command_table()) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}
