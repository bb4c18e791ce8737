// The economy reset of the persisted coefficients and the button that runs it.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/core/app_vars.h"
#include "tests/game/model/model_fixture.h"

using common::lobal;

using namespace modeltest;
using namespace model::utils;

TEST(EconomyReset, RestoresEveryCoefficientRaisesTheSliderFlagsAndSaves) {
  Model m;
  // These values differ from the defaults, and the flags are lowered too, so the checks can pass
  // only if the reset really writes them.
  lobal.set("taxTop", 50);
  lobal.set("remote", true);
  lobal.set("decade", 6);
  for (auto& [name, flag] : common::resetSliders)
    flag = false;
  resetEconomy();
  EXPECT_EQ(lobal.number("taxTop"), 39);
  EXPECT_EQ(lobal.number("militSpend"), 619);
  EXPECT_EQ(*lobal.find("remote"), false);
  EXPECT_EQ(*lobal.find("useCards"), false);
  EXPECT_EQ(lobal.integer("decade"), 1);
  for (const auto& [name, flag] : common::resetSliders)
    EXPECT_TRUE(flag) << name;
  EXPECT_TRUE(m.tk.hasLine("Event: Reset:Start:Economics"));
  ASSERT_TRUE(std::filesystem::exists(m.tk.documents() / "Defaults.json"));
  // Reads the saved file rather than lobal: a save made before the restore would still hold 50.
  EXPECT_NE(
      common::decodeSettings(engine::readFile(m.tk.documents() / "Defaults.json").value_or(""))
          ->value("taxTop", 0.0),
      50);
}

TEST(EconomyReset, ButtonActsOnReleaseOrTapThenLeavesForTheMenu) {
  Model m;
  lobal.set("taxMid", 22);
  // The start of a touch is consumed, as the true result shows, but resets nothing. Only the
  // release acts.
  EXPECT_TRUE(resetAll(engine::Event("touch", {{"phase", "began"}})));
  EXPECT_EQ(lobal.number("taxMid"), 22);
  EXPECT_TRUE(m.ui.calls.empty());

  EXPECT_TRUE(resetAll(engine::Event("touch", {{"phase", "ended"}})));
  EXPECT_EQ(lobal.number("taxMid"), 15);
  ASSERT_EQ(m.ui.calls.size(), 1u);
  EXPECT_EQ(m.ui.calls[0], "showScene menu");
  // The pause group goes 50 ms after the scene change, and stepping 49 and then 1 pins that delay
  // exactly.
  m.tk.rt->advance(49);
  EXPECT_EQ(m.ui.calls.size(), 1u);
  m.tk.rt->advance(1);
  ASSERT_EQ(m.ui.calls.size(), 2u);
  EXPECT_EQ(m.ui.calls[1], "removePauseGroup");

  EXPECT_TRUE(resetAll(engine::Event("tap")));
  // No time has passed since the tap, so the delayed removal has not yet followed the scene
  // change.
  EXPECT_EQ(m.ui.calls.back(), "showScene menu");
}

TEST(EconomyReset, TitleCaseRaisesOnlyALeadingLetter) {
  EXPECT_EQ(titleCase("fiscal"), "Fiscal");
  EXPECT_EQ(titleCase("Fiscal"), "Fiscal");
  EXPECT_EQ(titleCase("2nd"), "2nd");
  // Empty text has no first letter to raise and must come back empty.
  EXPECT_EQ(titleCase(""), "");
}
