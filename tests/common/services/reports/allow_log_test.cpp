// The library's consent screen: its layout by aspect ratio, its translated texts and the answer
// written to the settings file at once, shared with the utility table's consent page.
#include "common/services/reports/allow_log.h"

#include "common/services/i18n.h"
#include "common/services/reports/ask_log.h"
#include "common/ui/display_link.h"
#include "engine/runtime/files.h"
#include "fixture.h"

namespace {

class AllowLogTest : public ReportTest {
protected:
  // The settings file of an earlier test is removed before loadDefaults() reads the folder, so no
  // answer is stored yet when a page opens. Neither a folder that exists nor a missing file is an
  // error here.
  void SetUp() override {
    ReportTest::SetUp();
    std::filesystem::create_directories(docs());
    std::filesystem::remove(std::filesystem::path(docs()) / common::prefsFile);
    loadDefaults(docs());
  }
  void screen(int w, int h) {
    // The metrics are worked out from the content area that the new screen size gives, so the size
    // comes first, and a page must be opened after both.
    display->setScreenSize(w, h);
    common::applyMetrics(common::metricsInputFrom(display->content()));
  }
  engine::TextRef text(const std::string& s) const {
    // The whole text has to match, since ALLOW is also part of DO NOT ALLOW. The helpers below use
    // the result unchecked, so their text must be showing.
    for (const auto& t : display->visibleTexts())
      if (t->text() == s) return t;
    return nullptr;
  }
  double centreY(const std::string& s) const { return text(s)->designBounds().centre().y; }
  void tap(const std::string& s) {
    auto p = text(s)->designBounds().centre();
    display->tapAt(p.x, p.y);
  }
  common::Json stored() const {
    // A missing file is read as null and broken JSON gives a discarded value instead of an
    // exception. Neither is an object, so the caller's is_object() check catches both.
    auto t = engine::readFile(std::filesystem::path(docs()) / common::prefsFile);
    return common::Json::parse(t.value_or("null"), nullptr, false);
  }
};

const std::filesystem::path TABLES = std::filesystem::path(VELBORA_TEST_DIR) / ".." / "i18n";

TEST_F(AllowLogTest, TheScopeTextAndButtonsFollowTheAspectRatio) {
  // At 1920 x 1200 the ratio is 0.625, so the scope sits at 630 and the lower button at 970; 2600
  // x 1200 gives 550 and 1060. At 1920 x 1440 the content stays 1200 high and the screen reaches
  // (1440 - 1200) / 2 = 120 beyond it, hence 1320 - 230 = 1090.
  struct Case {
    int w, h;
    double scopeY, lowerY; // centres from the top of the content area
  } cases[] = {
      // 1200 / 2600 is below 0.6: the scope above the centre, the buttons lower.
      {2600, 1200, 600 - 50, 1200 - 140},
      {1920, 1200, 600 + 30, 1200 - 230},
      {1920, 1440, 600 + 30, 1320 - 230}, // the full height reaches 120 below the content
  };
  common::i18n.setLocale("en", TABLES); // a scope text of one line
  for (const auto& c : cases) {
    screen(c.w, c.h);
    auto page = allowLog::askLog(*display);
    EXPECT_NEAR(centreY("Only technical details."), c.scopeY, 0.5) << c.w << "x" << c.h;
    EXPECT_NEAR(centreY("DO NOT ALLOW"), c.lowerY, 0.5) << c.w << "x" << c.h;
    EXPECT_NEAR(centreY("ALLOW"), c.lowerY - 200, 0.5) << c.w << "x" << c.h;
    EXPECT_EQ(text("ALLOW")->style().fontSize, 52);
    page->discard();
  }
}

// The texts as the fonts lay them out are longer than the page's fixed places allow for.
TEST_F(AllowLogTest, TheTextsOfEitherPageStayApartAndClearOfTheButtons) {
  using Page = common::PanelGroup (*)(engine::Display&);
  for (Page open : {Page(allowLog::askLog), Page(common::askLog)})
    for (auto [w, h] : {std::pair{1920, 1200}, {2600, 1200}, {1920, 1440}}) {
      screen(w, h);
      auto page = open(*display);
      std::vector<engine::Bounds> boxes;
      for (const auto& t : display->visibleTexts())
        if (t->text() != "ALLOW" && t->text() != "DO NOT ALLOW") boxes.push_back(t->designBounds());
      // Only neighbours are compared, which needs the boxes in order of their top edges.
      std::sort(boxes.begin(), boxes.end(),
                [](const auto& a, const auto& b) { return a.yMin < b.yMin; });
      ASSERT_GE(boxes.size(), 2u);
      for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_LT(boxes[i - 1].yMax, boxes[i].yMin) << w << "x" << h << " text " << i;
      const double buttonTop = centreY("ALLOW") - 70.5;
      EXPECT_LT(boxes.back().yMax, buttonTop) << w << "x" << h;
      page->discard();
    }
}

TEST_F(AllowLogTest, TranslatedTextsOnceLocalisationIsLoadedAndLargerLabelsInFarsi) {
  common::i18n.setLocale("zh-TW", TABLES);
  auto page = allowLog::askLog(*display);
  EXPECT_TRUE(shows("May we send crash notices?"));
  EXPECT_TRUE(shows("不允許"));
  EXPECT_TRUE(shows("Only technical details."));
  page->discard();

  common::LANG = "fa";
  common::i18n.setLocale("fa", TABLES);
  page = allowLog::askLog(*display);
  EXPECT_EQ(text("ALLOW")->style().fontSize, 90);
  EXPECT_EQ(text("DO NOT ALLOW")->style().fontSize, 90);
}

TEST_F(AllowLogTest, EachAnswerOfEitherPageIsInTheSettingsFileBeforeAnyExitSave) {
  using Page = common::PanelGroup (*)(engine::Display&);
  struct Case {
    const char* name;
    Page open;
    const char* button;
    bool allow;
  } cases[] = {
      {"allowLog", allowLog::askLog, "ALLOW", true},
      {"allowLog", allowLog::askLog, "DO NOT ALLOW", false},
      {"QV", common::askLog, "ALLOW", true},
      {"QV", common::askLog, "DO NOT ALLOW", false},
  };
  // The cases share one file and alternate between yes and no, so each tap has to replace the
  // answer before it.
  for (const auto& c : cases) {
    auto page = c.open(*display);
    tap(c.button);
    EXPECT_TRUE(page->removed()) << c.name << " " << c.button;
    const common::Json saved = stored();
    ASSERT_TRUE(saved.is_object()) << c.name << " " << c.button;
    // The default is the opposite of the expected answer, so a missing key fails. checkAllow turns
    // true on a refusal too.
    EXPECT_EQ(saved.value("allowLog", !c.allow), c.allow) << c.name << " " << c.button;
    EXPECT_EQ(saved.value("checkAllow", false), true) << c.name << " " << c.button;
  }
}

TEST_F(AllowLogTest, ThePageSwallowsTapsMeantForWhatLiesBeneath) {
  int beneath = 0;
  auto under = display->makeRect(nullptr, 300, 300, 200, 200);
  under->addTapListener([&](const engine::TapEvent&) {
    ++beneath;
    return true;
  });
  auto page = allowLog::askLog(*display);
  display->tapAt(300, 300);
  EXPECT_EQ(beneath, 0);
  EXPECT_FALSE(page->removed());
  // A tap beside the buttons must not count as an answer, so the setting is still absent.
  EXPECT_EQ(common::lobal.find("allowLog"), nullptr);
}

} // namespace
