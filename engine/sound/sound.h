// Sounds: loaded once, played, stopped after a time; SDL_mixer or a silent null backend.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/runtime/runtime.h"

namespace engine {

// The device side of sound. Ids are never reused; 0 means "none".
class AudioBackend {
public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // A loaded sound, or 0 with *error saying why.
  virtual uint64_t load(const std::filesystem::path& path, std::string* error) = 0;
  // A new playback of a loaded sound, or 0 when it cannot play (no free channel).
  virtual uint64_t play(uint64_t sound) = 0;
  // Harmless for a playback that ended or was stopped; never touches a later playback.
  virtual void stop(uint64_t playback) = 0;
  virtual bool playing(uint64_t playback) const = 0;
  // Lets the device go when nothing sounds, so that no thread of its wakes while the game is
  // quiet; the next load or play takes it back. False while something still plays, or for a
  // backend that holds no device.
  virtual bool release() { return false; }
  virtual bool holdsDevice() const { return false; }
};

// Plays nothing: a sound "loads" when its file can be read and "plays" until stopped, or until
// sixteen later playbacks have started (the mixer's number of channels).
std::unique_ptr<AudioBackend> makeNullAudio();
// SDL_mixer on SDL's audio subsystem; null when it cannot open. With dummyDriver (tests and
// headless runs) SDL's dummy driver is used whatever the environment says: sounds are
// decoded and mixed, and nothing is heard.
std::unique_ptr<AudioBackend> openSdlAudio(bool dummyDriver, std::string* error);
// SDL_mixer when the device opens, else the null backend with one console line.
std::unique_ptr<AudioBackend> openAudio(bool dummyDriver);

struct SoundHandle {
  uint64_t id = 0;
  bool loaded() const { return id != 0; }
};

using PlaybackId = uint64_t;

// Lives inside the runtime's lifetime (it cancels its stop timers when destroyed).
class Sound {
public:
  Sound(Runtime& rt, std::unique_ptr<AudioBackend> backend);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Loads `name` from the folder once; later loads of the same file give the same handle.
  // A missing or unreadable file gives an empty handle and one console line, once.
  SoundHandle loadClip(const std::string& name, Dir dir = Dir::resource);
  // Plays a loaded sound; an empty handle plays nothing and returns 0. With durationMs
  // above 0 the playback is stopped that long after it started, on the runtime's clock.
  PlaybackId play(SoundHandle sound, int64_t durationMs = 0);
  void stop(PlaybackId playback);
  bool isPlaying(PlaybackId playback) const;

  AudioBackend& backend() { return *backend_; }

private:
  Runtime& rt_;
  std::unique_ptr<AudioBackend> backend_;
  std::map<std::filesystem::path, SoundHandle> loaded_;
  // Checks now and then whether the device can be let go, while it is held.
  void watchForQuiet();

  std::set<TimerId> stopTimers_;
  TimerId quietTimer_ = 0;
};

// How long the device stays held after the last sound, and how often it is checked meanwhile.
constexpr int64_t QUIET_CHECK_MS = 2000;

} // namespace engine
