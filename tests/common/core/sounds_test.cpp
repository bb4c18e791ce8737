// The generated feedback sounds that the app loads at start-up: each file exists and holds an
// audible tone.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/runtime/files.h"
#include "engine/sound/mixer_format.h"

// Written in the mixer's own rate and channels, so that loading one converts nothing.
TEST(Sounds, EveryFeedbackSoundIsAShortPcmWaveInTheMixersFormat) {
  for (const char* name : {"correct-answer-2", "incorrect-answer", "bell-ring-01", "click", "tick",
                           "stick", "Buzzer"}) {
    const auto path =
        std::filesystem::path(VELBORA_RESOURCE_DIR) / "common/audio" / (std::string(name) + ".wav");
    const auto data = engine::readFile(path);
    ASSERT_TRUE(data) << data.error();
    // The header fields below are read at fixed offsets up to byte 44, so this check has to stop
    // the test: a shorter file would be read past its end.
    ASSERT_GT(data->size(), 44u + 100u) << name;
    EXPECT_EQ(data->substr(0, 4), "RIFF");
    EXPECT_EQ(data->substr(8, 8), "WAVEfmt ");
    uint16_t format, channels, bits;
    uint32_t rate, dataBytes;
    std::memcpy(&format, data->data() + 20, 2);
    std::memcpy(&channels, data->data() + 22, 2);
    std::memcpy(&rate, data->data() + 24, 4);
    std::memcpy(&bits, data->data() + 34, 2);
    std::memcpy(&dataBytes, data->data() + 40, 4);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(channels, engine::SOUND_CHANNELS);
    EXPECT_EQ(rate, static_cast<uint32_t>(engine::SOUND_RATE));
    EXPECT_EQ(bits, 16);
    // The size field must cover all that follows the 44-byte header, so a file with a further
    // chunk after the samples fails here.
    EXPECT_EQ(dataBytes, data->size() - 44);
    // A frame is two 16-bit samples, 4 bytes, so 1.5 seconds at 44100 frames a second is 264600
    // bytes.
    EXPECT_LT(dataBytes / 4.0 / rate, 1.5) << name << " is a short cue";
    int16_t peak = 0;
    bool sameInBoth = true;
    // Each step reads one whole frame; i + 3 keeps the right sample inside the data.
    for (size_t i = 44; i + 3 < data->size(); i += 4) {
      int16_t left, right;
      std::memcpy(&left, data->data() + i, 2);
      std::memcpy(&right, data->data() + i + 2, 2);
      sameInBoth = sameInBoth && left == right;
      // The peak is taken from the left side alone, which is enough because sameInBoth ties the
      // right side to it.
      peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(left)));
    }
    EXPECT_TRUE(sameInBoth) << name << " sounds the same on both sides";
    EXPECT_GT(peak, 10000) << name;
  }
}
