// The one byte-range form the content protocol answers: the first range of a
// "bytes=" header, against an entry of known, non-zero size. Everything else
// (other units, upper-case "Bytes", signs, spaces inside numbers, overflow)
// is unsatisfiable.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

// Inclusive (start, end) within [0, size), or none. Later ranges of a
// multi-range header are ignored; a suffix longer than the entry gives all of
// it; an end past the entry is lowered to its last byte.
std::optional<std::pair<uint64_t, uint64_t>> parse_byte_range(std::string_view header,
                                                              uint64_t size);
