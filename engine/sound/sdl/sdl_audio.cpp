// SDL_mixer backend: chunks for sounds, mixer channels for playbacks.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/sound/mixer_format.h"
#include "engine/sound/sound.h"

namespace engine {

namespace {

constexpr int MIXER_CHANNELS = 16;

// Opens the mixer in the format the game's sounds are written in.
bool openMixer(std::string* error) {
  if (Mix_OpenAudio(SOUND_RATE, AUDIO_S16LSB, SOUND_CHANNELS, 1024) != 0) {
    if (error) *error = Mix_GetError();
    return false;
  }
  Mix_AllocateChannels(MIXER_CHANNELS);
  return true;
}

struct Format {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  bool operator==(const Format&) const = default;
};

Format mixerFormat() {
  Format f;
  Mix_QuerySpec(&f.rate, &f.format, &f.channels);
  return f;
}

class SdlAudio final : public AudioBackend {
public:
  SdlAudio() : owner_(MIXER_CHANNELS, 0), format_(mixerFormat()) {}
  ~SdlAudio() override {
    if (open_) Mix_HaltChannel(-1);
    for (auto& [id, chunk] : chunks_)
      Mix_FreeChunk(chunk.chunk);
    if (open_) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  const char* name() const override { return "sdl"; }

  uint64_t load(const std::filesystem::path& path, std::string* error) override {
    if (!reopen(error)) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
    if (!chunk) {
      if (error) *error = Mix_GetError();
      return 0;
    }
    chunks_[++lastSound_] = {chunk, path};
    return lastSound_;
  }

  uint64_t play(uint64_t sound) override {
    auto it = chunks_.find(sound);
    if (it == chunks_.end() || !reopen(nullptr)) return 0;
    const int ch = Mix_PlayChannel(-1, it->second.chunk, 0);
    if (ch < 0 || ch >= MIXER_CHANNELS) return 0;
    // The mixer reuses channels; a playback id stays tied to its channel only until then.
    uint64_t& owner = owner_[static_cast<size_t>(ch)];
    channelOf_.erase(owner);
    owner = ++lastPlay_;
    channelOf_[lastPlay_] = ch;
    return lastPlay_;
  }

  void stop(uint64_t playback) override {
    if (const int ch = channel(playback); ch >= 0 && open_) Mix_HaltChannel(ch);
    channelOf_.erase(playback);
  }

  bool playing(uint64_t playback) const override {
    const int ch = channel(playback);
    return ch >= 0 && open_ && Mix_Playing(ch) != 0;
  }

  // A paused SDL device still runs its thread, feeding silence buffer after buffer; only a
  // closed one sleeps.
  bool release() override {
    if (!open_) return true;
    if (Mix_Playing(-1) != 0) return false;
    Mix_CloseAudio();
    open_ = false;
    channelOf_.clear();
    std::fill(owner_.begin(), owner_.end(), 0);
    return true;
  }
  bool holdsDevice() const override { return open_; }

private:
  struct Chunk {
    Mix_Chunk* chunk = nullptr;
    std::filesystem::path path;
  };

  bool reopen(std::string* error) {
    if (open_) return true;
    if (!openMixer(error)) return false;
    open_ = true;
    // Chunks are converted to the device's format when loaded; a device that comes back in
    // another format needs them loaded afresh.
    if (const Format now = mixerFormat(); !(now == format_)) {
      format_ = now;
      for (auto& [id, c] : chunks_) {
        Mix_FreeChunk(c.chunk);
        c.chunk = Mix_LoadWAV(c.path.string().c_str());
      }
    }
    return true;
  }

  int channel(uint64_t playback) const {
    auto it = channelOf_.find(playback);
    if (it == channelOf_.end()) return -1;
    return owner_[static_cast<size_t>(it->second)] == playback ? it->second : -1;
  }

  std::map<uint64_t, Chunk> chunks_;
  std::vector<uint64_t> owner_;
  std::map<uint64_t, int> channelOf_;
  bool open_ = true;
  Format format_;
  uint64_t lastSound_ = 0;
  uint64_t lastPlay_ = 0;
};

} // namespace

std::unique_ptr<AudioBackend> openSdlAudio(bool dummyDriver, std::string* error) {
  if (dummyDriver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (!openMixer(error)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<SdlAudio>();
}

} // namespace engine
