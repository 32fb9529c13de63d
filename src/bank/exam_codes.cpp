#include "bank/exam_codes.h"

#include <algorithm>
#include <string>

namespace {

struct GroupRow {
  std::string_view code;
  std::vector<std::string_view> exam_ids;
};

std::map<std::string_view, std::vector<std::string_view>> build_bank_exam_lists() {
  const GroupRow groups[] = {ZORVIK_GROUP_ROWS};
  std::map<std::string_view, std::vector<std::string_view>> lists;
  for (const auto& row : CATEGORY_EXAM_IDS) lists[row.category_id] = {row.exam_id};
  // A group row under a category id (crop, livestock) replaces the
  // single-exam list: those banks search their neighbour's pack as well.
  for (const auto& group : groups) lists[group.code] = group.exam_ids;
  return lists;
}

}  // namespace

// Built on first use, so lookups from other static initialisers are safe.
const std::map<std::string_view, std::vector<std::string_view>>& bank_exam_lists() {
  static const auto lists = build_bank_exam_lists();
  return lists;
}

const std::map<std::string_view, std::vector<std::string_view>>& BANK_EXAM_LISTS =
    bank_exam_lists();

std::optional<std::string_view> canonical_exam_id(std::string_view code) {
  for (const auto& row : CATEGORY_EXAM_IDS) {
    if (row.category_id == code) return row.exam_id;
  }
  return std::nullopt;
}

const std::vector<std::string_view>& exam_ids_for_bank(std::string_view bank) {
  static const std::vector<std::string_view> none;
  const auto& lists = bank_exam_lists();
  auto it = lists.find(bank);
  return it == lists.end() ? none : it->second;
}

bool is_known_exam_id(std::string_view exam_id) {
  return std::any_of(std::begin(CATEGORY_EXAM_IDS), std::end(CATEGORY_EXAM_IDS),
                     [&](const auto& row) { return row.exam_id == exam_id; });
}

bool is_supported_locale(std::string_view locale) {
  return std::find(std::begin(SUPPORTED_LOCALES), std::end(SUPPORTED_LOCALES), locale) !=
         std::end(SUPPORTED_LOCALES);
}
