/*
 * Copies valid input through whole; otherwise walks it from the front, keeping each valid
 * character and trading one byte at a time for U+FFFD where none starts.
 */
#include "base/lossy_utf8.h"

#include "base/utf8.h"

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// Length of the valid UTF-8 character at the start of `rest`, or 0.
size_t valid_char_length(std::string_view rest) {
  // Needs a non-empty `rest`, which the caller's loop condition ensures.
  const auto lead = static_cast<unsigned char>(rest[0]);
  const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                      : (lead & 0xF8) == 0xF0   ? 4
                                                                : 0;
  if (length == 0 || length > rest.size()) return 0;
  return is_valid_utf8(rest.substr(0, length)) ? length : 0;
}

}  // namespace

std::string to_utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  while (!bytes.empty()) {
    const size_t length = valid_char_length(bytes);
    if (length == 0) {
      out.append(REPLACEMENT);
      // Dropping a single byte lets decoding resume at the next one: E2 82 41 gives two
      // replacements, then "A".
      bytes.remove_prefix(1);
    } else {
      out.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
  return out;
}
