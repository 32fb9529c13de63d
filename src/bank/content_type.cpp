/*
 * Maps a file name to a media type in two passes over constant tables: the lower-cased name's
 * ending against a few fixed rows, then the last component's extension against a longer table.
 * Only the name is looked at, not the file's content, and an unmatched name gets the generic
 * binary type.
 */
#include "bank/content_type.h"

#include <algorithm>

namespace {

// Changes A-Z only, leaving the bytes of multi-byte UTF-8 characters as they are.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

struct Row {
  std::string_view ending;
  std::string_view type;
};

// Checked first, by the name's ending in lower case.
constexpr Row FIXED[] = {
    {".m4a", "audio/mp4"},       {".mp3", "audio/mpeg"},      {".wav", "audio/wav"},
    {".ogg", "audio/ogg"},       {".json", "application/json"}, {".pdf", "application/pdf"},
};

// By extension (without the dot, lower case).
constexpr Row BY_EXTENSION[] = {
    {"aac", "audio/aac"},          {"avif", "image/avif"},       {"bmp", "image/bmp"},
    {"css", "text/css"},           {"csv", "text/csv"},          {"flac", "audio/flac"},
    {"gif", "image/gif"},          {"gz", "application/gzip"},   {"htm", "text/html"},
    {"html", "text/html"},         {"ico", "image/x-icon"},      {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},         {"js", "text/javascript"},    {"md", "text/markdown"},
    {"mid", "audio/midi"},         {"midi", "audio/midi"},       {"mjs", "text/javascript"},
    {"mp4", "video/mp4"},          {"mpeg", "video/mpeg"},       {"oga", "audio/ogg"},
    {"ogv", "video/ogg"},          {"opus", "audio/opus"},       {"otf", "font/otf"},
    {"png", "image/png"},          {"svg", "image/svg+xml"},     {"tif", "image/tiff"},
    {"tiff", "image/tiff"},        {"ttf", "font/ttf"},          {"txt", "text/plain"},
    {"vtt", "text/vtt"},           {"wasm", "application/wasm"}, {"weba", "audio/webm"},
    {"webm", "video/webm"},        {"webp", "image/webp"},       {"woff", "font/woff"},
    {"woff2", "font/woff2"},       {"xml", "application/xml"},   {"zip", "application/zip"},
};

}  // namespace

std::string content_type_for_name(std::string_view name) {
  const std::string lower = ascii_lower(name);
  for (const Row& row : FIXED) {
    // Tests the end of the whole name, so even a file named just ".json" matches, unlike in the
    // extension table below.
    if (lower.ends_with(row.ending)) return std::string(row.type);
  }
  // The extension of the last path component only.
  std::string_view file = lower;
  // Without this cut, a dot in a folder would count: "v1.2/readme" would give the extension
  // "2/readme" instead of none.
  if (size_t slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  const size_t dot = file.rfind('.');
  std::optional<std::string> found;
  // A name whose only dot comes first has no extension. With several dots the last one decides, so
  // "a.tar.gz" looks up "gz".
  if (dot != std::string_view::npos && dot > 0) {
    const std::string_view ext = file.substr(dot + 1);
    // The comparison is exact, so the rows must stay in lower case and without the dot. An empty
    // extension, as in "name.", matches no row.
    auto row = std::find_if(std::begin(BY_EXTENSION), std::end(BY_EXTENSION),
                            [&](const Row& r) { return r.ending == ext; });
    if (row != std::end(BY_EXTENSION)) found = std::string(row->type);
  }
  return or_octet_stream(found);
}

std::string or_octet_stream(const std::optional<std::string>& type) {
  return type ? *type : std::string("application/octet-stream");
}
