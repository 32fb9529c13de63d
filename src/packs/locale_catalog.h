// The locale catalogue: the API server's list of the locale packs that
// exist, one entry per (exam id, locale) with its current version. The last
// good answer is kept as raw bytes in <data_dir>/locale-catalog.json; it is
// served without asking again for five minutes after it was written, and
// served whatever its age when the server fails or answers badly.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"

inline constexpr std::chrono::seconds LOCALE_CATALOG_FRESHNESS{300};
inline constexpr uint64_t LOCALE_CATALOG_MAX_BYTES = uint64_t{4} << 20;
inline constexpr std::chrono::seconds LOCALE_CATALOG_TIMEOUT{5};
inline constexpr std::string_view LOCALE_CATALOG_PATH = "/v1/locales/catalog";
inline constexpr std::string_view LOCALE_CATALOG_FILE = "locale-catalog.json";

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// The entries array of a catalogue document: the document itself when it is
// an array, else the first of `items`, `releases`, `entries`, `locales` that
// holds an array. Every entry must carry string `examId` (or, only when
// `examId` is absent, `exam_id`), `locale` and `version`. Null otherwise.
const nlohmann::json* catalog_entries(const nlohmann::json& document);

// The exam id of an entry as the shape check reads it; none when missing
// or not a string.
std::optional<std::string> catalog_entry_exam_id(const nlohmann::json& entry);

// The catalogue document, from the cache file while it is fresh, else from
// the server. Holds runtime.locale_catalog_lock throughout. `now` is read
// once the lock is held.
Result<nlohmann::json> load_locale_catalog(const RuntimeState& runtime,
                                           const WallClock& now = {});

// Command `get_locale_catalog`: the document as the server sent it.
Result<nlohmann::json> get_locale_catalog_command(const nlohmann::json& args,
                                                  const CommandEnv& env);
