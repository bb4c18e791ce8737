// SHA-1 digests, browser address checks and the desktop's system-UI calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/native/browser.h"
#include "engine/native/sha1.h"
#include "engine/native/system_ui.h"

TEST(Sha1, DigestsMatchTheStandardsVectors) {
  // Test vectors of the SHA-1 standard, and one with bytes beyond ASCII.
  EXPECT_EQ(engine::sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(engine::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(engine::sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(engine::sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  EXPECT_EQ(engine::sha1Hex(std::string("\0", 1)), "5ba93c9db0cff93f52b521d7420e43f6eda2784f");
}

TEST(Browser, OpensOnlyHttpAndHttpsAddresses) {
  auto opener = std::make_unique<engine::RecordingUrlOpener>();
  auto* rec = opener.get();
  std::vector<std::string> console;
  engine::Browser browser(std::move(opener), [&](const std::string& l) { console.push_back(l); });
  EXPECT_TRUE(browser.openURL("https://example.com/feedback?x=1"));
  EXPECT_TRUE(browser.openURL("http://example.com/comment"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@example.com",
                          "; rm -rf ~", "example.com", "https://", ""}) {
    EXPECT_FALSE(browser.openURL(bad)) << bad;
  }
  EXPECT_EQ(rec->opened, (std::vector<std::string>{"https://example.com/feedback?x=1",
                                                   "http://example.com/comment"}));
  EXPECT_EQ(console.size(), 7u);
  EXPECT_EQ(console[0], "openURL refused: file:///etc/passwd");
}

TEST(SystemUi, CallsAreKeptAndLogged) {
  std::vector<std::string> console;
  engine::SystemUi ui([&](const std::string& l) { console.push_back(l); });
  EXPECT_TRUE(ui.property("systemBars").is_null());
  ui.setStatusBar(engine::StatusBar::hidden);
  ui.setProperty("systemBars", "immersiveSticky");
  ui.setProperty("prefersHomeIndicatorAutoHidden", true);
  EXPECT_EQ(ui.statusBar(), engine::StatusBar::hidden);
  EXPECT_EQ(ui.property("systemBars"), "immersiveSticky");
  EXPECT_EQ(ui.property("prefersHomeIndicatorAutoHidden"), true);
  EXPECT_EQ(console, (std::vector<std::string>{"native: status bar hidden",
                                               "native: systemBars = \"immersiveSticky\"",
                                               "native: prefersHomeIndicatorAutoHidden = true"}));
}
