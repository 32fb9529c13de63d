// Which locale pack serves a page's request for (category, locale): the
// installed one when it is intact and current, a fresh install when the
// locale catalogue names another version or nothing usable is installed,
// and the outdated installed one when that install fails. The chosen pack
// is registered beside the mounted exam pack of the same tier, and the page
// gets the addresses of its files (LocalePackResult), or null.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"
#include "packs/locale_catalog.h"
#include "packs/pack_records.h"

// The text of `active` names an install directory only in one of the four
// UUID forms (32 hex digits; 8-4-4-4-12; that between "{" and "}"; that
// after "urn:uuid:" in any case), exactly as read.
bool is_uuid_text(std::string_view text);

bool has_companion_textbooks(const FileIndex& files);

// LocalePackResult {version, tier, overlayUrl, companionUrl} or null; a
// failure for an unknown category or locale, or when no pack is installed
// and the install fails. Holds runtime.locale_pack_lock throughout.
Result<nlohmann::json> ensure_locale_pack(const RuntimeState& runtime,
                                          const std::string& category_id,
                                          const std::string& locale, const WallClock& now = {});

// Command `ensure_locale_pack` (categoryId, locale).
Result<nlohmann::json> ensure_locale_pack_command(const nlohmann::json& args,
                                                  const CommandEnv& env);
