// Sound loading, the missing-file line, timed stops and channel reuse, on SDL's dummy driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../net/net_fixture.h"
#include "engine/sound/sound.h"
#include "tests/testkit/console.h"

namespace {

// A mono 16-bit PCM WAV of silence, `ms` long.
std::string wavBytes(int ms) {
  // Multiplying before dividing keeps parts of a second: 50 ms gives 22050 * 50 / 1000 = 1102
  // samples, rounded down. The product fits 32 bits for lengths up to about 194 seconds.
  const uint32_t rate = 22050, samples = rate * static_cast<uint32_t>(ms) / 1000;
  const uint32_t data = samples * 2;
  std::string w;
  // WAV numbers are little-endian, so the lowest byte is written first; shifting gives the same
  // file on any host.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      w.push_back(char((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(char(v & 0xff));
    w.push_back(char(v >> 8));
  };
  w += "RIFF";
  // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk with
  // its header and 8 for the data chunk's header make 36, then the samples.
  u32(36 + data);
  w += "WAVEfmt ";
  u32(16);
  u16(1); // PCM
  u16(1); // mono
  u32(rate);
  u32(rate * 2); // bytes a second
  u16(2);        // block align
  u16(16);       // bits
  w += "data";
  u32(data);
  w.append(data, '\0');
  return w;
}

// Runs each test on both backends, SDL when the parameter is true and the null one when it is
// false. The order of the fields matters: rt is built from dir, and console is a reference into
// log.
struct SoundTest : ::testing::TestWithParam<bool> {
  std::filesystem::path dir = freshTempDir("sound");
  std::unique_ptr<engine::Runtime> rt = headlessRuntimeIn(dir);
  testkit::ConsoleLines log;
  std::vector<std::string>& console = log.lines;
  std::unique_ptr<engine::Sound> sound;

  void SetUp() override {
    std::filesystem::create_directories(dir / "res" / "audio");
    // Five seconds outlast the 100 to 400 ms that the timed-stop tests advance, so a stop seen
    // there comes from the timer and not from the end of the clip.
    ASSERT_TRUE(engine::writeFileAtomic(dir / "res" / "audio" / "long.wav", wavBytes(5000)));
    std::unique_ptr<engine::AudioBackend> backend;
    if (GetParam()) {
      std::string error;
      backend = engine::openSdlAudio(true, &error);
      ASSERT_TRUE(backend) << "SDL audio on the dummy driver: " << error;
    } else {
      backend = engine::makeNullAudio();
    }
    log.capture();
    sound = std::make_unique<engine::Sound>(*rt, std::move(backend));
  }
  void TearDown() override {
    // Sound was built on *rt, so it goes first, while the runtime is still there.
    sound.reset();
    std::filesystem::remove_all(dir);
  }
};

} // namespace

TEST_P(SoundTest, MissingFileGivesNoSoundAndOneConsoleLine) {
  auto missing = sound->loadClip("audio/click.wav");
  EXPECT_FALSE(missing.loaded());
  // A second load of the same missing name must add no line: the single console line expected
  // below covers both loads and both plays.
  EXPECT_FALSE(sound->loadClip("audio/click.wav").loaded());
  EXPECT_EQ(sound->play(missing), 0u);
  EXPECT_EQ(sound->play(missing, 100), 0u);
  rt->advance(200);
  ASSERT_EQ(console.size(), 1u);
  EXPECT_NE(console[0].find("click.wav"), std::string::npos) << console[0];
}

TEST_P(SoundTest, LoadsOnceAndStopsAfterTheGivenTime) {
  auto a = sound->loadClip("audio/long.wav");
  ASSERT_TRUE(a.loaded());
  EXPECT_EQ(sound->loadClip("audio/long.wav").id, a.id);
  auto timed = sound->play(a, 100);
  auto free = sound->play(a);
  ASSERT_NE(timed, 0u);
  ASSERT_NE(free, 0u);
  // 99 ms and then 1 more close in on the limit of 100 from both sides: still playing just before
  // it, stopped exactly on it.
  rt->advance(99);
  EXPECT_TRUE(sound->isPlaying(timed));
  rt->advance(1);
  EXPECT_FALSE(sound->isPlaying(timed));
  EXPECT_TRUE(sound->isPlaying(free)) << "no duration: plays to its end";
  sound->stop(free);
  EXPECT_FALSE(sound->isPlaying(free));
  EXPECT_TRUE(console.empty());
}

TEST_P(SoundTest, AStaleStopLeavesALaterPlaybackOnTheSameChannelAlone) {
  auto a = sound->loadClip("audio/long.wav");
  auto first = sound->play(a, 300);
  sound->stop(first);
  auto second = sound->play(a); // the mixer gives it the channel the first one freed
  rt->advance(400);             // the first one's timed stop fires now
  // The late timer and this repeated stop both name the first playback. An id has to stand for one
  // playback and not for its channel, or either of them would silence the second.
  sound->stop(first);
  EXPECT_TRUE(sound->isPlaying(second));
}

TEST_P(SoundTest, TheDeviceIsLetGoWhileQuietAndTakenBackForTheNextSound) {
  auto a = sound->loadClip("audio/long.wav");
  const bool device = GetParam();
  // The null backend reports no device at all, so the parameter itself is the expected value here
  // and below.
  EXPECT_EQ(sound->backend().holdsDevice(), device);
  auto first = sound->play(a);
  rt->advance(engine::QUIET_CHECK_MS);
  EXPECT_TRUE(sound->isPlaying(first));
  EXPECT_EQ(sound->backend().holdsDevice(), device) << "kept while a sound plays";
  sound->stop(first);
  rt->advance(engine::QUIET_CHECK_MS);
  EXPECT_FALSE(sound->backend().holdsDevice()) << "let go once nothing sounds";
  EXPECT_EQ(rt->timers().size(), 0u) << "and nothing is left to wake the game";
  auto second = sound->play(a);
  EXPECT_TRUE(sound->isPlaying(second));
  // Taking the device back must not bring a stopped playback's id to life again.
  EXPECT_FALSE(sound->isPlaying(first));
  EXPECT_EQ(sound->backend().holdsDevice(), device);
  sound->stop(second);
}

// The name function makes the cases end in "null" and "sdl" instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Backends, SoundTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "sdl" : "null"; });

// Without a device every click is a playback that nobody stops; the silent backend ends the
// oldest once all of the mixer's sixteen channels are taken, so a long game keeps no list of
// them.
TEST(SilentBackend, APlaybackNobodyStopsEndsWhenSixteenLaterOnesHaveStarted) {
  const auto dir = freshTempDir("silent");
  ASSERT_TRUE(engine::writeFileAtomic(dir / "click.wav", wavBytes(50)));
  auto backend = engine::makeNullAudio();
  const uint64_t clip = backend->load(dir / "click.wav", nullptr);
  ASSERT_NE(clip, 0u);
  std::vector<uint64_t> plays;
  // Seventeen is one more than the sixteen channels: the last start pushes out plays[0], and
  // plays[1] to plays[16] go on.
  for (int i = 0; i < 17; ++i)
    plays.push_back(backend->play(clip));
  EXPECT_FALSE(backend->playing(plays[0]));
  for (size_t i = 1; i < plays.size(); ++i)
    EXPECT_TRUE(backend->playing(plays[i])) << i;
  std::filesystem::remove_all(dir);
}
