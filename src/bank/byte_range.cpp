/*
 * Parses a Range header into an inclusive byte span that lies within the entry, or nothing when
 * the span cannot be met. The header is narrowed in steps: prefix, first range of the list, then
 * the two sides of its first dash.
 */
#include "bank/byte_range.h"

#include "base/text.h"

namespace {

// Decimal u64 with an optional leading "+"; nothing else.
std::optional<uint64_t> parse_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Checks before multiplying, so value never wraps. At 1844674407370955161 a next digit of 5
    // gives exactly UINT64_MAX and passes; a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<std::pair<uint64_t, uint64_t>> parse_byte_range(std::string_view header,
                                                              uint64_t size) {
  if (size == 0) return std::nullopt;
  constexpr std::string_view PREFIX = "bytes=";
  header = trim_white_space(header);
  if (!header.starts_with(PREFIX)) return std::nullopt;
  std::string_view spec = header.substr(PREFIX.size());
  spec = trim_white_space(spec.substr(0, spec.find(',')));
  if (spec.empty()) return std::nullopt;
  const size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view first = spec.substr(0, dash);
  const std::string_view last = spec.substr(dash + 1);

  if (first.empty()) {
    auto n = parse_number(last);
    if (!n || *n == 0) return std::nullopt;
    // Suffix form, the last n bytes: for size 1000, "-200" gives 800 to 999 and "-5000" gives 0 to
    // 999.
    return std::pair{*n > size ? 0 : size - *n, size - 1};
  }
  auto start = parse_number(first);
  if (!start || *start >= size) return std::nullopt;
  uint64_t end = size - 1;
  if (!last.empty()) {
    auto n = parse_number(last);
    if (!n) return std::nullopt;
    // For size 1000, "500-2000" keeps the end at 999.
    if (*n < end) end = *n;
  }
  // Catches reversed ranges such as "5-2".
  if (*start > end) return std::nullopt;
  return std::pair{*start, end};
}
