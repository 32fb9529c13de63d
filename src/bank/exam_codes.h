// The tables that tie the page's category ids (bank codes such as "crop"),
// the servers' exam ids ("ssw1-agriculture-crop") and the content locales
// together. They come from config/exam_categories.json at build time; every
// lookup is exact and case-sensitive.
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "bank/exam_table.inc"

struct CategoryExamId {
  std::string_view category_id;
  std::string_view exam_id;
};

inline constexpr CategoryExamId CATEGORY_EXAM_IDS[] = {ZORVIK_CATEGORY_ROWS};
inline constexpr std::string_view SUPPORTED_LOCALES[] = {ZORVIK_LOCALE_ROWS};

// Bank code -> exam ids whose packs are searched for a file, in search order:
// every category id (its own exam, or its group's list when the table gives
// one) and the group codes.
extern const std::map<std::string_view, std::vector<std::string_view>>& BANK_EXAM_LISTS;

// The exam id of a category id; none for group codes, exam ids and any other
// spelling.
std::optional<std::string_view> canonical_exam_id(std::string_view code);

// The search list of a bank code, or an empty list for an unknown code.
const std::vector<std::string_view>& exam_ids_for_bank(std::string_view bank);

bool is_known_exam_id(std::string_view exam_id);
bool is_supported_locale(std::string_view locale);
