// Downloads one locale pack (the translation overlay of one exam in one
// locale, with optional companion-textbook data), verifies every byte of it
// and makes it the current install of its root
// (<data_dir>/lang-packs/<exam id>/<locale>/<tier>).
//
// Every install goes into a fresh directory named by a random UUID; only
// replacing the root's `active` file makes it current, so a failed or
// interrupted install never disturbs the pack being served. Every address
// requested for it must lie on the content server (check_asset_origin),
// before the request and again after redirects.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/runtime_state.h"
#include "packs/pack_records.h"

inline constexpr uint64_t LOCALE_PACK_CHUNK_SIZE = uint64_t{8} << 20;
inline constexpr uint64_t LOCALE_PACK_MAX_BYTES = uint64_t{128} << 20;
inline constexpr uint64_t LOCALE_MANIFEST_MAX_BYTES = uint64_t{2} << 20;
inline constexpr std::chrono::seconds LOCALE_MANIFEST_TIMEOUT{10};

inline constexpr std::string_view LOCALE_OVERLAY_FILE = "overlay.json.gz";
inline constexpr std::string_view LOCALE_COMPANION_FILE = "companion-textbooks.json.gz";

// Every "/"-separated piece passes is_safe_segment; an empty path and a
// leading, trailing or doubled "/" fail.
bool split_safe_path(std::string_view path);

// Paths safe and unique, lengths at least 1, every file inside total_bytes,
// digests 64 lowercase hex digits. Fills `seen` with the paths.
bool validate_file_index(const std::vector<VirtualFileEntry>& files, uint64_t total_bytes,
                         std::set<std::string>& seen);
bool has_overlay(const std::set<std::string>& paths);

// A locale JSON file the page reads, unpacked: schema 1, and for the overlay
// the identity of the request; companion textbooks need their `books` list.
Result<void> check_locale_json_text(std::string_view path, std::string_view text,
                                    std::string_view exam_id, std::string_view locale);

// The manifest a locale-pack answer of the API server names: the document
// at its `manifest_url` (or `manifestUrl`), else its `manifest`, else the
// answer itself. When the answer lists download bases, they replace the
// manifest's own (both spellings of the manifest's are dropped first).
// `fetch_manifest_url` fetches a named address.
using ManifestFetcher = std::function<Result<nlohmann::json>(const std::string& address)>;
Result<nlohmann::json> manifest_from_answer(const nlohmann::json& answer,
                                            const ManifestFetcher& fetch_manifest_url);

// The locale-pack root of an (exam id, locale, tier).
std::filesystem::path locale_pack_root(const std::filesystem::path& data_dir,
                                       std::string_view exam_id, std::string_view locale,
                                       std::string_view tier);

// Installs and verifies the pack and points `active` at it. The returned
// pack is opened from the new directory but not registered anywhere.
// `wanted_version`, when given, must equal the manifest's version.
Result<std::shared_ptr<const MountedPack>> install_locale_pack(
    const RuntimeState& runtime, const std::string& exam_id, const std::string& locale,
    const std::string& tier, const std::filesystem::path& root,
    const std::optional<std::string>& wanted_version);
