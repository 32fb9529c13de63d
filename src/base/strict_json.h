// Strict JSON reading for files and answers the native side relies on:
// nothing but white space may follow the value, and a key given twice in one
// object is refused (nlohmann would silently keep the last one). Field helpers
// read typed values with a failure text that names the key and the fault.
// Nothing here throws; every fault comes back as a Result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

// Deepest nesting of arrays and objects a document may have. Every file and
// answer we read is a few levels deep; the limit keeps a hostile document from
// costing more than its size.
inline constexpr size_t JSON_MAX_DEPTH = 64;
inline constexpr const char* JSON_TOO_DEEP_TEXT = "JSON nested deeper than 64 levels";

// Where an object sits in the document: the keys and array positions that
// lead to it, e.g. {"chunks", "[2]"} for the third chunk object. The top-level
// object has an empty path.
using JsonPath = std::vector<std::string>;

// "chunks[2].sha256" style rendering of a path (empty for the top level).
std::string json_path_text(const JsonPath& path);

struct StrictJsonOptions {
  // Decides, per object, whether a repeated key is refused. Unset: refused in
  // every object. A file keyed by ids where a later entry replaces an earlier
  // one answers false for that object only.
  std::function<bool(const JsonPath& object_path)> refuse_duplicate_keys;
};

// Duplicates allowed in the top-level object, refused in every object below.
StrictJsonOptions duplicates_allowed_at_top_level();
// A later key replaces an earlier one everywhere, as in plain JSON readers;
// for answers read leniently where only the depth and size bounds matter.
StrictJsonOptions duplicates_allowed_everywhere();

// Parses `text` whole, in time and memory proportional to its length.
// Failure texts describe the fault: "duplicate key \"sha256\" at chunks[2]",
// JSON_TOO_DEEP_TEXT, or the parser's position and reason.
Result<nlohmann::json> parse_strict_json(std::string_view text,
                                         const StrictJsonOptions& options = {});

// Typed field reading from an object. `where` prefixes the key in failure
// texts ("chunks[2]"); "missing key `sha256` at chunks[2]",
// "`bytes` at chunks[2] must be an unsigned integer". Unknown keys are simply
// never looked at. Optional readers treat an absent key and null alike.
Result<std::string> json_string(const nlohmann::json& object, std::string_view key,
                                std::string_view where = {});
Result<std::optional<std::string>> json_optional_string(const nlohmann::json& object,
                                                        std::string_view key,
                                                        std::string_view where = {});
Result<uint64_t> json_u64(const nlohmann::json& object, std::string_view key,
                          std::string_view where = {});
Result<uint32_t> json_u32(const nlohmann::json& object, std::string_view key,
                          std::string_view where = {});
Result<bool> json_bool(const nlohmann::json& object, std::string_view key,
                       std::string_view where = {});
// The value under `key`, which must be an array (or, for the optional form,
// absent/null, answered as nullptr).
Result<const nlohmann::json*> json_array(const nlohmann::json& object, std::string_view key,
                                         std::string_view where = {});
Result<const nlohmann::json*> json_optional_array(const nlohmann::json& object,
                                                  std::string_view key,
                                                  std::string_view where = {});
Result<const nlohmann::json*> json_optional_object(const nlohmann::json& object,
                                                   std::string_view key,
                                                   std::string_view where = {});
// Every element a string.
Result<std::vector<std::string>> json_string_list(const nlohmann::json& array,
                                                  std::string_view where = {});

// "`x` at y" / "`x`" helper used in field failure texts.
std::string json_field_label(std::string_view key, std::string_view where);
// Appends an array position to a location text: "chunks" + 2 -> "chunks[2]".
std::string json_item_label(std::string_view where, size_t index);
// Human name of a JSON value's type for failure texts ("a string", "null").
std::string json_type_name(const nlohmann::json& value);
