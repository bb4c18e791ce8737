// SHA-1 digests, picture headers, browser address checks and the desktop's system-UI calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/picture_header.h"
#include "engine/native/browser.h"
#include "engine/native/sha1.h"
#include "engine/native/system_ui.h"
#include "tests/testkit/console.h"

TEST(Sha1, DigestsMatchTheStandardsVectors) {
  // Test vectors of the SHA-1 standard, and one with bytes beyond ASCII.
  EXPECT_EQ(engine::sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(engine::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // These 56 bytes need a second block: with the 0x80 byte and the 8-byte length they come to 65,
  // one more than the 64 of a block.
  EXPECT_EQ(engine::sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // A million bytes fill exactly 15625 blocks of 64, so the padding gets a block to itself.
  EXPECT_EQ(engine::sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  // The explicit length keeps the zero byte; built from a plain literal, the string would be
  // empty.
  EXPECT_EQ(engine::sha1Hex(std::string("\0", 1)), "5ba93c9db0cff93f52b521d7420e43f6eda2784f");
}

namespace {
// Writes the low n bytes of v, highest first: be(640, 2) gives 02 80. Bits above those n bytes are
// dropped.
std::string be(unsigned long v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i)
    s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
// Signature, chunk length 13, type, sizes, five more header bytes and a checksum, 33 bytes in all.
// The checksum is just zeros, so the cases below also need a reader that does not insist on a
// correct one.
std::string pngHead(unsigned long w, unsigned long h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + be(13, 4) + "IHDR" + be(w, 4) + be(h, 4) +
         std::string("\x08\x02\0\0\0", 5) + be(0, 4);
}
// SOI, an APP0 segment of 16 bytes, then a baseline or progressive frame header.
std::string jpegHead(unsigned marker, unsigned long w, unsigned long h) {
  // The segment length of 16 counts its own two bytes, hence 14 bytes of filler. In the frame
  // header the height comes before the width, the reverse of PNG and GIF.
  return std::string("\xFF\xD8\xFF\xE0", 4) + be(16, 2) + std::string(14, 'j') + "\xFF" +
         static_cast<char>(marker) + be(17, 2) + "\x08" + be(h, 2) + be(w, 2) + "\x03";
}
} // namespace

TEST(PictureHeader, SizesAreReadFromTheHeaderAlone) {
  struct Case {
    std::string bytes;
    long w, h; // 0: no size
  };
  // The GIF sizes are stored low byte first: 40 01 is 0x0140, or 320, and F0 00 is 240. Cutting
  // the PNG at 20 bytes keeps the width but loses the height, and half a size must count as none.
  const Case cases[] = {
      {pngHead(160, 120), 160, 120},
      {pngHead(20000, 20000), 20000, 20000},
      {jpegHead(0xC0, 640, 480), 640, 480},
      {jpegHead(0xC2, 9000, 10), 9000, 10},
      {"GIF89a" + std::string("\x40\x01\xF0\x00", 4), 320, 240},
      {pngHead(160, 120).substr(0, 20), 0, 0},          // cut inside the header
      {jpegHead(0xC0, 640, 480).substr(0, 24), 0, 0},   // cut before the frame
      {std::string("\xFF\xD8\xFF\xDA\0\x02", 6), 0, 0}, // pixels before any frame
      {"<html>not a picture</html>", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const auto got = engine::pictureHeaderSize(c.bytes);
    if (c.w == 0) {
      EXPECT_FALSE(got) << c.bytes.size();
      continue;
    }
    // Asserted rather than expected, because the next lines dereference the result.
    ASSERT_TRUE(got) << c.w;
    EXPECT_EQ(got->width, c.w);
    EXPECT_EQ(got->height, c.h);
  }
}

TEST(Browser, OpensOnlyHttpAndHttpsAddresses) {
  auto opener = std::make_unique<engine::RecordingUrlOpener>();
  // The pointer is taken before the opener moves into the browser, which owns it from then on; it
  // is good only while the browser lives.
  auto* rec = opener.get();
  testkit::ConsoleLines log;
  log.capture();
  const std::vector<std::string>& console = log.lines;
  engine::Browser browser(std::move(opener));
  EXPECT_TRUE(browser.openURL("https://example.com/feedback?x=1"));
  EXPECT_TRUE(browser.openURL("http://example.com/comment"));
  // Besides other schemes, the list has an address with no scheme, a scheme with no host and an
  // empty text.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@example.com",
                          "; rm -rf ~", "example.com", "https://", ""}) {
    EXPECT_FALSE(browser.openURL(bad)) << bad;
  }
  EXPECT_EQ(rec->opened, (std::vector<std::string>{"https://example.com/feedback?x=1",
                                                   "http://example.com/comment"}));
  // One line for each of the seven refusals, so the two accepted addresses wrote none.
  EXPECT_EQ(console.size(), 7u);
  EXPECT_EQ(console[0], "openURL refused: file:///etc/passwd");
}

TEST(SystemUi, CallsAreKeptAndLogged) {
  testkit::ConsoleLines log;
  log.capture();
  const std::vector<std::string>& console = log.lines;
  engine::SystemUi ui;
  // A property that was never set reads as null.
  EXPECT_TRUE(ui.property("systemBars").is_null());
  ui.setStatusBar(engine::StatusBar::hidden);
  ui.setProperty("systemBars", "immersiveSticky");
  ui.setProperty("prefersHomeIndicatorAutoHidden", true);
  EXPECT_EQ(ui.statusBar(), engine::StatusBar::hidden);
  EXPECT_EQ(ui.property("systemBars"), "immersiveSticky");
  EXPECT_EQ(ui.property("prefersHomeIndicatorAutoHidden"), true);
  // Strings are logged in quotes and booleans bare. The list is compared whole, so reading a
  // property or the status bar must not log anything.
  EXPECT_EQ(console, (std::vector<std::string>{"native: status bar hidden",
                                               "native: systemBars = \"immersiveSticky\"",
                                               "native: prefersHomeIndicatorAutoHidden = true"}));
}
