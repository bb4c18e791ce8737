// The game's log as start-up wires it: the request layer's redactor in front of every sink, and
// the console's and the engine's lines kept in the console log that the reports carry.
#include <fstream>

#include <gtest/gtest.h>

#include "common/ui/qv.h"
#include "engine/runtime/log.h"
#include "tests/app/startup_fixture.h"

namespace {

TEST_F(StartupTest, EverySinkGetsTheRedactedLineAndTheConsoleLogKeepsOnlyConsoleLines) {
  std::ofstream(docs / "Services.json") << R"({"developer": {"debugCode": "dbg-4417-secret"}})";
  start();
  QV.consoleLog.clear();
  QV.console("typed dbg-4417-secret");
  engine::log::logger("engine").warn("engine saw dbg-4417-secret");
  engine::log::logger("net").info("sending token=abc123&x=1");

  // The test's two captures and the console log are three sinks; none sees a secret.
  EXPECT_TRUE(hasLine("typed ***"));
  EXPECT_TRUE(hasLine("engine saw ***"));
  EXPECT_FALSE(hasLineContaining("dbg-4417-secret"));
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(plain.back(), "sending token=***&x=1");
  EXPECT_EQ(QV.consoleLog, "\ntyped ***\nengine saw ***");
}

TEST_F(StartupTest, AHiddenConsoleHidesTheEngineLinesTooButNotThePlainOnes) {
  start();
  QV.consoleLog.clear();
  lines.clear();
  plain.clear();
  common::DEBUG = false;
  QV.console("hidden console line");
  engine::log::logger("engine").warn("hidden engine line");
  engine::log::logger("app").info("plain line");
  common::DEBUG = true;
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(QV.consoleLog, "");
  EXPECT_EQ(plain, std::vector<std::string>{"plain line"});
}

} // namespace
