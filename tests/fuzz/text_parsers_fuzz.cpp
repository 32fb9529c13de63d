// libFuzzer targets over the small parsers of outside text, one per parser
// (FUZZ_PARSER picks it at build time): 0 the byte-range header (against a
// few entry sizes), 1 the external-URL normaliser, 2 the strict Base64
// decoder. Besides crashes and sanitizer reports each checks its parser's
// promise: a range lies inside the entry, a normalised address normalises
// to itself, and decoded Base64 encodes back to its input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bank/byte_range.h"
#include "core/external_url.h"
#include "feedback/strict_base64.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

std::string encode_base64(std::string_view bytes) {
  static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += ALPHABET[(n >> shift) & 63];
  }
  if (bytes.size() - i == 1) {
    const uint32_t n = uint8_t(bytes[i]) << 16;
    out += ALPHABET[(n >> 18) & 63];
    out += ALPHABET[(n >> 12) & 63];
    out += "==";
  } else if (bytes.size() - i == 2) {
    const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
    out += ALPHABET[(n >> 18) & 63];
    out += ALPHABET[(n >> 12) & 63];
    out += ALPHABET[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  switch (FUZZ_PARSER) {
    case 0:
      for (uint64_t length : {uint64_t{0}, uint64_t{1}, uint64_t{10}, uint64_t{1} << 40, UINT64_MAX}) {
        if (auto range = parse_byte_range(text, length)) {
          check(range->first <= range->second && range->second < length, "range inside the entry");
        }
      }
      break;
    case 1:
      if (auto normal = normalize_external_url(text); normal.ok()) {
        auto again = normalize_external_url(*normal);
        check(again.ok() && *again == *normal, "a normalised address is its own normal form");
      }
      break;
    case 2:
      if (auto decoded = decode_strict_base64(text)) {
        check(encode_base64(*decoded) == text, "decoded Base64 encodes back to its input");
      }
      break;
  }
  return 0;
}
