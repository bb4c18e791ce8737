// The desktop screenshot key: the backslash saves the screen into the temporary folder.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/runtime/event.h"
#include "engine/runtime/event_bus.h"

namespace engine {
class Runtime;
}

namespace common {

// "<width>x<height>_<year><month><day><hour><minute><second>.png", the fields without leading
// zeros or separators.
std::string screenshotName(int pixelWidth, int pixelHeight, const std::tm& when);

class Snapshot {
public:
  // capture shows the screen as an object on the stage; save writes that object to a file at
  // full resolution; pixelSize reports the screen's size.
  using Capture = std::function<engine::ObjectRef()>;
  using Save = std::function<bool(const engine::ObjectRef&, const std::filesystem::path&)>;
  using PixelSize = std::function<std::pair<int, int>()>;
  Snapshot(engine::Runtime& rt, Capture capture, Save save, PixelSize pixelSize);
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  // Registers the key handler, in the simulator only.
  void install(bool simulator);
  // Names the file and captures the screen now, saves it 150 ms later and removes the
  // on-screen copy 500 ms after that. Returns true.
  bool screenshot();
  bool onKey(const engine::Event& event);
  const std::filesystem::path& lastFile() const { return last_; }

private:
  engine::Runtime& rt_;
  Capture capture_;
  Save save_;
  PixelSize pixelSize_;
  engine::Subscription listener_;
  std::filesystem::path last_;
};

} // namespace common
