// The page's files, embedded in the executable, and how a request for the
// app origin finds one: exact path, then path + ".html", then path +
// "/index.html", then the entry page, so deep links inside the page still
// load it. Most files are brotli-compressed; the entry page, what it loads
// first, and files brotli cannot shrink are stored as they are, so they are
// served straight from the executable's pages with no decompression.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "core/scheme_records.h"

enum class AssetEncoding { brotli, identity };

struct EmbeddedAsset {
  std::string_view path;  // on the app origin, beginning with "/"
  const unsigned char* data;  // the content as stored (see encoding)
  size_t size;
  AssetEncoding encoding = AssetEncoding::brotli;
};

// The table the build generated (linked into the application only).
std::span<const EmbeddedAsset> embedded_assets();

// The asset a request path is answered with, or nullptr when the table has
// not even "/index.html".
const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view request_path);

// Percent-decodes; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text);

std::string_view mime_type_for(std::string_view path);

Result<std::string> decompress_brotli(const unsigned char* data, size_t size);

// 200 with the file and its type, or 404 when nothing matches. A file stored
// as it is goes out as one slice of the executable's own memory, uncopied.
SchemeResponse answer_app_request(const SchemeRequest& request, std::span<const EmbeddedAsset> table);

// Whether answering the request takes no more than a lookup (the file is
// stored as it is, or there is none): such a request can be answered on the
// thread that receives it.
bool answers_at_once(const SchemeRequest& request, std::span<const EmbeddedAsset> table);
