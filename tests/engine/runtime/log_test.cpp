// Tests of the log: levels and switches, the output and the added sinks, the scrubber.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/log.h"

using engine::log::Level;
using engine::log::Record;

namespace {

// Every line the output and one added sink received, as "logger level text"; puts everything
// back as it was when it ends.
struct LogTest : ::testing::Test {
  // Filled by lambdas that capture this fixture, so TearDown has to take them out of the log
  // before the fixture is destroyed.
  std::vector<std::string> output, sink;
  engine::log::Sink outputWas;
  engine::log::Scrubber scrubberWas;
  uint64_t sinkId = 0;

  // Gives for example "test-a warn one", the form the expectations below compare with.
  static std::string line(const Record& r) {
    return std::string(r.logger) + " " + std::string(engine::log::levelName(r.level)) + " " +
           r.text;
  }
  void SetUp() override {
    outputWas = engine::log::replaceOutput([this](const Record& r) { output.push_back(line(r)); });
    // With an empty scrubber the text arrives as it was written; tests of scrubbing install their
    // own.
    scrubberWas = engine::log::replaceScrubber({});
    sinkId = engine::log::addSink([this](const Record& r) { sink.push_back(line(r)); });
  }
  void TearDown() override {
    engine::log::removeSink(sinkId);
    engine::log::replaceOutput(std::move(outputWas));
    engine::log::replaceScrubber(std::move(scrubberWas));
    for (const char* name : {"test-a", "test-b"}) {
      // A logger is one shared object per name, so a level or condition set by one test would
      // carry over into the next.
      engine::log::logger(name).setLevel(Level::info);
      engine::log::logger(name).setShownWhen({});
    }
  }
};

TEST_F(LogTest, ALoggerWritesWhatIsAtOrAboveItsLevel) {
  struct Case {
    Level threshold, line;
    bool written;
  };
  // A line is written when its level is at or above the threshold. Off as a threshold silences
  // even error, and a line written at level off is dropped even when the threshold is debug.
  const Case cases[] = {
      {Level::info, Level::debug, false}, {Level::info, Level::info, true},
      {Level::info, Level::error, true},  {Level::warn, Level::info, false},
      {Level::warn, Level::warn, true},   {Level::debug, Level::debug, true},
      {Level::off, Level::error, false},  {Level::debug, Level::off, false},
  };
  auto& log = engine::log::logger("test-a");
  for (const Case& c : cases) {
    output.clear();
    log.setLevel(c.threshold);
    log.write(c.line, "x");
    EXPECT_EQ(output.size(), c.written ? 1u : 0u)
        << engine::log::levelName(c.threshold) << " " << engine::log::levelName(c.line);
    EXPECT_EQ(log.enabled(c.line), c.written);
  }
  // The level is the logger's own: its neighbour still writes info.
  engine::log::logger("test-b").info("y");
  EXPECT_EQ(output.back(), "test-b info y");
}

TEST_F(LogTest, OneLoggerPerNameInTheOrderLinesAreWrittenToTheOutputAndEverySink) {
  // Addresses are compared, so both calls must return the same object, not merely equal ones.
  EXPECT_EQ(&engine::log::logger("test-a"), &engine::log::logger(std::string("test-a")));
  engine::log::logger("test-a").warn("one");
  engine::log::logger("test-b").error("two");
  const std::vector<std::string> both{"test-a warn one", "test-b error two"};
  EXPECT_EQ(output, both);
  EXPECT_EQ(sink, both);
}

TEST_F(LogTest, TheScrubberIsInFrontOfEverySinkAndRunsOncePerLine) {
  int runs = 0;
  engine::log::replaceScrubber([&runs](const std::string& l) {
    ++runs;
    std::string out = l;
    // Each pass searches again from the front; the loop ends because the replacement does not
    // contain the word.
    for (size_t at = out.find("hunter2"); at != std::string::npos; at = out.find("hunter2"))
      out.replace(at, 7, "***");
    return out;
  });
  std::vector<std::string> third;
  engine::log::ScopedSink scoped([&third](const Record& r) { third.push_back(r.text); });
  engine::log::logger("test-a").info("password hunter2 and hunter2");
  // Three receivers get this line, yet the scrubber runs once: its result is shared between them.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(output, std::vector<std::string>{"test-a info password *** and ***"});
  EXPECT_EQ(sink, output);
  EXPECT_EQ(third, std::vector<std::string>{"password *** and ***"});
}

TEST_F(LogTest, ASwitchedOffLoggerDoesNoWorkAndWritesNothing) {
  bool shown = false;
  int scrubbed = 0;
  engine::log::replaceScrubber([&scrubbed](const std::string& l) {
    ++scrubbed;
    return l;
  });
  auto& log = engine::log::logger("test-a");
  // The condition is asked again as lines are written, so changing the variable is enough to
  // switch the logger on.
  log.setShownWhen([&shown] { return shown; });
  log.error("hidden");
  // Error is above the logger's info level, so only the condition holds it back.
  EXPECT_FALSE(log.enabled(Level::error));
  shown = true;
  log.info("shown");
  EXPECT_EQ(output, std::vector<std::string>{"test-a info shown"});
  // Only the shown line is counted; the hidden one was dropped before scrubbing.
  EXPECT_EQ(scrubbed, 1);
}

TEST_F(LogTest, SinksComeAndGoAndAnEmptyOutputWritesNowhere) {
  std::vector<std::string> scoped;
  {
    // The sink is removed when s goes out of scope, so "after" does not reach it.
    engine::log::ScopedSink s([&scoped](const Record& r) { scoped.push_back(r.text); });
    engine::log::logger("test-a").info("inside");
  }
  engine::log::logger("test-a").info("after");
  EXPECT_EQ(scoped, std::vector<std::string>{"inside"});

  // A sink that removes itself while a line is written; the one after it still gets the line.
  uint64_t self = 0;
  int calls = 0;
  // The lambda captures self by reference because the id is known only once addSink has returned.
  self = engine::log::addSink([&](const Record&) {
    ++calls;
    engine::log::removeSink(self);
  });
  std::vector<std::string> later;
  engine::log::ScopedSink after([&later](const Record& r) { later.push_back(r.text); });
  engine::log::logger("test-a").info("a");
  engine::log::logger("test-a").info("b");
  // The sink got "a" and removed itself during that line, so "b" no longer reached it.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(later, (std::vector<std::string>{"a", "b"}));

  // The fixture's recorder is handed back here and must be put back afterwards; meanwhile only
  // added sinks receive lines.
  const auto mine = engine::log::replaceOutput({});
  engine::log::logger("test-a").info("only the sink");
  engine::log::replaceOutput(mine);
  // The last recorded line is still the earlier "b", which shows that the output was bypassed.
  EXPECT_EQ(output.back(), "test-a info b");
  EXPECT_EQ(sink.back(), "test-a info only the sink");
}

} // namespace
