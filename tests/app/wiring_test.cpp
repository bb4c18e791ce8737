// The running app's wiring seen from outside: the real start-up on a headless screen, then the
// bus, the metrics, the sounds, the spinner, the browser and the banner as a player meets them.
#include <gtest/gtest.h>

#include "app/model_bridge.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/display_link.h"
#include "common/ui/qv_panels.h"
#include "engine/widgets/activity_indicator.h"
#include "game/model/blackboard.h"
#include "tests/app/startup_fixture.h"

using common::FULLWID;
using common::lobal;

namespace {

// A service of the toolkit's bundle cannot be left out or set to nothing.
using AnyService = common::Service<std::function<void(bool)>>;
static_assert(!std::is_default_constructible_v<AnyService>);
static_assert(!std::is_constructible_v<AnyService, std::nullptr_t>);
// Checked while compiling: a default constructor here would let a bundle be built without naming
// its services.
static_assert(!std::is_default_constructible_v<common::ToolkitServices>);

// Keeps the file name of every load and the file of every playback.
struct AudioLog {
  std::vector<std::string> loaded, played;
};

// Stands in for the audio device and writes to a log that the test owns and reads. A sound's
// number is its place in the loaded list counted from 1, which keeps 0 free for a failed load.
class RecordingAudio final : public engine::AudioBackend {
public:
  explicit RecordingAudio(AudioLog& log) : log_(log) {}
  const char* name() const override { return "recording"; }
  uint64_t load(const std::filesystem::path& path, std::string* error) override {
    if (!fs::exists(path)) {
      if (error) *error = "no such file";
      return 0;
    }
    // The name is added before the size is taken, so the first sound gets 1. A fourth load,
    // click.wav for instance, returns 4, and play(4) finds it again at index 3.
    log_.loaded.push_back(path.filename().string());
    return log_.loaded.size();
  }
  uint64_t play(uint64_t sound) override {
    // A sound number of 0 would wrap round to a huge index, and at() would throw rather than log a
    // wrong name.
    log_.played.push_back(log_.loaded.at(sound - 1));
    return log_.played.size();
  }
  void stop(uint64_t) override {}
  bool playing(uint64_t) const override { return false; }

private:
  AudioLog& log_;
};

class WiringTest : public StartupTest {
protected:
  // The devices have to be in place before start(), which launches the game with them. The advance
  // then takes the game to the start screen, where the tests begin.
  void startWired() {
    devices.audio = std::make_unique<RecordingAudio>(audio);
    auto opener = std::make_unique<engine::RecordingUrlOpener>();
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. It
    // lets the test read the opened addresses while devices holds the object.
    urls = opener.get();
    devices.urlOpener = std::move(opener);
    start();
    rt->advance(1500);
  }
  AudioLog audio;
  engine::RecordingUrlOpener* urls = nullptr;
};

TEST_F(WiringTest, TradeBalanceEventRebalancesTrade) {
  startWired();
  // With a second listener one broadcast would rebalance the trade twice and spoil the numbers
  // below.
  EXPECT_EQ(rt->bus().listenerCount("tradeBalance"), 1u);
  const double values[] = {10, 15, 20, 25, 40}; // total 110: two thirds of the gap closes
  for (int c = 0; c < 5; ++c)
    model::BB.currentValues[static_cast<size_t>(c)][model::Product::security] = values[c];
  rt->bus().broadcast(engine::Event("tradeBalance"));
  // The values exceed 100 by 10. The shares 4, 3, 2, 1 and 0 fifteenths run from the lowest value
  // to the highest and add up to ten fifteenths, so 6.67 of the 10 is taken away and about 103.33
  // remains. The lowest falls from 10 to 7.33, and the highest stays at 40.
  const double expected[] = {10 - 10 * 4.0 / 15, 15 - 10 * 3.0 / 15, 20 - 10 * 2.0 / 15,
                             25 - 10 * 1.0 / 15, 40};
  for (int c = 0; c < 5; ++c)
    EXPECT_NEAR(model::BB.currentValues[static_cast<size_t>(c)][model::Product::security],
                expected[c], 1e-9)
        << c;
}

TEST_F(WiringTest, MetricsFollowTheScreen) {
  startWired();
  EXPECT_EQ(FULLWID, 1920);
  // The extra space is split between the two sides: (2600 - 1920) / 2 = 340, which puts the left
  // edge at -340. In the taller screen below it is (1440 - 1200) / 2 = 120, and WEXTRA has to
  // return to 0.
  display().setScreenSize(2600, 1200);
  EXPECT_EQ(FULLWID, 2600);
  EXPECT_EQ(common::WEXTRA, 340);
  EXPECT_EQ(common::LEFTEDGE, -340);
  display().setScreenSize(1920, 1440);
  EXPECT_EQ(FULLWID, 1920);
  EXPECT_EQ(common::HEXTRA, 120);
  EXPECT_EQ(common::WEXTRA, 0);
}

TEST_F(WiringTest, TheSevenSoundsLoadOnceAndAButtonClicksWhileSoundIsOn) {
  startWired();
  // The comparison fixes the order of loading as well as the names.
  EXPECT_EQ(audio.loaded, (std::vector<std::string>{"correct-answer-2.wav", "incorrect-answer.wav",
                                                    "bell-ring-01.wav", "click.wav", "tick.wav",
                                                    "stick.wav", "Buzzer.wav"}));
  auto button = display().makeRect(nullptr, 960, 600, 200, 100);
  lobal.set("sound", true);
  QV.pressButton(button);
  EXPECT_EQ(audio.played, std::vector<std::string>{"stick.wav"});
  lobal.set("sound", false);
  QV.pressButton(button);
  // With the sound off neither a drawn button nor a bare object may be heard, so the count stays
  // at one.
  QV.pressButton(std::make_shared<engine::Object>());
  EXPECT_EQ(audio.played.size(), 1u);
  lobal.set("sound", true);
  QV.pressButton(std::make_shared<engine::Object>()); // not drawn, still heard
  EXPECT_EQ(audio.played.size(), 2u);
  // Still seven: the presses played sounds that were already loaded and read no file again.
  EXPECT_EQ(audio.loaded.size(), 7u);
}

TEST_F(WiringTest, AMissingSoundFileSaysSoOnceAndTheGameGoesOn) {
  // A resource folder without the sounds: each missing file gets its line.
  devices.audio = std::make_unique<RecordingAudio>(audio);
  testkit::Launch l;
  l.resources = docs / "res";
  // The folder exists but is empty, so each load finds no file, returns 0 and hands back an error
  // text.
  fs::create_directories(l.resources);
  launch(std::move(l));
  const auto clickLines = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("click.wav") != std::string::npos;
  });
  EXPECT_EQ(clickLines, 1);
  EXPECT_TRUE(audio.loaded.empty());
  // The press must not reach play() with the 0 of the failed load, for which RecordingAudio would
  // throw.
  QV.pressButton(display().makeRect(nullptr, 10, 10, 10, 10));
  EXPECT_TRUE(audio.played.empty());
}

TEST_F(WiringTest, TheSpinnerShowsAndGoesAndTheBrowserOpensWebAddresses) {
  startWired();
  app::ModelBridge& ui = game->modelUi();
  ui.openCalcOverlay();
  ui.spinner(true);
  engine::ActivityIndicator* wheel = game->activityIndicator();
  ASSERT_NE(wheel, nullptr);
  EXPECT_TRUE(wheel->isActive());
  EXPECT_TRUE(wheel->isShown());
  // Above the overlay that asked for it.
  EXPECT_EQ(display().stage()->children().back().get(), wheel);
  // Nothing calls spinner(false) here: taking the overlay away has to stop and hide the wheel by
  // itself.
  ui.removeCalcOverlay();
  EXPECT_FALSE(wheel->isActive());
  EXPECT_FALSE(wheel->isShown());

  EXPECT_TRUE(QV.openURL("https://example.org/help"));
  // The refused address must not reach the opener either, which is why the list below holds just
  // the first one.
  EXPECT_FALSE(QV.openURL("file:///etc/passwd"));
  EXPECT_EQ(urls->opened, std::vector<std::string>{"https://example.org/help"});
}

TEST_F(WiringTest, ScreenCaptureSavesIntoTheAlbumOrSaysItCouldNot) {
  startWired();
  // The call returns true even when nothing could be saved, so the log line here and the file
  // below are what tell the two outcomes apart.
  EXPECT_TRUE(QV.screenCapture());
  EXPECT_TRUE(hasLine("screenCapture: the screen could not be saved"));
  game->saveScreen = [this](const fs::path& file) { return screen->canvas().savePng(file); };
  EXPECT_TRUE(QV.screenCapture());
  EXPECT_TRUE(fs::exists(docs / "album_1.png"));
}

TEST_F(WiringTest, TheBannerFrameHasTheBoardPaletteColour) {
  startWired();
  QV.microAlert("Decade 2");
  // The middle of the 1200 high screen is 600, so the banner begins at 450 and its top frame
  // covers 450 to 460. Row 455 lies in the frame and row 470 inside it. The canvas has to be
  // rendered before its pixels are read.
  screen->canvas().render();
  // The banner is 300 high around the middle; its frame is the outer 10 units.
  const auto px = screen->canvas().pixel(960, 455);
  EXPECT_EQ(px.r, 97);
  EXPECT_EQ(px.g, 75);
  EXPECT_EQ(px.b, 58);
  const auto inside = screen->canvas().pixel(960, 470);
  // No channel can be negative, so a sum of 0 means that all three are 0.
  EXPECT_EQ(inside.r + inside.g + inside.b, 0);
}

} // namespace
