// The public-asset cache (<data_dir>/public-assets): locale web fonts and
// official exam PDFs fetched from the content server's "/public-assets/"
// on first use and kept for good. The page loads them through the
// zorvik-bank scheme under "/zv-assets/" in place of "/public-assets/".
//
// A cached file is used while it is a regular file (no link anywhere on its
// path), within the size cap, starting with the kind's magic bytes and
// complete (a font as long as its header says, a PDF with its end marker);
// anything else at its place is replaced by a fresh download, which must be
// complete in the same way and as long as announced, and is moved into
// place only then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"

inline constexpr uint64_t LOCALE_FONT_MAX_BYTES = uint64_t{16} << 20;
inline constexpr uint64_t OFFICIAL_PDF_MAX_BYTES = uint64_t{256} << 20;
inline constexpr std::string_view LOCALE_FONT_MAGIC = "wOF2";
inline constexpr std::string_view OFFICIAL_PDF_MAGIC = "%PDF-";

// The first "/public-assets/" replaced by "/zv-assets/"; otherwise unchanged.
std::string asset_scheme_path(std::string_view path);

// The web font a locale needs, or none (zh, ja, en, zh-TW and unknown).
std::optional<std::string_view> locale_font_file(std::string_view locale);

// Makes sure the asset named by the components is cached and answers the
// path the page loads it under. Holds the file's lock in
// runtime.public_asset_locks throughout.
Result<std::string> ensure_public_asset(const RuntimeState& runtime,
                                        const std::vector<std::string>& components,
                                        std::string_view magic, uint64_t cap);

// The font's scheme path, or null when the locale needs none.
Result<nlohmann::json> ensure_locale_font(const RuntimeState& runtime, const std::string& locale);
Result<nlohmann::json> ensure_official_pdf(const RuntimeState& runtime, const std::string& exam_id,
                                           const std::string& locale, const std::string& filename);

// Commands `ensure_locale_font` (locale) and `ensure_official_pdf`
// (examId, locale, filename).
Result<nlohmann::json> ensure_locale_font_command(const nlohmann::json& args,
                                                  const CommandEnv& env);
Result<nlohmann::json> ensure_official_pdf_command(const nlohmann::json& args,
                                                   const CommandEnv& env);
