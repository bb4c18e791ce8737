// SHA-1 through OpenSSL's digest interface.
#include "engine/native/sha1.h"

#include <openssl/evp.h>

namespace engine {

// Runs the bytes through OpenSSL's one-shot digest and writes each byte as two hex digits, high
// half first (0xa9 gives "a9"); a failed digest gives an empty string.
std::string sha1Hex(std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha1(), nullptr) != 1) return {};
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    out.push_back(HEX[md[i] >> 4]);
    out.push_back(HEX[md[i] & 0xf]);
  }
  return out;
}

} // namespace engine
