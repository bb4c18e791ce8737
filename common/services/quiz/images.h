// Remote pictures of QV: batches loaded from the image server through a file cache, the
// cache's clearing, and the small file operations around it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/runtime/files.h"

namespace common {
// Optional behaviour an app may set before loading pictures; unset means off.
extern engine::Dir QVcacheDirectory; // the temporary folder by default
extern bool QVbypassCache, LOCALIMAGES, ONLYJPG, IMAGECLEANUP, QVhideImageMessages;
} // namespace common

namespace comm {

// One picture's completion: its image object (null on an error) and its file name.
struct ImageEvent {
  bool isError = false;
  engine::ImageRef target;
  std::string filename;
  uint64_t batch = 0; // the batch it belongs to; set by the loader
};
using ImageResult = std::map<std::string, engine::ImageRef>; // given name to picture
using ImageCallback = std::function<void(const ImageResult&)>;

// Loads the pictures named in `imageset` (a JSON list; anything else counts as empty) and
// calls `callBack` once with those that arrived. `subdir` replaces "circular" in the image
// folder; one containing "large" is cached in the documents folder.
void loadQVimages(const nlohmann::json& imageset, const nlohmann::json& namearray,
                  ImageCallback callBack, const std::string& subdir = "");
void fetchImage(const std::string& port, const std::string& sdir, const std::string& img, int idx,
                std::function<void(ImageEvent)> loadfcn);
void loadImageLoadListener(const ImageEvent& event);
std::string fixImageName(const std::string& txt, bool noext = false);
void imageFetchProblems();
std::string stripServ(const std::string& serv);
bool fileExists(const std::string& file, std::optional<engine::Dir> directory = std::nullopt,
                bool nodir = false);
// Deletes the pictures the loader cached (its record in the documents folder), nothing else.
void removeImageCache();
void deleteTinyImages(engine::Dir idir);
void checkTinyImage(const std::string& img, engine::Dir idir);

// Forgets the batch (its late completions are dropped) and the settings above.
void resetImages();

} // namespace comm
