// Trimming of Unicode white space (the White_Space property: tabs and line
// breaks, the space, NEL, no-break spaces, the en/em-space block, the line and
// paragraph separators, the ideographic space ...) from both ends of UTF-8
// text. Bytes that are not valid UTF-8 are never trimmed.
#pragma once

#include <string_view>

bool is_unicode_space(char32_t code_point);

std::string_view trim_unicode_space(std::string_view text);
