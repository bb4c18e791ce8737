// Screen metrics for the visible areas the game meets, and the device flags.
#include <gtest/gtest.h>

#include "common/core/device.h"
#include "common/core/metrics.h"
#include "common/core/qv.h"
#include "tests/testkit/toolkit.h"

using common::device;
using namespace common::layout;
using common::lobal;

using common::MetricsInput;

// The 1920 by 1200 content area stays centred and the surplus is split evenly. A width of 2600
// leaves (2600 - 1920) / 2 = 340 on each side, so the edges are -340 and 2260. A height of 1440
// leaves 120 above and below.
TEST(Metrics, EdgesBandsAndMarginsFollowTheVisibleArea) {
  struct Case {
    double visW, visH;
    double asprat, hextra, wextra, left, right, top, bot, modWid, modWid2;
  };
  const Case cases[] = {
      // The content area exactly.
      {1920, 1200, 0.625, 0, 0, 0, 1920, 0, 1200, 0, 0},
      // A very wide phone: the side inset is raised to 90 and the margin is 40.
      {2600, 1200, 1200.0 / 2600, 0, 340, -340, 2260, 0, 1200, 40, 90},
      // A 4:3 tablet: bands above and below, no margin.
      {1920, 1440, 0.75, 120, 0, 0, 1920, -120, 1320, 0, 0},
  };
  for (const auto& c : cases) {
    MetricsInput in;
    in.visibleWidth = c.visW;
    in.visibleHeight = c.visH;
    const auto m = common::computeMetrics(in);
    SCOPED_TRACE(std::to_string(c.visW) + "x" + std::to_string(c.visH));
    EXPECT_EQ(m.WIDTH, 1920);
    EXPECT_EQ(m.HEIGHT, 1200);
    EXPECT_EQ(m.halfW, 960);
    EXPECT_EQ(m.halfH, 600);
    EXPECT_DOUBLE_EQ(m.ASPRAT, c.asprat);
    EXPECT_EQ(m.HEXTRA, c.hextra);
    EXPECT_EQ(m.WEXTRA, c.wextra);
    EXPECT_EQ(m.FULLWID, c.visW);
    EXPECT_EQ(m.FULLHGT, c.visH);
    EXPECT_EQ(m.LEFTEDGE, c.left);
    EXPECT_EQ(m.RIGHTEDGE, c.right);
    EXPECT_EQ(m.TOPEDGE, c.top);
    EXPECT_EQ(m.BOTEDGE, c.bot);
    EXPECT_EQ(m.modWid, c.modWid);
    EXPECT_EQ(m.modWid2, c.modWid2);
    // Corners are moved inward by the margin on both axes. For the wide phone, corner 0 at top
    // left is (-300, 40) and corner 2 at bottom right is (2220, 1160).
    EXPECT_EQ(m.CORNERS[0], (std::array<double, 2>{c.left + c.modWid, c.top + c.modWid}));
    EXPECT_EQ(m.CORNERS[2], (std::array<double, 2>{c.right - c.modWid, c.bot - c.modWid}));
  }
}

// The model picks the margin on a wide screen, 50 for one and 40 for the other. A side inset of
// 120 exceeds the floor of 90 and so becomes modWid2 itself.
TEST(Metrics, TheMarginFollowsTheModelTheInsetsAndANotch) {
  MetricsInput wide;
  wide.visibleWidth = 2600;
  wide.visibleHeight = 1200;
  wide.model = "Pixel 4 XL";
  EXPECT_EQ(common::computeMetrics(wide).modWid, 50);
  wide.model = "Pixel 6";
  EXPECT_EQ(common::computeMetrics(wide).modWid, 40);
  wide.insetLeft = 120;
  EXPECT_EQ(common::computeMetrics(wide).modWid2, 120);

  // Side bands with a notch above 61 units set the margin even at a moderate ratio.
  MetricsInput notch;
  // This area is only moderately wide, with a ratio of about 0.55, so the inset alone decides: 70
  // brings the margin of 40 and 60 leaves it at 0.
  notch.visibleWidth = 2200;
  notch.visibleHeight = 1200;
  notch.insetRight = 70;
  EXPECT_EQ(common::computeMetrics(notch).modWid, 40);
  notch.insetRight = 60;
  EXPECT_EQ(common::computeMetrics(notch).modWid, 0);

  // Inside the safe area: sizes shrink by the insets and the bands vanish.
  MetricsInput safe = notch;
  // The copy still has a right inset of 60, so the width is 2200 - 60 = 2140 and the height 1200 -
  // 10 = 1190. The left edge is half the reduced width from the centre, at -110, even though
  // WEXTRA is 0.
  safe.safeSpace = true;
  safe.insetTop = 10;
  const auto m = common::computeMetrics(safe);
  EXPECT_EQ(m.FULLWID, 2140);
  EXPECT_EQ(m.FULLHGT, 1190);
  EXPECT_EQ(m.WEXTRA, 0);
  EXPECT_EQ(m.LEFTEDGE, 960 - 1070);
}

TEST(Metrics, ResizePublishesNewGlobals) {
  testkit::Toolkit tk;
  MetricsInput in;
  in.visibleWidth = 2600;
  in.visibleHeight = 1200;
  common::applyMetrics(in);
  EXPECT_EQ(common::LEFTEDGE, -340);
  EXPECT_EQ(modWid, 40);
  EXPECT_EQ(common::CORNERS[1], (std::array<double, 2>{2220, 40}));
  // The second call must overwrite all that the first one set. A margin or side band left over
  // from the wide screen would show up in the checks below.
  in.visibleWidth = 1920;
  in.visibleHeight = 1440;
  common::applyMetrics(in);
  EXPECT_EQ(common::LEFTEDGE, 0);
  EXPECT_EQ(common::TOPEDGE, -120);
  EXPECT_EQ(common::BOTEDGE, 1320);
  EXPECT_EQ(modWid, 0);
  EXPECT_EQ(common::HEXTRA, 120);
  EXPECT_DOUBLE_EQ(QV.rat(1080), 1200);
  // The width needs a factor of 1920 / 960 = 2 and the height only 1440 / 1440 = 1. The larger one
  // is used, so that the picture leaves no part uncovered.
  EXPECT_DOUBLE_EQ(QV.scaleToFillScreen(960, 1440), 2);
  EXPECT_TRUE(tk.hasLineContaining("ASPRAT: 0.75"));
}

// setFonts reads the OPENSANS switch when it is called, so changing the switch has no effect on
// the names until the next call. Names of both families must lead to a file on disk, whichever is
// selected, and an unknown name gives an empty path.
TEST(Metrics, FontsResolveToInstalledFiles) {
  common::OPENSANS = false;
  setFonts();
  EXPECT_EQ(labelFontB, "Roboto-Bold");
  common::OPENSANS = true;
  setFonts();
  EXPECT_EQ(labelFontB, "OpenSans-Bold");
  for (const auto& name :
       {labelFontB, common::labelFontR, common::newFontI, common::altFontB, common::altFontR,
        std::string("Roboto Bold"), std::string("Roboto Regular")}) {
    const auto file = common::fontFile(name);
    EXPECT_TRUE(std::filesystem::exists(file)) << name << " -> " << file;
  }
  EXPECT_TRUE(common::fontFile("Comic").empty());
}

TEST(Device, FlagsFromTheSystemInformation) {
  engine::SystemInfo ipad;
  ipad.platform = "ios";
  ipad.model = "iPad";
  ipad.pixelWidth = 1536;
  ipad.pixelHeight = 2048;
  auto d = common::readDeviceFlags(ipad);
  EXPECT_EQ(d.dpi, 264);
  EXPECT_TRUE(d.is_iPad && d.isApple && d.isIOS);
  EXPECT_FALSE(d.is_iPhone);
  EXPECT_FALSE(d.isAndroid);
  // The architecture is enough to set the iPhone flag, even though the model still says iPad.
  ipad.architecture = "iPhone12,1";
  d = common::readDeviceFlags(ipad);
  EXPECT_TRUE(d.is_iPhone);
  EXPECT_TRUE(d.is_X);

  engine::SystemInfo win;
  win.platform = "win32";
  d = common::readDeviceFlags(win);
  EXPECT_EQ(d.isWindows, true);
  // The flag is an optional: on Windows it holds no value, which differs from holding false.
  EXPECT_FALSE(d.isMac.has_value());
  EXPECT_FALSE(d.isAndroid);

  engine::SystemInfo mac;
  mac.platform = "macos";
  mac.model = "MacBook";
  d = common::readDeviceFlags(mac);
  EXPECT_EQ(d.isMac, true);
  EXPECT_TRUE(d.isAndroid && d.isGoogle); // a Mac falls into the Android branch

  engine::SystemInfo kindle;
  kindle.platform = "android";
  kindle.manufacturer = "Amazon";
  kindle.pixelWidth = 800;
  kindle.pixelHeight = 1280;
  d = common::readDeviceFlags(kindle);
  EXPECT_TRUE(d.isKindleFire && d.isAndroid);
  EXPECT_FALSE(d.isGoogle);
  EXPECT_TRUE(d.isTall);
}

// A density found in the table is also written to the settings as PPI and to device.dpi. Later
// calls read the stored PPI first, so the 400 set here replaces the table's 306.
TEST(Device, TheDensityComesFromTheModelsRowAndAStoredValueWins) {
  engine::SystemInfo galaxy;
  galaxy.platform = "android";
  galaxy.model = "Galaxy";
  galaxy.pixelWidth = 1080;
  galaxy.pixelHeight = 2220;
  testkit::Toolkit tk(galaxy);
  EXPECT_EQ(QVgetDeviceDPI(), 306); // the row's default for an unlisted long side
  EXPECT_EQ(lobal.number("PPI"), 306);
  EXPECT_EQ(device.dpi, 306);
  lobal.set("PPI", 400);
  EXPECT_EQ(QVgetDeviceDPI(), 400); // the stored value wins outside the simulator

  // The look-up goes by model and by the long side in pixels. A model without a row gives no value
  // rather than a guess.
  EXPECT_EQ(common::densityFor("Nexus 7", 1920), 323);
  EXPECT_EQ(common::densityFor("KFTT", 2560), 339);
  EXPECT_FALSE(common::densityFor("Unknown", 1920).has_value());

  engine::SystemInfo unknown;
  unknown.model = "Unknown";
  // The second Toolkit starts with settings that have no PPI, although the first one stored 400.
  // An unknown model must then leave both the settings and the current density as they were.
  testkit::Toolkit tk2(unknown);
  const double before = device.dpi;
  EXPECT_FALSE(QVgetDeviceDPI().has_value());
  EXPECT_EQ(device.dpi, before);
  EXPECT_FALSE(lobal.has("PPI"));
}
