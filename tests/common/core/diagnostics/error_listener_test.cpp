// The local error listener: the place read from the error, its alerts, and the game going on.
#include "common/core/diagnostics/error_listener.h"

#include <gtest/gtest.h>

#include "common/core/diagnostics/remote_log.h"
#include "fixture.h"

namespace {

using common::errorLocation;

// The second line must hold the game's folder, a file, a line number and then ": ". From
// "/data/app/Velbora/home.cpp:123: ..." the folders and ".cpp" are dropped and the colon becomes a
// space, giving "home 123". Another folder, or no colon after the number, gives no place.
TEST(ErrorLocation, ReadsThePlaceFromTheSecondLine) {
  struct Case {
    const char* text;
    std::optional<std::string> place;
  } cases[] = {
      {"tap: card has no face\n/data/app/Velbora/home.cpp:123: card has no face", "home 123"},
      {"timer: bad\nVelbora/board_scene.cpp:77: bad", "board_scene 77"},
      // A header's one-letter ending is no script ending and stays.
      {"x\nVelbora/widget.h:12: y", "widget.h:12"},
      {"one line only: no trace", std::nullopt},
      {"x\n/data/app/Other/home.cpp:123: y", std::nullopt},
      {"x\nVelbora/home.cpp:123 no separator", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorLocation(c.text, "Velbora"), c.place) << c.text;
}

// Keeps what the listener reports. The callbacks hold a pointer to this object, so it must stay
// where it is for as long as the listener may call them.
struct Recorded {
  std::vector<std::string> log, heads, messages;
  common::ErrorListenerHost host() {
    return {[this](const std::string& l) { log.push_back(l); },
            [this](const std::string& h, const std::string& m) {
              heads.push_back(h);
              messages.push_back(m);
            }};
  }
};

class ErrorListenerTest : public ServicesTest {};

TEST_F(ErrorListenerTest, AThrowInAHandlerGivesTheAlertWithItsPlaceAndTheGameGoesOn) {
  Recorded rec;
  common::LoggingController remote({}, rt->system(), nullptr);
  // With remote logging off the error goes to the local alert; switched on, with consent and a
  // configuration, it would be sent as a report and no alert would show.
  common::LOGGLY = false;
  common::installErrorListener(rt->errors(), remote, false, rec.host());

  int line = 0;
  bool later = false;
  rt->callLater(10, [&](const engine::TimerEvent&) {
    // The expected place is the line of the throw, so the throw must stay directly below this one.
    line = __LINE__ + 1;
    throw common::ProgrammerError("attempt to use a removed card");
  });
  // Runs after the failing timer, to show that one throwing handler does not stop the timers
  // behind it.
  rt->callLater(20, [&](const engine::TimerEvent&) { later = true; });
  rt->advance(30);

  const std::string place = "error_listener_test " + std::to_string(line);
  ASSERT_EQ(rec.heads.size(), 1u);
  EXPECT_EQ(rec.heads[0],
            "Programmer error\n\nThere has been a programmer error, you should restart "
            "the app. Please send the developer the message: 'bug at " +
                place + "'.");
  // The whole text travels in the heading; the message part stays empty.
  EXPECT_EQ(rec.messages[0], "");
  EXPECT_EQ(rec.log, std::vector<std::string>{"ERROR: " + place});
  EXPECT_TRUE(later);
}

TEST_F(ErrorListenerTest, AnErrorWithoutAPlaceGivesTheDoubleBugAlert) {
  Recorded rec;
  common::LoggingController remote({}, rt->system(), nullptr);
  common::installErrorListener(rt->errors(), remote, false, rec.host());
  // The bool return type has to be spelled out, because a body that only throws would be deduced
  // as void. std::out_of_range carries no file and line, so no place can be read from it.
  rt->bus().listenFor("tapped",
                      [](const engine::Event&) -> bool { throw std::out_of_range("map::at"); });
  rt->bus().broadcast(engine::Event("tapped"));
  ASSERT_EQ(rec.heads.size(), 1u);
  EXPECT_EQ(rec.heads[0],
            "Programmer error\n\nThere has been a programmer error, you should restart "
            "the app. Please send the developer the message: 'double bug at error "
            "handling'.");
  // The "ERROR:" line is written only when there is a place to name.
  EXPECT_TRUE(rec.log.empty());
}

TEST_F(ErrorListenerTest, AFailingAlertFallsBackToTheDoubleBugAlert) {
  int calls = 0;
  std::string last;
  // The log callback is left empty, so the listener must manage without one. The heading is stored
  // before the throw, and the second call overwrites it with the fallback text.
  common::ErrorListenerHost host{nullptr, [&](const std::string& h, const std::string&) {
                                   last = h;
                                   if (++calls == 1) throw std::runtime_error("panel broke");
                                 }};
  EXPECT_TRUE(common::localErrorListener({"x\nVelbora/home.cpp:1: y", ""}, "Velbora", host));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(last, common::doubleBugHead());
}

} // namespace
