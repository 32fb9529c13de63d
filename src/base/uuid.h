// Random version-4 UUIDs from the system's cryptographic generator, in the
// 36-character lowercase hyphenated form ("3f2b...-4...-a...").
#pragma once

#include <string>

std::string random_uuid_v4();
