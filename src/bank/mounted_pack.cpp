/*
 * Formats chunk file names; an index above 99999 widens the name instead of being cut.
 */
#include "bank/mounted_pack.h"

#include <cstdio>

std::string chunk_file_name(uint64_t index) {
  char name[32];
  // The longest result, 20 digits plus ".chk" and the terminator, takes 25 bytes and fits the
  // buffer.
  std::snprintf(name, sizeof name, "%05llu.chk", static_cast<unsigned long long>(index));
  return name;
}
