// The format the mixer is opened in; the game's sounds are written in it, so loading one is a
// copy rather than a resampling.
#pragma once

namespace engine {

constexpr int SOUND_RATE = 44100;
constexpr int SOUND_CHANNELS = 2; // stereo
constexpr int SOUND_BITS = 16;    // signed, little-endian samples

} // namespace engine
