// The quiet runner writes nothing to the log while it plays: no line, and no scrubbing either.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/runtime/log.h"
#include "tools/sim/sim.h"

namespace {

// Plays three quiet games on a fixed seed and expects that no record reaches a log sink and that
// the scrubber is not called. The log's output and scrubber are swapped after setUp, so what
// setting up logs is not counted.
TEST(SimLog, QuietGamesWriteNoLine) {
  const std::filesystem::path docs =
      std::filesystem::temp_directory_path() / ("velbora-sim-log-" + std::to_string(getpid()));
  std::filesystem::create_directories(docs);
  sim::Options opt;
  opt.seed = 3;
  opt.quiet = true;
  opt.resources = VELBORA_RESOURCE_DIR;
  opt.documents = docs;
  sim::Runner runner(opt);
  std::string error;
  ASSERT_TRUE(runner.setUp(&error)) << error;

  std::vector<std::string> written;
  int scrubbed = 0;
  auto outputWas = engine::log::replaceOutput({});
  auto scrubberWas = engine::log::replaceScrubber([&scrubbed](const std::string& l) {
    ++scrubbed;
    return l;
  });
  {
    // The sink lives in this block alone, so it is gone before the old scrubber and output return.
    engine::log::ScopedSink sink([&written](const engine::log::Record& r) {
      written.push_back(std::string(r.logger) + ": " + r.text);
    });
    for (int game = 0; game < 3; ++game)
      ASSERT_TRUE(runner.playGame()) << runner.failure();
  }
  engine::log::replaceScrubber(std::move(scrubberWas));
  engine::log::replaceOutput(std::move(outputWas));
  // The message is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(written.empty()) << written.front();
  EXPECT_EQ(scrubbed, 0);
  std::filesystem::remove_all(docs);
}

} // namespace
