// The back key's order of overlays and scenes, and the screenshot key.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "common/core/metrics.h"
#include "common/core/resets.h"
#include "common/ui/keys/back_key.h"
#include "common/ui/keys/snapshot.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "engine/runtime/runtime.h"
#include "tests/testkit/console.h"

using common::QVYNgroup;
using common::touchCover;

namespace {

struct Blank : engine::Scene {};

struct Field : engine::TextInput {
  void typeText(const std::string&) override {}
  void submit() override {}
};

class BackKeyTest : public ::testing::Test {
protected:
  void SetUp() override {
    key.reset();
    display.reset();
    common::resetToolkitGlobals();
    rt = engine::Runtime::headless(engine::Folders("/nonexistent", "/nonexistent", "/nonexistent"),
                                   engine::SystemInfo{});
    QV.setUp(*rt);
    common::DEBUG = true;
    log.capture();
    display = std::make_unique<engine::Display>(*rt);
    for (const char* s : {"menu", "home", "balance", "help_scene"})
      display->scenes().registerScene(s, [] { return std::make_shared<Blank>(); });
    alert = nullptr;
    yesNo = nullptr;
  }
  void makeKey(bool simulator = false) {
    key = std::make_unique<common::BackKey>(
        *display,
        std::vector<common::OverlaySlot>{common::slotOf(yesNo), common::objectSlot(alert)},
        simulator);
    key->endApp = [this] { ++ended; };
    key->install(false);
  }
  bool press(const std::string& name = "back") {
    display->key(name, "down");
    return display->key(name, "up");
  }
  std::string scene() const { return display->scenes().current(); }

  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::Display> display;
  std::unique_ptr<common::BackKey> key;
  engine::ObjectRef alert;
  engine::GroupRef yesNo;
  testkit::ConsoleLines log;
  std::vector<std::string>& lines = log.lines;
  int ended = 0;
};

TEST_F(BackKeyTest, WithNothingOpenTheFirstScreenAndTheBoardEndTheAppAndOthersReturnToMenu) {
  makeKey();
  struct Case {
    const char* scene;
    int ends;
    const char* after;
  } cases[] = {{"home", 1, "home"}, {"menu", 1, "menu"}, {"balance", 0, "menu"}};
  for (const auto& c : cases) {
    ended = 0;
    display->scenes().showScene(c.scene);
    EXPECT_TRUE(press()) << c.scene;
    EXPECT_EQ(ended, c.ends) << c.scene;
    EXPECT_EQ(scene(), c.after) << c.scene;
  }
  EXPECT_EQ(common::BACKSCENE, "menu");
}

TEST_F(BackKeyTest, OverlaysCloseFirstWithoutTheirCallbacksThenTheSceneChanges) {
  makeKey();
  display->scenes().showScene("balance");
  auto view = display->scenes().scene("balance")->view();
  view->setY(-200); // lifted by a text field
  auto panel = display->makeGroup();
  alert = panel;
  auto dialog = display->makeGroup();
  bool answered = false;
  auto yes = display->makeRect(dialog, 0, 0, 10, 10);
  yes->addTapListener([&](const engine::TapEvent&) { return answered = true; });
  yesNo = dialog;

  EXPECT_TRUE(press());
  EXPECT_TRUE(panel->removed());
  EXPECT_TRUE(dialog->removed());
  EXPECT_EQ(alert, nullptr);
  EXPECT_EQ(yesNo, nullptr);
  EXPECT_FALSE(answered);
  EXPECT_EQ(view->y(), 0);
  EXPECT_EQ(scene(), "balance");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "removing all"), 1);

  EXPECT_TRUE(press());
  EXPECT_EQ(scene(), "menu");
  EXPECT_EQ(ended, 0);
}

// Each slot on its own counts as an open overlay; with all of them filled one press empties
// every one and the scene stays.
TEST_F(BackKeyTest, EverySlotOfTheAppCountsAndOnePressEmptiesThemAll) {
  engine::ObjectRef* objectSlots[] = {&common::QVpauseGroup,
                                      &common::QVmessageGroup,
                                      &common::QVhelpGroup,
                                      &common::APPdetailsGroup,
                                      &common::APPsettingsGroup,
                                      &common::APPeditGroup,
                                      &common::QValertGroup,
                                      &common::cleanup,
                                      &QV.pauseGroup,
                                      &QV.messageGroup,
                                      &QV.helpGroup,
                                      &QV.alertGroup};
  key = std::make_unique<common::BackKey>(*display, common::backKeySlots(), false);
  key->endApp = [this] { ++ended; };
  key->install(false);
  display->scenes().showScene("balance");
  for (engine::ObjectRef* slot : objectSlots) {
    auto g = display->makeGroup();
    *slot = g;
    EXPECT_TRUE(press());
    EXPECT_TRUE(g->removed());
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(scene(), "balance");
  }
  std::vector<engine::GroupRef> opened;
  for (engine::ObjectRef* slot : objectSlots)
    *slot = opened.emplace_back(display->makeGroup());
  QVYNgroup = opened.emplace_back(display->makeGroup());
  lines.clear();
  EXPECT_TRUE(press());
  for (const auto& g : opened)
    EXPECT_TRUE(g->removed());
  EXPECT_EQ(QVYNgroup, nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{"removing all"});
  EXPECT_EQ(scene(), "balance");
  EXPECT_TRUE(press());
  EXPECT_EQ(scene(), "menu");
  EXPECT_EQ(ended, 0);
}

TEST_F(BackKeyTest, TheForeignAidQuestionClosesWithoutAnAnswerAndTheBoardStays) {
  QV.attachDisplay(*display);
  key = std::make_unique<common::BackKey>(
      *display, std::vector<common::OverlaySlot>{common::slotOf(QVYNgroup)}, false);
  key->endApp = [this] { ++ended; };
  key->install(false);
  display->scenes().showScene("home");
  bool answered = false;
  auto dialog = QV.askYesNo("Give foreign aid?", [&](bool) { answered = true; });
  ASSERT_TRUE(touchCover && !touchCover->children().empty());
  auto cover = touchCover->children().front();
  ASSERT_EQ(display->hitTest(50, 50).front(), cover);
  EXPECT_TRUE(press());
  EXPECT_TRUE(dialog->removed());
  EXPECT_EQ(QVYNgroup, nullptr);
  for (const auto& hit : display->hitTest(50, 50)) // the mask went with the dialog
    EXPECT_NE(hit, cover);
  EXPECT_FALSE(answered);
  EXPECT_EQ(scene(), "home");
  EXPECT_EQ(ended, 0);
  key.reset();
  QV.detachDisplay();
}

TEST_F(BackKeyTest, BlankScenesAndTheOverridingBackScene) {
  makeKey();
  display->scenes().showScene("help_scene");
  common::QVblankScenes = std::vector<std::string>{"help_scene"};
  alert = display->makeGroup();
  press();
  EXPECT_EQ(scene(), "menu");

  display->scenes().showScene("balance");
  common::APPbackScene = "help_scene";
  press();
  EXPECT_EQ(scene(), "help_scene");
}

TEST_F(BackKeyTest, OnlyTheReleaseOfTheBackKeyOrTheSimulatorsLeftArrowCounts) {
  makeKey(true);
  display->scenes().showScene("balance");
  EXPECT_FALSE(display->key("back", "down"));
  EXPECT_FALSE(press("right"));
  EXPECT_EQ(scene(), "balance");

  auto field = std::make_shared<Field>();
  display->setTextFocus(field);
  EXPECT_FALSE(press("left"));
  EXPECT_EQ(scene(), "balance");
  display->setTextFocus(nullptr);
  EXPECT_TRUE(press("left"));
  EXPECT_EQ(scene(), "menu");

  SetUp();
  makeKey(false);
  display->scenes().showScene("balance");
  EXPECT_FALSE(press("left"));
  EXPECT_EQ(scene(), "balance");
}

TEST(ScreenshotName, WritesTheFieldsWithoutLeadingZeros) {
  std::tm when{};
  when.tm_year = 2025 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 28;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  EXPECT_EQ(common::screenshotName(1080, 2340, when), "1080x2340_2025328957.png");
}

TEST(Screenshot, TheBackslashSavesIntoTheTemporaryFolder150msLater) {
  setenv("TZ", "UTC", 1);
  tzset();
  auto rt = engine::Runtime::headless(engine::Folders("/docs", "/res", "/tmp/velbora-shots"),
                                      engine::SystemInfo{});
  rt->virtualClock()->setWallBase(1743152707); // 28 March 2025, 09:05:07
  engine::Display display(*rt);
  std::vector<std::string> saved;
  engine::ShapeRef copy;
  common::Snapshot snap(
      *rt,
      [&]() -> engine::ObjectRef {
        copy = display.makeRect(nullptr, 0, 0, 10, 10);
        return copy;
      },
      [&](const engine::ObjectRef& shot, const std::filesystem::path& p) {
        EXPECT_EQ(shot, copy);
        saved.push_back(p.string());
        return true;
      },
      [] {
        return std::pair{1080, 2340};
      });
  snap.install(true);
  engine::Event up("key", {{"keyName", "\\"}, {"phase", "up"}});
  EXPECT_TRUE(rt->bus().broadcast(up));
  rt->advance(149);
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(copy->x(), common::halfW); // the copy is shown centred until it is saved
  rt->advance(1);
  EXPECT_EQ(saved, std::vector<std::string>{"/tmp/velbora-shots/1080x2340_2025328957.png"});
  rt->advance(499);
  EXPECT_FALSE(copy->removed());
  rt->advance(1);
  EXPECT_TRUE(copy->removed());

  common::Snapshot device(*rt, nullptr, nullptr, nullptr);
  device.install(false);
  EXPECT_EQ(rt->bus().listenerCount("key"), 1u);
}

} // namespace
