// The remote picture: a GET saved into a folder under a name, delivered as an image object.
#pragma once

#include <functional>
#include <string>

#include "engine/display/display.h"
#include "engine/net/network.h"

namespace engine {

struct RemoteImageEvent {
  bool isError = false;
  ImageRef target;      // the picture, in its parent at (x, y); null on an error
  std::string fileName; // the name it was saved under
  std::string url;
  int status = 0;
  std::string errorMessage;
};

struct RemoteImageOptions {
  std::string url{};
  std::string fileName{}; // a plain name in the folder
  Dir dir = Dir::temporary;
  GroupRef parent{}; // the stage when null
  double x = 0, y = 0;
  int timeoutMs = 0; // 0: the network's default
};

// A reply that is not a picture the display can read is an error too, and its file is
// removed so that a cache never keeps it. The display must outlive the request (or the
// request be cancelled through the network first).
RequestId downloadPicture(Network& network, Display& display, RemoteImageOptions options,
                          std::function<void(const RemoteImageEvent&)> done);

} // namespace engine
