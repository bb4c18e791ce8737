// Sound loading cache, timed stops and the backend choice.
#include "engine/sound/sound.h"

#include <fstream>
#include <map>

#include "engine/runtime/log.h"

namespace engine {

namespace {

// Keeps one handle per file path, plays through whichever backend opened, and lets timers on the
// runtime's clock do the delayed work. A play with a duration arms a timer that stops that one
// playback. A load or play that leaves the device held arms a check, which repeats until the
// backend lets the device go. NullAudio stands in when SDL cannot open, imitating ids, load
// failures and the channel limit without making sound.
class NullAudio final : public AudioBackend {
public:
  const char* name() const override { return "null"; }
  uint64_t load(const std::filesystem::path& path, std::string* error) override {
    std::ifstream in(path, std::ios::binary);
    char c;
    if (!in || !in.get(c)) {
      if (error) *error = "cannot read the file";
      return 0;
    }
    return ++lastSound_;
  }
  uint64_t play(uint64_t sound) override {
    // Ids are handed out from 1 without gaps, so this range test is enough to recognise a loaded
    // sound.
    if (sound == 0 || sound > lastSound_) return 0;
    // As many channels as the mixer: a playback nobody stops ends when a later one needs its
    // channel, so that a game without an audio device keeps no record of every click.
    if (playing_.size() >= CHANNELS) playing_.erase(playing_.begin());
    playing_[++lastPlay_] = true;
    return lastPlay_;
  }
  void stop(uint64_t playback) override { playing_.erase(playback); }
  bool playing(uint64_t playback) const override { return playing_.count(playback) != 0; }

private:
  static constexpr size_t CHANNELS = 16;
  uint64_t lastSound_ = 0;
  uint64_t lastPlay_ = 0;
  // Ordered by id, and ids only grow, so begin() is the oldest playback.
  std::map<uint64_t, bool> playing_;
};

} // namespace

std::unique_ptr<AudioBackend> makeNullAudio() { return std::make_unique<NullAudio>(); }

std::unique_ptr<AudioBackend> openAudio(bool dummyDriver) {
  std::string error;
  if (auto sdl = openSdlAudio(dummyDriver, &error)) return sdl;
  log::logger("engine").warn("sound: no audio device (" + error + "), playing silently");
  return makeNullAudio();
}

Sound::Sound(Runtime& rt, std::unique_ptr<AudioBackend> backend)
    : rt_(rt), backend_(std::move(backend)) {}

// The pending callbacks capture this, so none may outlive the object.
Sound::~Sound() {
  for (TimerId t : stopTimers_)
    rt_.timers().cancel(t);
  if (quietTimer_ != 0) rt_.timers().cancel(quietTimer_);
}

void Sound::watchForQuiet() {
  if (quietTimer_ != 0 || !backend_->holdsDevice()) return;
  quietTimer_ = rt_.callLater(QUIET_CHECK_MS, [this](const TimerEvent&) {
    // Cleared before the retry, because watchForQuiet returns at once while a timer is set. A
    // sound lasting 2500 ms fails the check at 2000 and is released at 4000.
    quietTimer_ = 0;
    if (!backend_->release()) watchForQuiet();
  });
}

SoundHandle Sound::loadClip(const std::string& name, Dir dir) {
  const std::filesystem::path path = rt_.folders().path(name, dir);
  if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
  std::string error;
  SoundHandle h{backend_->load(path, &error)};
  if (!h.loaded()) log::logger("engine").warn("sound: cannot load " + path.string() + ": " + error);
  loaded_[path] = h; // a failure is remembered too, so it is reported once
  watchForQuiet();
  return h;
}

PlaybackId Sound::play(SoundHandle sound, int64_t durationMs) {
  if (!sound.loaded()) return 0;
  const PlaybackId p = backend_->play(sound.id);
  if (p != 0 && durationMs > 0) {
    // The callback needs its own timer id, which callLater returns only after the callback is
    // built; the shared cell carries it in.
    auto id = std::make_shared<TimerId>(0);
    *id = rt_.callLater(durationMs, [this, p, id](const TimerEvent&) {
      stopTimers_.erase(*id);
      backend_->stop(p);
    });
    stopTimers_.insert(*id);
  }
  if (p != 0) watchForQuiet();
  return p;
}

void Sound::stop(PlaybackId playback) {
  if (playback != 0) backend_->stop(playback);
}

bool Sound::isPlaying(PlaybackId playback) const {
  return playback != 0 && backend_->playing(playback);
}

} // namespace engine
