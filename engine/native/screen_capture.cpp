// Screen capture through the canvas's PNG writer.
#include "engine/native/screen_capture.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace {
// Takes the screen as a PNG through the injected save_ writer and either wraps it in an image
// object or leaves it as a file. capture() writes a numbered file into the temporary folder and
// marks the new image with the "capture" field; save() accepts only images carrying that mark and
// copies their file. Names that come from a caller pass through prepareTarget() first, so one such
// as "../a.png" is refused before a path is built from it.
bool plainName(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find_first_of("/\\") == std::string::npos;
}

// A file name that cannot leave its folder, and the folder made if missing.
Result<void> prepareTarget(const Folders& folders, const std::string& name, Dir dir) {
  if (!plainName(name)) return fail("not a plain file name: " + name);
  std::error_code ec;
  std::filesystem::create_directories(folders.base(dir), ec);
  return {};
}
} // namespace

ImageRef ScreenCapture::capture(const GroupRef& parent) {
  auto& folders = display_.runtime().folders();
  std::error_code ec;
  std::filesystem::create_directories(folders.temporary(), ec);
  // The counter goes up even when the write then fails, so the names run capture-1.png,
  // capture-2.png and this object never reuses one.
  const std::string name = "capture-" + std::to_string(++taken_) + ".png";
  const auto saved = save_ ? save_(folders.path(name, Dir::temporary).string()) : fail("no screen");
  if (!saved) {
    display_.console("screen capture failed: " +
                     (saved.error().empty() ? "no screen" : saved.error()));
    return nullptr;
  }
  const Bounds v = display_.content().visible();
  // Sized from the visible bounds, not from the PNG's pixels, which may be more.
  auto img = display_.makeImage(parent, name, Dir::temporary, v.width(), v.height());
  img->setPosition(v.centre().x, v.centre().y);
  img->fields["capture"] = true;
  return img;
}

Result<void> ScreenCapture::captureToFile(const std::string& name, Dir dir) {
  auto& folders = display_.runtime().folders();
  if (auto ready = prepareTarget(folders, name, dir); !ready) return ready;
  if (!save_) return fail("no screen");
  return save_(folders.path(name, dir).string());
}

Result<void> ScreenCapture::save(const ImageRef& captured, const std::string& name, Dir dir) {
  if (!captured || !captured->flag("capture")) return fail("not a screen capture");
  auto& folders = display_.runtime().folders();
  if (auto ready = prepareTarget(folders, name, dir); !ready) return ready;
  std::error_code ec;
  const auto to = folders.path(name, dir);
  std::filesystem::copy_file(captured->path(), to,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return fail(ec.message());
  return {};
}

} // namespace engine
