// Developer devices and mode, the debug command, the comment hooks, scores and display helpers.
#include "tests/common/ui/comm/comm_fixture.h"

#include "common/core/device.h"
#include "common/services/quiz/comments.h"

using common::DEBUG;
using common::lobal;

namespace {

// Runs the comm functions on the CommTest fixture with developer codes, device ids and access
// codes filled in. Comments enter through sendComment, finishComment or WinGotComment; after
// settle() the tests look at the flags in DEBUG and lobal, at the requests the local server has
// recorded, and at the printed and on-screen lines. Developer status by device is worked out once,
// so a changed id counts only after resetDeveloper(). The remaining tests cover the score sums and
// the helpers that cut, scale and rebuild display items.
const char* const MODE = "ZQXW";
const char* const DEBUGCODE = "dbgx";
const char* const ACCESS = "Kqwerty";

struct Developer : CommTest {
  // Builds on the base configuration and reads server->base(), so the server has to exist before
  // this is called.
  common::ServiceConfig config() override {
    common::ServiceConfig c = CommTest::config();
    c.developer.modeCode = MODE;
    c.developer.debugCode = DEBUGCODE;
    // One id is all lower case and the other upper case with a dash, which lets the device test
    // show that neither is folded.
    c.developer.devices = {"0123456789abcdef0123456789abcdef", "ABCDEF12-0123456789ABCDEF"};
    c.server.access = {ACCESS, "Second9"};
    c.server.commentForm = server->base() + "/form";
    return c;
  }
};

} // namespace

TEST_F(Developer, DebugCommandNeedsTheExactCodeAndEnding) {
  struct Case {
    std::string debugCode, text;
    std::optional<bool> setsDebug; // none: sent as a comment
  } cases[] = {
      {DEBUGCODE, "dbgx on", true},
      {DEBUGCODE, "dbgx off", false},
      {DEBUGCODE, "dbgx", std::nullopt},
      {DEBUGCODE, "dbgx onward", std::nullopt},
      {DEBUGCODE, " dbgx on", std::nullopt},
      {"ofdb", "ofdb on", true}, // a code holding "of" can still be switched on
      {"", "dbgx on", std::nullopt},
  };
  for (const Case& c : cases) {
    common::ServiceConfig cfg = config();
    cfg.developer.debugCode = c.debugCode;
    load(cfg);
    // DEBUG starts at the opposite of what a command should set, so the check below cannot pass on
    // a leftover value.
    DEBUG = !c.setsDebug.value_or(true);
    lobal.remove("debug");
    const size_t before = sends("sendComment");
    comm::sendComment(c.text);
    settle();
    if (c.setsDebug) {
      EXPECT_EQ(DEBUG, *c.setsDebug) << c.text;
      // The fallback is again the opposite of the expected value, so a key that was not written
      // fails the check.
      EXPECT_EQ(lobal.flag("debug", !*c.setsDebug), *c.setsDebug) << c.text;
      EXPECT_EQ(lobal.flag("setDebug", !*c.setsDebug), *c.setsDebug) << c.text;
      EXPECT_EQ(sends("sendComment"), before) << c.text;
    } else {
      EXPECT_EQ(sends("sendComment"), before + 1) << c.text;
      EXPECT_FALSE(lobal.has("debug")) << c.text;
    }
    // DEBUG is a global and would otherwise carry the last row's value into later tests.
    DEBUG = true;
  }
  // Two rows switch it on, "dbgx on" and "ofdb on", hence 2.
  EXPECT_EQ(screen->count("debug set to on"), 2) << "with debug off, its own line is not shown";
}

TEST_F(Developer, ModeCodeTurnsDeveloperModeOnWithoutSending) {
  // Blanks and line ends around the code are ignored, but its case counts and an added character
  // makes it an ordinary comment, which is sent.
  struct Case {
    std::string text;
    bool modeOn;
  } cases[] = {
      {std::string("  ") + MODE + "\n", true}, {"zqxw", false}, {std::string(MODE) + "!", false}};
  for (bool fromHost : {false, true})
    for (const Case& c : cases) {
      // The mode is remembered under this key; without the removal the first row would leave it on
      // for the rows that expect it off.
      lobal.remove("realuser");
      const size_t before = sends("sendComment");
      if (fromHost)
        comm::WinGotComment(engine::Event("onComment", {{"comment", c.text}}));
      else
        comm::finishComment(c.text);
      settle();
      EXPECT_EQ(comm::developerMode(), c.modeOn) << c.text;
      EXPECT_EQ(sends("sendComment"), before + (c.modeOn ? 0 : 1)) << c.text;
    }
  // The queue length is taken first, so that entering the code twice can be shown to add no alert.
  const size_t shown = QV.alertQueue().size();
  comm::finishComment(MODE);
  comm::finishComment(MODE);
  settle();
  EXPECT_TRUE(comm::developerMode()) << "typing it again leaves it on";
  EXPECT_EQ(QV.alertQueue().size(), shown) << "the code shows nothing";
  EXPECT_EQ(comm::developerTag(), MODE);

  comm::WinGotComment(engine::Event("onComment", {{"comment", " ab "}}));
  comm::finishComment("ab");
  settle();
  auto j = server->journal("/cgi-bin/sendComment.py");
  // rfind with position 0 is a starts-with test: the sent field holds the comment, then "::" and
  // more text.
  EXPECT_EQ(j.back().field("comment").rfind("ab::", 0), 0u) << "the box sends short comments";
  // The loop sent two comments through each of the two entry points, making 4, and the box's "ab"
  // is the fifth.
  EXPECT_EQ(j.size(), 5u) << "the host's two-character comment is dropped";
}

TEST_F(Developer, DeviceListIsExactAndCaseSensitive) {
  // Spaces are removed from ids in the configuration text but not from the device's own id, so the
  // spaced row does not match.
  struct Case {
    std::string id;
    bool developer;
  } cases[] = {
      {"0123456789abcdef0123456789abcdef", true},
      {"0123456789ABCDEF0123456789ABCDEF", false},
      {"0123 4567 89ab cdef 0123 4567 89ab cdef", false},
      {"ABCDEF12-0123456789ABCDEF", true},
      {"", false},
  };
  for (const Case& c : cases) {
    screen->rt->system().deviceId = c.id;
    // The id is set first, then the stored answer is dropped, so that isrhv() works it out from
    // the new id.
    comm::resetDeveloper();
    EXPECT_EQ(comm::isrhv(), c.developer) << c.id;
  }
  // This id is on the list, yet without a reset the answer from the last row, the empty id, still
  // stands.
  screen->rt->system().deviceId = "0123456789abcdef0123456789abcdef";
  EXPECT_FALSE(comm::isrhv()) << "worked out once per run";
}

TEST_F(Developer, DebugLineOnlyForDevelopers) {
  screen->rt->system().deviceId = "someone";
  comm::resetDeveloper();
  QV.QVconsoleMessages = nullptr;
  comm::debmessaging(screen->d());
  EXPECT_EQ(QV.QVconsoleMessages, nullptr);
  // The isrhv option overrides the device check, as the id "someone" is still in place. The
  // position 50.4 appears as 50 in the printed line.
  comm::debmessaging(
      screen->d(),
      {.DEBLOC = std::pair<double, double>{100, 50.4}, .QVdebugFColor = 0.5, .isrhv = true});
  auto line = std::dynamic_pointer_cast<engine::Text>(QV.QVconsoleMessages);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "messages");
  EXPECT_EQ(line->fillTint().r, 0.5);
  EXPECT_EQ(screen->count("putting debug at: 100:50"), 1);
  // Releases the text object, which this global would otherwise hold beyond the test.
  QV.QVconsoleMessages = nullptr;
}

TEST_F(Developer, CommentHooksOfTheHostAndTheForm) {
  std::vector<engine::Event> asked;
  screen->rt->bus().listenFor("requestingComment", [&](const engine::Event& e) {
    asked.push_back(e);
    return true;
  });
  // The event should carry the topic and partner as they stand when WinGetComment() runs, so both
  // are set before the call.
  common::APPtopic = "Art";
  lobal.set("partner", "school");
  comm::WinGetComment();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].fields,
            nlohmann::json({{"game", "Velbora"}, {"topic", "Art"}, {"partner", "school"}}));
  EXPECT_TRUE(printedLine("dispatching comment event"));

  std::vector<std::string> opened;
  QV.browserHook = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  // The first call falls back to the configured form; once COMMENTURL is set, the second call
  // opens that instead.
  comm::getComment();
  common::COMMENTURL = "https://form.example/c";
  comm::getComment();
  EXPECT_EQ(opened, (std::vector<std::string>{server->base() + "/form", common::COMMENTURL}));
  // The hook refers to the local vector, so it has to go before the vector does.
  QV.browserHook = nullptr;
}

TEST_F(Developer, NoOutputHoldsASecret) {
  screen->rt->system().deviceId = "0123456789abcdef0123456789abcdef";
  comm::resetDeveloper();
  // Makes the saved topic carry the access code, which the journal check further down relies on.
  common::madwiz = ACCESS;
  comm::finishComment(MODE);
  comm::sendComment(std::string(DEBUGCODE) + " on");
  comm::sendComment(std::string("my code is ") + ACCESS);
  comm::saveToServer({{"a", 1}}, "Art", "saveTopic");
  comm::QVhttpAPI({{"isok", ACCESS}}, server->base() + "/api");
  comm::QVoauthPOST({{"isok", ACCESS}}, server->base() + "/o", "Bearer Second9");
  comm::isrhv();
  settle();
  // The server must receive the real code: redaction applies to what is printed, not to what is
  // sent.
  EXPECT_EQ(server->journal("/cgi-bin/saveTopic.py").at(0).field("isok"), ACCESS);
  // The device id and the typed code both mark a developer here, yet the line appears once.
  EXPECT_EQ(screen->count("developer mode"), 1);
  // Printed output and screen lines are searched together, since a secret could leak through
  // either.
  std::vector<std::string> all = printed;
  all.insert(all.end(), screen->lines.begin(), screen->lines.end());
  for (const auto& l : all)
    for (const char* secret :
         {MODE, DEBUGCODE, ACCESS, "Second9", "0123456789abcdef0123456789abcdef"})
      EXPECT_EQ(l.find(secret), std::string::npos) << l;
}

TEST_F(Developer, ScoresSumTheLatestThree) {
  common::gameApp = "Quiz";
  common::APPtopic = "Art";
  comm::ensureScores();
  // Only the last three count: 7 + 9 + 4 = 20, and the oldest score, 5, is left out.
  lobal["scores"]["Quiz"]["Art"] = {5, 7, 9, 4};
  EXPECT_EQ(comm::calcTotalScore(), 20);
  EXPECT_EQ(common::RHVtotalScore, 20);
  // With true the existing scores are kept; the plain call below empties the topic's list.
  comm::ensureScores(true);
  EXPECT_EQ(lobal["scores"]["Quiz"]["Art"].size(), 4u);
  comm::ensureScores();
  EXPECT_TRUE(lobal["scores"]["Quiz"]["Art"].empty());
  // With fewer than three scores the sum is over those there are.
  lobal["scores"]["Quiz"]["Art"] = {6};
  EXPECT_EQ(comm::calcTotalScore(), 6);
}

TEST(DisplayHelpers, LongestFitCountsCodePoints) {
  // A text of at most n code points comes back whole. A longer one is cut to a tail that begins at
  // a space, and that space may come on top of n: "x wörld" with n = 5 gives six characters. With
  // no space to cut at, just the last character is left.
  struct Case {
    std::string text;
    size_t n;
    std::string fit;
  } cases[] = {
      {"hello big world", 6, " world"},
      {"abcdef", 2, "f"},
      {"ab cdé", 3, " cdé"},
      {"wörld", 4, "d"},
      {"x wörld", 5, " wörld"},
      {"short", 5, "short"},
      {"short", 9, "short"},
      {"", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(comm::longestFit(c.text, c.n), c.fit) << c.text;
}

TEST_F(Developer, ImagesFillTheirBoxAndARebuiltLabelKeepsItsPlaceColourAndGroup) {
  auto img = screen->d().makeRect(nullptr, 0, 0, 200, 100);
  // The box allows a factor of 400 / 200 = 2 across and 400 / 100 = 4 down. The smaller one is
  // used and returned, so the shape is kept and the height becomes 200, not 400.
  EXPECT_EQ(comm::setImageFull(img, 400, 400), 2);
  EXPECT_EQ(img->width(), 400);
  EXPECT_EQ(img->height(), 200);

  auto group = screen->d().makeGroup(nullptr);
  auto label = screen->d().makeText(group, {.text = "old"});
  // Colour and anchor of the rebuilt label come from these fields, whereas place, visibility and
  // group are read from the old label itself.
  label->fields["tcolor"] = "ff0000";
  label->fields["tref"] = {0, 0.5};
  label->setPosition(10, 20);
  label->setShown(false);
  auto fresh = comm::changeText(screen->d(), label, "new", 30, "bold", 0);
  // The old object is gone after the change, so a caller has to keep the returned one.
  EXPECT_TRUE(label->removed());
  EXPECT_EQ(fresh->text(), "new");
  EXPECT_EQ(fresh->parent(), group);
  EXPECT_EQ(fresh->fillTint().r, 1);
  EXPECT_EQ(fresh->fillTint().g, 0);
  EXPECT_EQ(fresh->pivotX(), 0);
  EXPECT_EQ(fresh->pivotY(), 0.5);
  EXPECT_EQ(fresh->x(), 10);
  EXPECT_EQ(fresh->y(), 20);
  EXPECT_FALSE(fresh->isShown());
  EXPECT_EQ(fresh->fields["tcolor"], "ff0000");

  // itemReset moves an item back to the position in these fields; img has neither field and stays
  // where it is.
  fresh->fields["origx"] = 5;
  fresh->fields["origy"] = 6;
  comm::itemReset(fresh);
  EXPECT_EQ(fresh->x(), 5);
  EXPECT_EQ(fresh->y(), 6);
  img->setPosition(1, 2);
  comm::itemReset(img);
  EXPECT_EQ(img->x(), 1);
}
