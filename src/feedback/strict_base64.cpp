/*
 * Decodes four symbols at a time into three bytes through a table built at compile time. The table
 * covers all 256 byte values, so a single lookup both translates a symbol and detects a foreign
 * one.
 */
#include "feedback/strict_base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr int8_t INVALID = -1;

constexpr std::array<int8_t, 256> make_table() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = INVALID;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
  return table;
}

constexpr auto SYMBOL_VALUES = make_table();

}  // namespace

std::optional<std::string> decode_strict_base64(std::string_view text) {
  // Empty text passes this test and decodes to an empty string, not to nullopt.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t group = 0; group < text.size(); group += 4) {
    const bool last = group + 4 == text.size();
    // Padding may only close the last group: "xx==" or "xxx=".
    size_t padding = 0;
    // A "=" anywhere else is looked up like a symbol and refused as INVALID.
    if (last) {
      if (text[group + 3] == '=') padding = text[group + 2] == '=' ? 2 : 1;
    }
    uint32_t bits = 0;
    for (size_t k = 0; k < 4 - padding; ++k) {
      const int8_t value = SYMBOL_VALUES[static_cast<uint8_t>(text[group + k])];
      if (value == INVALID) return std::nullopt;
      // "QQ==" gives 16 twice, so bits is 0x410000 and the output "A". "QR==" gives 0x411000,
      // whose leftover bits are refused.
      bits |= static_cast<uint32_t>(value) << (18 - 6 * k);
    }
    out.push_back(static_cast<char>((bits >> 16) & 0xFF));
    if (padding == 2) {
      if ((bits & 0xFFFF) != 0) return std::nullopt;  // leftover bits of "xx=="
      break;
    }
    out.push_back(static_cast<char>((bits >> 8) & 0xFF));
    if (padding == 1) {
      if ((bits & 0xFF) != 0) return std::nullopt;  // leftover bits of "xxx="
      break;
    }
    out.push_back(static_cast<char>(bits & 0xFF));
  }
  return out;
}
