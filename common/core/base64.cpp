// base64 in the URL alphabet, on OpenSSL's block coder. Its own file: a program that codes no
// base64 (the runner) then does not load the crypto library at every start.
#include <string>

#include <openssl/evp.h>

#include "common/core/text.h"

namespace common::text {

namespace {
// OpenSSL codes the standard alphabet; the game's texts use the URL one.
void toUrlAlphabet(std::string& s) {
  for (char& c : s)
    c = c == '+' ? '-' : c == '/' ? '_' : c;
}
bool inUrlAlphabet(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}
} // namespace

std::string encode64(const std::string& data, bool pad) {
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
  out.resize(static_cast<size_t>(n));
  toUrlAlphabet(out);
  if (!pad)
    while (!out.empty() && out.back() == '=')
      out.pop_back();
  return out;
}

std::string decode64(const std::string& data) {
  // Characters outside the URL alphabet (padding, blanks, "+" and "/") are dropped first; a
  // last lone character holds no whole byte and is dropped too.
  std::string in;
  in.reserve(data.size() + 3);
  for (unsigned char c : data)
    if (inUrlAlphabet(c)) in += static_cast<char>(c == '-' ? '+' : c == '_' ? '/' : c);
  if (in.size() % 4 == 1) in.pop_back();
  const size_t padding = (4 - in.size() % 4) % 4;
  in.append(padding, '=');
  std::string out(in.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()),
                                static_cast<int>(in.size()));
  if (n < 0) return {}; // not reachable: every character left is in the alphabet
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

} // namespace common::text
