/*
 * Answers page requests from a table of files linked into the executable. answer_app_request
 * resolves the path through find_asset, takes the content type from the entry found, then hands
 * out the stored bytes or inflates them with decompress_brotli. answers_at_once does the same
 * lookup, so both agree on which entry a request means. No result is cached between calls: a
 * compressed file is decoded again for each request.
 */
#include "app/app_assets.h"

#include <brotli/decode.h>

#include <array>
#include <utility>

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exact, case-sensitive scan. The pointer returned leads into the caller's table and lives only as
// long as that storage does.
const EmbeddedAsset* lookup(std::span<const EmbeddedAsset> table, std::string_view path) {
  for (const auto& asset : table) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" is copied through unchanged. For
    // "%2F" the digits give 2 * 16 + 15 = 47, a "/". A multi-byte UTF-8 character is rebuilt from
    // one escape per byte.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table, std::string_view request_path) {
  std::string_view raw = request_path;
  // One trailing slash goes before decoding, so "/study/" is looked up as "/study", and "/"
  // becomes empty and gets the entry page. A slash written as "%2F" at the end is decoded later
  // and stays.
  if (!raw.empty() && raw.back() == '/') raw.remove_suffix(1);
  std::string path = percent_decode(raw);
  if (path.empty()) path = "/index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
    if (const auto* asset = lookup(table, candidate)) return asset;
  }
  return nullptr;
}

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 26> TYPES = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
      {".ogg", "audio/ogg"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".pfb", "application/x-font-type1"},
      {".bcmap", "application/octet-stream"},
      {".wasm", "application/wasm"},
      {".pdf", "application/pdf"},
      {".xml", "application/xml"},
  }};
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // The dot must come after the last slash, or "/v1.2/readme" would yield ".2/readme" as its
  // extension. ASCII capitals are lowered by adding 32, so ".PNG" finds ".png".
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string ext;
    for (char c : path.substr(dot)) ext += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    for (const auto& [suffix, type] : TYPES) {
      if (suffix == ext) return type;
    }
  }
  return "application/octet-stream";
}

Result<std::string> decompress_brotli(const unsigned char* data, size_t size) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return fail("brotli decoder could not be created");
  std::string out;
  size_t available_in = size;
  const uint8_t* next_in = data;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::array<uint8_t, 65536> buffer;
  // The whole input is offered at once, so the loop repeats only when the 64 KiB buffer could not
  // hold the rest of the output. Input that ends early makes the decoder ask for more, which
  // leaves the loop and is reported as damage below.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    size_t available_out = buffer.size();
    uint8_t* next_out = buffer.data();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return fail("embedded asset is damaged");
  return out;
}

SchemeResponse answer_app_request(const SchemeRequest& request, std::span<const EmbeddedAsset> table) {
  const EmbeddedAsset* asset = find_asset(table, request.path);
  if (!asset) return text_response(404, "asset not found: " + request.path);
  SchemeResponse response;
  response.status = 200;
  // The type comes from the stored path, not the requested one: a request for "/study" answered by
  // "/study.html" must go out as HTML.
  response.content_type = std::string(mime_type_for(asset->path));
  if (asset->encoding == AssetEncoding::identity) {
    // The executable outlives every response: the slice needs no owner.
    response.body_slices.push_back({nullptr, {reinterpret_cast<const char*>(asset->data), asset->size}});
    return response;
  }
  auto content = decompress_brotli(asset->data, asset->size);
  if (!content) return text_response(500, content.error());
  response.body = std::move(*content);
  return response;
}

bool answers_at_once(const SchemeRequest& request, std::span<const EmbeddedAsset> table) {
  const EmbeddedAsset* asset = find_asset(table, request.path);
  return !asset || asset->encoding == AssetEncoding::identity;
}
