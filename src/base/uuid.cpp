/*
 * Draws sixteen random bytes, stamps the version and variant bits over them and writes them as
 * hex, with a separate check for text of that shape.
 */
#include "base/uuid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <random>

std::string random_uuid_v4() {
  std::array<uint8_t, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    // OpenSSL's generator only fails when it cannot be seeded; the kernel's
    // generator behind random_device is the same source.
    std::random_device device;
    for (auto& b : bytes) b = static_cast<uint8_t>(device());
  }
  // Only the high nibble is overwritten, so 0xB7 becomes 0x47 and the low four bits stay random.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += HEX[bytes[i] >> 4];
    out += HEX[bytes[i] & 0x0F];
  }
  return out;
}

bool is_uuid_v4_form(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Each earlier hyphen shifts the next by one, so the breaks after digits 8, 12, 16 and 20 sit
    // at indexes 8, 13, 18 and 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (dash ? c != '-' : !hex) return false;
  }
  return true;
}
