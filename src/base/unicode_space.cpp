#include "base/unicode_space.h"

#include <cstdint>

namespace {

// Length in bytes of the encoded white-space character that starts at `at`,
// or 0 when none starts there.
size_t space_at_front(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  if (at >= text.size()) return 0;
  const uint8_t lead = byte(at);
  if (lead < 0x80) return is_unicode_space(lead) ? 1 : 0;
  size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  char32_t code_point = lead & (length == 2 ? 0x1F : 0x0F);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(at + k) & 0x3F);
  }
  return is_unicode_space(code_point) ? length : 0;
}

// The same at the end: the white-space character that ends just before `end`.
size_t space_at_back(std::string_view text, size_t end) {
  // Every white-space character is one to three bytes long.
  for (size_t length = 1; length <= 3 && length <= end; ++length) {
    if (space_at_front(text, end - length) == length) return length;
  }
  return 0;
}

}  // namespace

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view text) {
  size_t begin = 0;
  while (size_t n = space_at_front(text, begin)) begin += n;
  size_t end = text.size();
  while (end > begin) {
    const size_t n = space_at_back(text, end);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}
