// Remote pictures: download, check, make the image object.
#include "engine/native/remote_image.h"

#include <filesystem>
#include <system_error>

#include "engine/display/media.h"

namespace engine {

RequestId downloadPicture(Network& network, Display& display, RemoteImageOptions o,
                          std::function<void(const RemoteImageEvent&)> done) {
  std::error_code ec;
  std::filesystem::create_directories(display.runtime().folders().base(o.dir), ec);
  HttpRequest req;
  req.url = o.url;
  req.timeoutMs = o.timeoutMs;
  auto finish = [&display, o, done = std::move(done)](const HttpResponse& r) {
    RemoteImageEvent e;
    e.fileName = o.fileName;
    e.url = o.url;
    e.status = r.status;
    e.isError = r.isError;
    e.errorMessage = r.errorMessage;
    if (!e.isError) {
      auto* media = display.media();
      if (media && !media->imageSize(r.fileName)) {
        std::error_code rmErr;
        std::filesystem::remove(r.fileName, rmErr);
        e.isError = true;
        e.errorMessage = "not a picture: " + o.url;
      } else {
        e.target = display.makeImage(o.parent, o.fileName, o.dir);
        e.target->setPosition(o.x, o.y);
      }
    }
    if (done) done(e);
  };
  return network.download(std::move(req), o.fileName, o.dir, std::move(finish));
}

} // namespace engine
