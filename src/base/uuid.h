// Random version-4 UUIDs from the system's cryptographic generator, in the
// 36-character lowercase hyphenated form ("3f2b...-4...-a...").
#pragma once

#include <string>
#include <string_view>

std::string random_uuid_v4();

// True for the form random_uuid_v4() writes: 36 characters, lowercase hex
// digits with hyphens after the 8th, 12th, 16th and 20th.
bool is_uuid_v4_form(std::string_view text);
