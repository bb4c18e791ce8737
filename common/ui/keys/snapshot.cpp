// Screenshots named by the screen's size and the moment the key was released.
#include "common/ui/keys/snapshot.h"

#include "common/core/metrics.h"
#include "common/ui/qv.h"
#include "engine/display/display_object.h"
#include "engine/runtime/runtime.h"

namespace common {

// Takes a desktop screenshot in timed steps: onKey accepts the backslash's release, screenshot
// names the file and captures at once, and two nested timers save the copy and then remove it. The
// name needs the offsets of std::tm undone: tm_year 100 and tm_mon 0 become 2000 and 1.
std::string screenshotName(int pixelWidth, int pixelHeight, const std::tm& when) {
  return std::to_string(pixelWidth) + "x" + std::to_string(pixelHeight) + "_" +
         std::to_string(when.tm_year + 1900) + std::to_string(when.tm_mon + 1) +
         std::to_string(when.tm_mday) + std::to_string(when.tm_hour) + std::to_string(when.tm_min) +
         std::to_string(when.tm_sec) + ".png";
}

Snapshot::Snapshot(engine::Runtime& rt, Capture capture, Save save, PixelSize pixelSize)
    : rt_(rt), capture_(std::move(capture)), save_(std::move(save)),
      pixelSize_(std::move(pixelSize)) {}

Snapshot::~Snapshot() = default;

void Snapshot::install(bool simulator) {
  // An active subscription is kept, so repeated calls do not register the key twice.
  if (!simulator || listener_.active()) return;
  listener_ = rt_.bus().subscribe("key", [this](const engine::Event& e) { return onKey(e); });
}

bool Snapshot::onKey(const engine::Event& event) {
  const std::string key = event.text("keyName");
  if (event.text("phase") != "up" || (key != "\\" && key != "backslash")) return false;
  return screenshot();
}

bool Snapshot::screenshot() {
  const std::time_t now = static_cast<std::time_t>(rt_.clock().wallSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  auto [w, h] = pixelSize_ ? pixelSize_() : std::pair<int, int>{0, 0};
  std::filesystem::path file =
      rt_.folders().path(screenshotName(w, h, local), engine::Dir::temporary);
  // Set before the save is tried, so lastFile names the intended file even when saving fails.
  last_ = file;
  engine::ObjectRef shot = capture_ ? capture_() : nullptr;
  if (auto obj = std::dynamic_pointer_cast<engine::DisplayObject>(shot))
    obj->setPosition(halfW, halfH);
  // The timers hold shot by value, which keeps the copy alive until it is discarded. The first
  // also uses this, so the Snapshot must outlive that delay. A failed save is logged and the
  // removal still follows.
  rt_.callLater(150, [this, file, shot](const engine::TimerEvent&) {
    if (!shot || !save_ || !save_(shot, file))
      QV.console("screenshot not saved: " + file.filename().string());
    rt_.callLater(500, [shot](const engine::TimerEvent&) {
      if (auto obj = std::dynamic_pointer_cast<engine::DisplayObject>(shot)) obj->discard();
    });
  });
  return true;
}

} // namespace common
