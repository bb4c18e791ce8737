// SDL_mixer backend: chunks for sounds, mixer channels for playbacks.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <vector>

#include "engine/sound/sound.h"

namespace engine {

namespace {

constexpr int MIXER_CHANNELS = 16;

class SdlAudio final : public AudioBackend {
public:
  SdlAudio() : owner_(MIXER_CHANNELS, 0) {}
  ~SdlAudio() override {
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : chunks_)
      Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  const char* name() const override { return "sdl"; }

  uint64_t load(const std::filesystem::path& path, std::string* error) override {
    Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str());
    if (!chunk) {
      if (error) *error = Mix_GetError();
      return 0;
    }
    chunks_[++lastSound_] = chunk;
    return lastSound_;
  }

  uint64_t play(uint64_t sound) override {
    auto it = chunks_.find(sound);
    if (it == chunks_.end()) return 0;
    const int ch = Mix_PlayChannel(-1, it->second, 0);
    if (ch < 0 || ch >= MIXER_CHANNELS) return 0;
    // The mixer reuses channels; a playback id stays tied to its channel only until then.
    uint64_t& owner = owner_[static_cast<size_t>(ch)];
    channelOf_.erase(owner);
    owner = ++lastPlay_;
    channelOf_[lastPlay_] = ch;
    return lastPlay_;
  }

  void stop(uint64_t playback) override {
    if (const int ch = channel(playback); ch >= 0) Mix_HaltChannel(ch);
    channelOf_.erase(playback);
  }

  bool playing(uint64_t playback) const override {
    const int ch = channel(playback);
    return ch >= 0 && Mix_Playing(ch) != 0;
  }

private:
  int channel(uint64_t playback) const {
    auto it = channelOf_.find(playback);
    if (it == channelOf_.end()) return -1;
    return owner_[static_cast<size_t>(it->second)] == playback ? it->second : -1;
  }

  std::map<uint64_t, Mix_Chunk*> chunks_;
  std::vector<uint64_t> owner_;
  std::map<uint64_t, int> channelOf_;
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
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (error) *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(MIXER_CHANNELS);
  return std::make_unique<SdlAudio>();
}

} // namespace engine
