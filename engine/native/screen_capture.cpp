// Screen capture through the canvas's PNG writer.
#include "engine/native/screen_capture.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace {
bool plainName(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find_first_of("/\\") == std::string::npos;
}

// A file name that cannot leave its folder, and the folder made if missing.
bool prepareTarget(const Folders& folders, const std::string& name, Dir dir, std::string* error) {
  if (!plainName(name)) {
    if (error) *error = "not a plain file name: " + name;
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folders.base(dir), ec);
  return true;
}
} // namespace

ImageRef ScreenCapture::capture(const GroupRef& parent) {
  auto& folders = display_.runtime().folders();
  std::error_code ec;
  std::filesystem::create_directories(folders.temporary(), ec);
  const std::string name = "capture-" + std::to_string(++taken_) + ".png";
  std::string error;
  if (!save_ || !save_(folders.path(name, Dir::temporary).string(), &error)) {
    display_.console("screen capture failed: " + (error.empty() ? "no screen" : error));
    return nullptr;
  }
  const Bounds v = display_.content().visible();
  auto img = display_.makeImage(parent, name, Dir::temporary, v.width(), v.height());
  img->setPosition(v.centre().x, v.centre().y);
  img->fields["capture"] = true;
  return img;
}

bool ScreenCapture::captureToFile(const std::string& name, Dir dir, std::string* error) {
  auto& folders = display_.runtime().folders();
  if (!prepareTarget(folders, name, dir, error)) return false;
  return save_ && save_(folders.path(name, dir).string(), error);
}

bool ScreenCapture::save(const ImageRef& captured, const std::string& name, Dir dir,
                         std::string* error) {
  if (!captured || !captured->flag("capture")) {
    if (error) *error = "not a screen capture";
    return false;
  }
  auto& folders = display_.runtime().folders();
  if (!prepareTarget(folders, name, dir, error)) return false;
  std::error_code ec;
  const auto to = folders.path(name, dir);
  std::filesystem::copy_file(captured->path(), to,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    if (error) *error = ec.message();
    return false;
  }
  return true;
}

} // namespace engine
