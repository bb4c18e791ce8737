// The headless driver: scripts over a small scene, its failures, and the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "engine/runtime/files.h"
#include "tests/engine/display/fixture.h"

using namespace engine;

namespace {
// Two scenes: "menu" with a Start button that opens "home" 100 ms after a tap; "home" with a
// picture that answers taps, a knob that follows a drag and a two-line text.
struct Menu : Scene {
  void create(const SceneEvent&) override {
    auto& d = display();
    auto button = d.makeRoundRect(view(), 960, 600, 400, 120, 20);
    // The listener checks this field before it acts, and the field also turns up in the script's
    // dump.
    button->fields["action"] = "start";
    button->addTapListener([this](const TapEvent& e) {
      // Returning false leaves the tap unhandled, so it may go on to other listeners.
      if (e.target->text("action") != "start") return false;
      // The delay gives scripts a moment in which the tap is done but the menu is still the
      // current scene.
      display().runtime().callLater(
          100, [this](const TimerEvent&) { display().scenes().showScene("home"); });
      return true;
    });
    d.makeText(view(),
               {.text = "Start", .x = 960, .y = 600, .font = "OpenSans-Bold", .fontSize = 48});
  }
};

struct Home : Scene {
  // Kept as members because the listeners change them later and the test reads the knob's position
  // after the drag.
  ShapeRef knob;
  TextRef status;
  void create(const SceneEvent&) override {
    auto& d = display();
    status = d.makeText(view(), {.text = "Decade 1\nof 10", .x = 960, .y = 100, .fontSize = 40});
    auto pic = d.makeImage(view(), "pics/halves.png", Dir::resource, 200.0, 100.0);
    pic->setPosition(1500, 900);
    pic->addTapListener([this](const TapEvent&) {
      status->setText("tapped image");
      return true;
    });
    knob = d.makeCircle(view(), 200, 600, 40);
    knob->addTouchListener([this](const TouchEvent& e) {
      // Holding the touch keeps its moves coming to the knob even when a step of the drag lands
      // outside the circle's radius of 40.
      if (e.phase == Phase::began) display().holdTouch(e.target, e.id);
      // The knob's centre jumps to the touch, so after a drag it rests exactly on the drag's last
      // point.
      knob->setPosition(e.x, e.y);
      return true;
    });
  }
};

struct Field : TextInput {
  std::string text;
  int submits = 0;
  // Text is appended, so typing "12" and then "3" leaves "123".
  void typeText(const std::string& t) override { text += t; }
  void submit() override { ++submits; }
};

struct DriverFixture : Screen {
  DriverFixture() {
    // Both names are registered before the first scene is shown, since a scene can be shown only
    // by a name already known.
    d().scenes().registerScene("menu", [] { return std::make_shared<Menu>(); });
    d().scenes().registerScene("home", [] { return std::make_shared<Home>(); });
    d().scenes().showScene("menu");
  }
};
} // namespace

TEST(Driver, RunsAScriptOfTapsWaitsShotAndDump) {
  DriverFixture f;
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("velbora-driver-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "home.png").string(), json = (dir / "home.json").string();
  // A picture left from an earlier run would satisfy the existence check below even if the shot
  // wrote nothing.
  std::filesystem::remove(png);
  std::ostringstream out;
  // The tap asks for home 100 ms later: after "wait 50" the scene is still menu, and after "wait
  // 60", at 110 ms, it is home. The doubled backslash hands the script the two characters \n,
  // which it must read as the line break in "Decade 1\nof 10". Comment and blank lines are passed
  // over.
  auto r = f.driver().runText("# the way in\n"
                              "\n"
                              "expect \"Start\"\n"
                              "tap \"Start\"\n"
                              "wait 50\n"
                              "scene menu\n"
                              "wait 60\n"
                              "scene home\n"
                              "expect \"1\\nof\"\n"
                              "expect-not \"Start\"\n"
                              "tap-image pics/halves.png\n"
                              "expect \"tapped image\"\n"
                              "drag 200 600 700 650 300\n"
                              "shot " +
                                  png +
                                  "\n"
                                  "dump " +
                                  json + "\n",
                              out);
  EXPECT_TRUE(r.passed) << out.str();
  // The tap goes to the centre of the found text, (960, 600), which is also the centre of the
  // button that listens.
  EXPECT_NE(out.str().find("tap \"Start\" at 960 600\n"), std::string::npos) << out.str();
  EXPECT_TRUE(out.str().ends_with("script passed\n"));
  auto home = std::static_pointer_cast<Home>(f.d().scenes().scene("home"));
  EXPECT_DOUBLE_EQ(home->knob->x(), 700);
  EXPECT_DOUBLE_EQ(home->knob->y(), 650);

  // The picture is a PNG of the screen; the dump holds the tree with its texts and fields.
  ASSERT_TRUE(std::filesystem::exists(png));
  // A PNG file starts with one byte outside ASCII followed by the letters "PNG", hence the offset
  // of 1.
  auto bytes = readFile(png);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(1, 3), "PNG");
  auto tree = Json::parse(*readFile(json));
  EXPECT_EQ(tree["scene"], "home");
  std::string all = tree.dump();
  EXPECT_NE(all.find("\"text\":\"tapped image\""), std::string::npos);
  // Nothing in Home sets an action, so this field comes from the menu's button: the dump holds the
  // scene that is no longer shown as well.
  EXPECT_NE(all.find("\"action\":\"start\""), std::string::npos);
  EXPECT_NE(all.find("\"image\":\"pics/halves.png\""), std::string::npos);
}

TEST(Driver, FailuresNameTheLineAndWhy) {
  struct Case {
    const char* script;
    int line;
    // Null where the reason is not compared; the script must still fail, and at the given line.
    const char* why;
  };
  const Case cases[] = {
      {"wait 10\ntap \"Nope\"", 2, "no visible text \"Nope\""},
      {"scene home", 1, "the scene is \"menu\", not \"home\""},
      {"# c\nwait soon", 2, "wait needs milliseconds, not soon"},
      {"frobnicate 1", 1, "unknown command frobnicate"},
      {"type \"abc\"", 1, "type: no text field has the focus"},
      {"submit", 1, "submit: no text field has the focus"},
      {"expect \"Start", 1, "a quote is not closed"},
      {"expect-not \"Sta\"", 1, "a visible text contains \"Sta\""},
      {"tap-image pics/other.png", 1, "no visible image pics/other.png"},
      {"print-log", 1, "print-log: nothing is registered to serve it"},
      {"goto-scene nowhere", 1, "goto-scene: no scene named \"nowhere\""},
      {"goto-scene", 1, "usage: goto-scene NAME"},
      {"shot /nonexistent-dir/x.png", 1, nullptr},
  };
  for (const auto& c : cases) {
    // A new fixture for each case starts it on the menu, with no focus or scene left from the case
    // before.
    DriverFixture f;
    std::ostringstream out;
    auto r = f.driver().runText(c.script, out);
    EXPECT_FALSE(r.passed) << c.script;
    EXPECT_EQ(r.line, c.line) << c.script;
    if (c.why) {
      EXPECT_EQ(r.why, c.why) << c.script;
      EXPECT_TRUE(out.str().ends_with("script failed at line " + std::to_string(c.line) + ": " +
                                      c.why + "\n"))
          << out.str();
    }
  }
}

TEST(Driver, GotoSceneGoesStraightToARegisteredScene) {
  DriverFixture f;
  std::ostringstream out;
  // There is no wait between the commands: home must be the current scene as soon as goto-scene
  // returns.
  auto r = f.driver().runText("goto-scene home\nscene home\nexpect \"Decade 1\"\n", out);
  EXPECT_TRUE(r.passed) << out.str();
}

// The menu's button asks for "home", which only the first screen registers: the line during
// which the request comes fails, so a script cannot pass over a screen that never appeared.
TEST(Driver, AScriptFailsWhenTheGameAsksForAMissingScene) {
  for (bool registered : {true, false}) {
    Screen s;
    s.d().scenes().registerScene("menu", [] { return std::make_shared<Menu>(); });
    if (registered) s.d().scenes().registerScene("home", [] { return std::make_shared<Home>(); });
    s.d().scenes().showScene("menu");
    std::ostringstream out;
    // The button's timer is due at 100 ms. "wait 99" stops just short of it and passes; "wait 1"
    // reaches it, so the third script line is the one that fails and the last is not run.
    auto r = s.driver().runText("tap \"Start\"\nwait 99\nwait 1\nwait 10\n", out);
    EXPECT_EQ(r.passed, registered) << out.str();
    if (!registered) {
      EXPECT_EQ(r.line, 3);
      EXPECT_EQ(r.why, "the game asked for scene \"home\", which is not registered");
    }
  }
}

TEST(Driver, TextFieldsAndRegisteredCommands) {
  DriverFixture f;
  auto field = std::make_shared<Field>();
  // The display must not keep the field alive: the reset below drops the test's own pointer, and
  // typing has to fail after that.
  f.d().setTextFocus(field);
  // The text given to pass is written to the script's output on a line of its own.
  f.driver().addCommand("print-log", [](const std::vector<std::string>&) {
    return CommandResult::pass("log: line one");
  });
  std::ostringstream out;
  auto r = f.driver().runText("type \"12\"\ntype \"3\"\nsubmit\nprint-log\n", out);
  EXPECT_TRUE(r.passed) << out.str();
  EXPECT_EQ(field->text, "123");
  EXPECT_EQ(field->submits, 1);
  EXPECT_NE(out.str().find("log: line one\n"), std::string::npos);
  field.reset(); // a field that went away no longer has the focus
  EXPECT_FALSE(f.driver().runLine("type \"x\"").ok);
}

TEST(Driver, TheGameExecutableRunsScriptsHeadless) {
  struct Case {
    const char* script;
    int status;
    // The last line the program prints, compared without its line break.
    const char* last;
  };
  const Case cases[] = {
      {"empty_stage.txt", 0, "script passed"},
      {"fails_at_three.txt", 1,
       "script failed at line 3: no visible text contains \"a text that is not there\""},
  };
  const auto work =
      std::filesystem::temp_directory_path() / ("velbora-cli-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  for (const auto& c : cases) {
    // The shell first changes to the work folder, so files the script names without a folder land
    // there and can be checked below. SDL's dummy video driver needs no display. The macros are
    // joined to the strings beside them, so they must be string literals. Sending errors to the
    // output puts both into the text shown when a check fails.
    const std::string cmd = "cd " + work.string() +
                            " && SDL_VIDEODRIVER=dummy " VELBORA_BIN_DIR
                            "/velbora --headless --size 2600x1200 --seed 7 --documents " +
                            work.string() + " --script " VELBORA_TEST_DIR "/scripts/" + c.script +
                            " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    // fread returns 0 at the end of the output, which ends the loop. The buffer has no closing
    // zero, so exactly n bytes are appended.
    while (size_t n = fread(buf, 1, sizeof buf, p))
      out.append(buf, n);
    // pclose waits for the command to finish and returns a wait status, not the exit code;
    // WEXITSTATUS takes the code out of it.
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), c.status) << out;
    EXPECT_TRUE(out.ends_with(std::string(c.last) + "\n")) << out;
  }
  // The first script's picture and dump must still be in the work folder that both runs shared.
  EXPECT_TRUE(std::filesystem::exists(work / "empty_stage.png"));
  auto dump = Json::parse(*readFile(work / "empty_stage.json"));
  // At 1200 high the design's 1920 width fits unscaled, and the 680 pixels left of 2600 are split
  // between both sides: the left edge lies at -340.
  EXPECT_EQ(dump["content"]["shownLeft"], -340); // 2600 pixels wide: a wide phone
}
