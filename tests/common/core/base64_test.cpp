// base64 in the URL alphabet: padded for QV.encode64, unpadded for the sign-in's base64url.
#include <gtest/gtest.h>

#include "common/core/diagnostics/cloud_auth.h"
#include "common/core/qv.h"
#include "common/core/text.h"

namespace {

struct Vector {
  std::string bytes, padded, unpadded;
};

// RFC 4648 section 10, and bytes whose codes are 62 and 63, the two letters the URL alphabet
// changes ("+" and "/" in the standard one).
const Vector VECTORS[] = {
    {"", "", ""},
    {"f", "Zg==", "Zg"},
    {"fo", "Zm8=", "Zm8"},
    {"foo", "Zm9v", "Zm9v"},
    {"foob", "Zm9vYg==", "Zm9vYg"},
    {"fooba", "Zm9vYmE=", "Zm9vYmE"},
    {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    {"\xfb\xef\xbe", "----", "----"},
    {"\xff\xff\xff", "____", "____"},
    {"\xfb\xff", "-_8=", "-_8"},
    {std::string("\0\0", 2), "AAA=", "AAA"},
};

TEST(Base64, EncodesAndDecodesTheVectors) {
  for (const auto& v : VECTORS) {
    EXPECT_EQ(common::text::encode64(v.bytes), v.padded);
    EXPECT_EQ(QV.encode64(v.bytes), v.padded);
    EXPECT_EQ(common::text::encode64(v.bytes, false), v.unpadded);
    EXPECT_EQ(common::base64Url(v.bytes), v.unpadded);
    EXPECT_EQ(QV.decode64(v.padded), v.bytes) << v.padded;
    EXPECT_EQ(QV.decode64(v.unpadded), v.bytes) << v.unpadded;
  }
}

TEST(Base64, DecodingDropsWhatIsOutsideTheAlphabet) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"Zm 9v\nYm\tFy", "foobar"}, // blanks anywhere
      {"Z=m9=v", "foo"},           // padding in the middle
      {"a+b/c", "i\xb7"},          // standard letters are foreign here: "abc" is left
      {"Zm9vY", "foo"},            // a last lone letter holds no whole byte
      {"Z", ""},
      {"====", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(common::text::decode64(c.in), c.want) << c.in;
}

} // namespace
