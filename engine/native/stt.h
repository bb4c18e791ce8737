// The platform's speech-to-text plug-in: one interface, the desktop one (no engine) and a
// scripted one for tests and headless runs.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Runtime;

// One result: what was heard, or a recording state ("started", "stopped").
struct SpeechResult {
  std::optional<std::string> speech;
  std::optional<std::string> response;
};
using SpeechHandler = std::function<void(const SpeechResult&)>;

// The start of recording, passed to the plug-in as the caller gives it.
struct SpeechStart {
  std::string lang;
  bool stopAudio = false;
  double pause = 0, max = 0, pause2 = 0;
};

class SpeechPlugin {
public:
  virtual ~SpeechPlugin() = default;
  virtual void init(SpeechHandler handler) = 0;
  virtual void startRecording(const SpeechStart& start) = 0;
  virtual bool isRecording() const = 0;
  virtual void stopRecording() = 0;
};

// A Linux desktop has no speech engine: it says so once and never delivers a result.
class DesktopSpeechPlugin final : public SpeechPlugin {
public:
  void init(SpeechHandler handler) override;
  void startRecording(const SpeechStart& start) override;
  bool isRecording() const override { return false; }
  void stopRecording() override {}

private:
  void noteOnce();
  bool noted_ = false;
};

// Results queued by a script or a test, delivered on the next frame, and only while recording
// (one queued while not recording is dropped then, as a microphone would hear nothing).
class ScriptedSpeechPlugin final : public SpeechPlugin {
public:
  explicit ScriptedSpeechPlugin(Runtime& rt);
  ~ScriptedSpeechPlugin() override;
  ScriptedSpeechPlugin(const ScriptedSpeechPlugin&) = delete;
  ScriptedSpeechPlugin& operator=(const ScriptedSpeechPlugin&) = delete;

  void init(SpeechHandler handler) override { handler_ = std::move(handler); }
  void startRecording(const SpeechStart& start) override;
  bool isRecording() const override { return recording_; }
  void stopRecording() override { recording_ = false; }

  void hear(const std::string& text) { queue_.push_back({text, std::nullopt}); }
  void respond(const std::string& state) { queue_.push_back({std::nullopt, state}); }

  bool initialised() const { return static_cast<bool>(handler_); }
  const std::optional<SpeechStart>& lastStart() const { return lastStart_; }
  int starts() const { return starts_; }

private:
  bool pump();
  Runtime& rt_;
  uint64_t pumpId_ = 0;
  SpeechHandler handler_;
  bool recording_ = false;
  std::optional<SpeechStart> lastStart_;
  int starts_ = 0;
  std::deque<SpeechResult> queue_;
};

} // namespace engine
