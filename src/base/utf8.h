// UTF-8 validation: rejects overlong forms, surrogates, code points above
// U+10FFFF and truncated sequences.
#pragma once

#include <string_view>

bool is_valid_utf8(std::string_view text);
