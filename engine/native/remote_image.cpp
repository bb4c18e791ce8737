// Remote pictures: download, check, make the image object.
#include "engine/native/remote_image.h"

#include <filesystem>
#include <system_error>

#include "engine/display/media.h"
#include "engine/display/picture_header.h"
#include "engine/runtime/files.h"

namespace engine {

// Returns the request's id; the outcome arrives through done. The callback keeps its own copy of
// the options but only a reference to the display, which must outlive the request.
RequestId downloadPicture(Network& network, Display& display, RemoteImageOptions o,
                          std::function<void(const RemoteImageEvent&)> done) {
  std::error_code ec;
  // The error_code form reports a failure through ec instead of throwing.
  std::filesystem::create_directories(display.runtime().folders().base(o.dir), ec);
  HttpRequest req;
  req.url = o.url;
  req.timeoutMs = o.timeoutMs;
  req.maxReplyBytes = NET_PICTURE_REPLY_LIMIT;
  auto finish = [&display, o, done = std::move(done)](const HttpResponse& r) {
    RemoteImageEvent e;
    e.fileName = o.fileName;
    e.url = o.url;
    e.status = r.status;
    e.isError = r.isError;
    e.errorMessage = r.errorMessage;
    if (!e.isError) {
      // The header's size is checked before anything decodes the pixels, so a small file
      // cannot ask for gigabytes.
      const auto bytes = readFile(r.fileName);
      // A file that cannot be read has no size and ends up as "not a picture".
      const auto size = bytes ? pictureHeaderSize(*bytes) : std::nullopt;
      const bool tooLarge =
          size && (size->width > NET_PICTURE_MAX_SIDE || size->height > NET_PICTURE_MAX_SIDE);
      auto* media = display.media();
      // With no media source the header check alone decides; otherwise the source must also be
      // able to size the file.
      if (!size || tooLarge || (media && !media->imageSize(r.fileName))) {
        std::error_code rmErr;
        // A rejected file is deleted so that it does not stay in the folder under the requested
        // name.
        std::filesystem::remove(r.fileName, rmErr);
        e.isError = true;
        // tooLarge is true only when size holds a value, so reading it here is valid.
        e.errorMessage = tooLarge ? "picture too large: " + std::to_string(size->width) + "x" +
                                        std::to_string(size->height) + " " + o.url
                                  : "not a picture: " + o.url;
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
