// Text for display from bytes that may not be UTF-8 (file names above all):
// every invalid sequence becomes U+FFFD, valid text passes unchanged.
#pragma once

#include <string>
#include <string_view>

std::string to_utf8_lossy(std::string_view bytes);
