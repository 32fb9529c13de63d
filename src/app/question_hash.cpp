/*
 * Turns a question's source text into a short hash with OpenSSL's SHA-256; the command form takes
 * the text from the page's arguments and passes a failure on unchanged.
 */
#include "app/question_hash.h"

#include <openssl/sha.h>

Result<std::string> hash_question_source(std::string_view canonical) {
  if (canonical.size() > MAX_QUESTION_SOURCE_BYTES) return fail("Question source is too large");
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(canonical.data()), canonical.size(), digest);
  static const char* HEX = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    // High half first: a digest byte of 0x3a adds "3a".
    out += HEX[digest[i] >> 4];
    out += HEX[digest[i] & 15];
  }
  return out;
}

Result<nlohmann::json> hash_question_source_command(const nlohmann::json& args, const CommandEnv&) {
  // at() and get_ref throw when the key is missing or not a string.
  auto hash = hash_question_source(args.at("canonical").get_ref<const std::string&>());
  if (!hash) return hash.failure();
  return nlohmann::json(*hash);
}
