// The console: every line reaches the log output, the in-memory log keeps the first 5000 bytes.
#include <gtest/gtest.h>

#include "common/core/qv.h"
#include "tests/testkit/toolkit.h"

using common::lobal;

TEST(Console, KeepsTheFirst5000BytesAndStopsGrowing) {
  testkit::Toolkit tk;
  tk.lines.clear();
  for (int i = 0; i < 200; ++i) {
    std::string line = "line " + std::to_string(i);
    line.resize(30, '.');
    QV.console(line);
  }
  EXPECT_EQ(tk.lines.size(), 200u);
  ASSERT_EQ(QV.consoleLog.size(), 5000u);
  // Each line is kept after a line feed: 31 bytes a line, so 161 whole lines and a piece.
  EXPECT_EQ(QV.consoleLog.substr(0, 7), "\nline 0");
  EXPECT_EQ(QV.consoleLog.substr(161 * 31, 6), "\nline ");
  EXPECT_EQ(QV.consoleLog.find("line 162"), std::string::npos);
  const std::string before = QV.consoleLog;
  QV.console("more");
  EXPECT_EQ(QV.consoleLog, before);
}

TEST(Console, NeverCutsInsideACharacter) {
  testkit::Toolkit tk;
  QV.console(std::string(4997, 'a'));     // with its line feed: 4998 bytes
  QV.console("\xE2\x82\xAC\xE2\x82\xAC"); // "\n" + two 3-byte characters would end at 5005
  // 4998 + "\n" = 4999; the first euro sign would need bytes 5000-5002, so it is left out.
  EXPECT_EQ(QV.consoleLog.size(), 4999u);
  EXPECT_EQ(QV.consoleLog.back(), '\n');
}

TEST(Console, QuietWithoutDebugUnlessTheSettingAsks) {
  testkit::Toolkit tk;
  common::DEBUG = false;
  tk.lines.clear();
  QV.console("hidden");
  EXPECT_TRUE(tk.lines.empty());
  EXPECT_EQ(QV.consoleLog, "");
  lobal.set("isRHV", true);
  QV.console("shown");
  EXPECT_EQ(QV.consoleLog, "\nshown");
  QV.console(2.5);
  EXPECT_EQ(tk.lines.back(), "2.5");
  common::DEBUG = true;
}

TEST(Console, DeveloperCounterOnlyInDeveloperMode) {
  testkit::Toolkit tk;
  tk.lines.clear();
  QV.debug();
  EXPECT_TRUE(tk.lines.empty());
  lobal.set("realuser", "dev");
  QV.debug();
  QV.debug();
  QV.debug();
  QV.debug(true);
  QV.debug();
  QV.debug(int64_t{7});
  EXPECT_EQ(tk.lines, (std::vector<std::string>{"1", "2", "3", "1", "7"}));
}

TEST(Console, QuickTapSeriesSwitchesDeveloperMode) {
  testkit::Toolkit tk;
  std::vector<std::string> alerts;
  QV.alertHook = [&](const std::string& head, const std::string& msg) {
    alerts.push_back(head + " " + msg);
  };
  tk.rt->advance(1000);
  auto tap = [&](int64_t afterMs) {
    tk.rt->advance(afterMs);
    return QV.recognizeDeveloperTaps();
  };
  EXPECT_TRUE(tap(0)); // a long gap: the count starts at 1
  for (int i = 0; i < 3; ++i)
    tap(100);
  EXPECT_FALSE(lobal.has("realuser"));
  tap(150); // too slow: this event starts a new count of 1
  for (int i = 0; i < 3; ++i)
    tap(100);
  EXPECT_FALSE(lobal.has("realuser"));
  tap(100); // the fifth quick event
  EXPECT_TRUE(lobal.has("realuser"));
  EXPECT_EQ(alerts, std::vector<std::string>{"QVCS Welcome, Chief Scientist."});
  EXPECT_TRUE(common::Json::parse(*engine::readFile(tk.documents() / "Defaults.json"))
                  .contains("realuser"));
  for (int i = 0; i < 5; ++i)
    tap(50);
  EXPECT_FALSE(lobal.has("realuser"));
  EXPECT_EQ(alerts.back(), "QVCS Goodbye, Chief Scientist.");
  EXPECT_TRUE(tk.hasLine("delta: 50"));
}

TEST(AppName, FallsBackThroughTheGlobals) {
  struct Case {
    const char *platform, *global, *backup, *name;
  } cases[] = {
      {"Platform", "Global", "Backup", "Platform"},
      {"", "Global", "Backup", "Global"},
      {"", "", "Backup", "Backup"},
      {"", "", "", "Quorvel Games"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(common::settleAppName(c.platform, c.global, c.backup), c.name) << c.name;
}
