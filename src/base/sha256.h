// SHA-256 over OpenSSL's EVP interface, as lowercase hexadecimal text: the
// form every pack digest, chunk digest and asset digest is written in.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// The 64-digit lowercase hexadecimal SHA-256 of the bytes.
std::string sha256_hex(std::string_view bytes);

// Incremental form for bytes that arrive in pieces.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::string_view bytes);
  // The digest of everything given so far; the hasher is then spent.
  std::string finish_hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
