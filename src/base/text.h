// Small text helpers shared by the command layer.
#pragma once

#include <string>
#include <string_view>

// Removes every Unicode white-space character (the White_Space property:
// tab to carriage return, space, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000) from both ends of UTF-8 text.
// Bytes that are not valid UTF-8 are kept as they are.
std::string_view trim_white_space(std::string_view text);

// At most max_bytes of text, cut on a UTF-8 character boundary, with "…"
// appended when anything was cut. For echoing page input in failure texts.
std::string clip_for_message(std::string_view text, size_t max_bytes = 80);
