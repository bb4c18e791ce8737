// Remote pictures through a file cache: batches, completions, the time-out and the cache files.
#include "common/services/quiz/images.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "common/core/settings.h"
#include "common/services/quiz/content.h"
#include "common/ui/comm/comm.h"
#include "common/ui/dialogs/pause_windows.h"
#include "common/ui/qv.h"
#include "engine/native/remote_image.h"
#include "engine/net/network.h"
#include "engine/runtime/runtime.h"

using common::ImageServers;
using common::LOCALIMAGES;
using common::ONLYJPG;
using common::QVbypassCache;
using common::QVcacheDirectory;
using common::QVhideImageMessages;

using common::DEBUG;
using common::lobal;

namespace common {
// fetchImage uses this folder for its cache, except for image folders containing "large", which go
// to the documents folder. Change it before a load starts, since each download keeps the folder
// chosen when it was requested.
engine::Dir QVcacheDirectory = engine::Dir::temporary;
bool QVbypassCache = false, LOCALIMAGES = false, ONLYJPG = false, IMAGECLEANUP = false,
     QVhideImageMessages = false;
} // namespace common

namespace comm {

namespace {

namespace fs = std::filesystem;

// The record of what the loader cached, so clearing the cache deletes nothing else.
const std::string CACHE_RECORD = "image_cache.txt";
// One limit for the whole batch, not per picture; loadQVimages starts it after every request has
// been issued.
const int BATCH_TIMEOUT_MS = 30000;

// State of the single load in progress. It is finished once received plus QV.imgError reaches
// expected, so each requested name must end in exactly one completion, good or bad.
struct Batch {
  // Raised by one for each new batch and copied into its completions, which is how the listener
  // tells current pictures from late ones.
  uint64_t tag = 0;
  size_t expected = 0, received = 0;
  ImageResult result;
  // fixImageName may change a name, so this leads from the file name back to the name the caller
  // gave, which is the key used in result.
  std::map<std::string, std::string> names; // file name to given name
  ImageCallback callBack;
  bool done = false;
  std::optional<engine::TimerId> timeout;
};

Batch& batch() {
  // There is one batch per process, so a second loadQVimages replaces the first instead of running
  // beside it.
  static Batch b;
  return b;
}

bool quiet() { return QVhideImageMessages; }

// Any one character followed by `pat`: `pat` found at a position from 1 on.
bool hasAfterOne(const std::string& s, const std::string& pat) {
  return s.size() > pat.size() && s.find(pat, 1) != std::string::npos;
}

// Replaces every such match (the character included) by `with`, left to right.
std::string replaceAfterOne(const std::string& s, const std::string& pat, const std::string& with) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    // For "map.png" with pattern "png" and ".jpg" as replacement, the match is at i = 3: the dot
    // and "png" are consumed together, giving "map.jpg".
    if (i + 1 + pat.size() <= s.size() && s.compare(i + 1, pat.size(), pat) == 0) {
      out += with;
      i += 1 + pat.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

// The utility table's runtime: the clean-up at its set-up runs before the request layer loads.
engine::Runtime* rt() { return QV.runtime() ? QV.runtime() : runtime(); }

// Dereferences rt() without a test, so callers must have checked that a runtime exists.
const fs::path& folder(engine::Dir d) { return rt()->folders().base(d); }

// A name from outside names a file inside its folder: relative, and never a step up.
bool insideFolder(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  const fs::path p(name);
  // is_relative alone is not enough: on Windows a name such as "C:x" is relative yet has a root
  // name, so the root is tested as well.
  return !p.has_root_path() && p.is_relative();
}

// These two words are the folder tags in the cache record; removeImageCache accepts exactly the
// same two, so change both together.
const char* dirTag(engine::Dir d) {
  return d == engine::Dir::documents ? "documents" : "temporary";
}

void recordCached(engine::Dir d, const std::string& name) {
  if (!rt()) return;
  const fs::path rec = folder(engine::Dir::documents) / CACHE_RECORD;
  const std::string line = std::string(dirTag(d)) + "\t" + name;
  std::string text = engine::readFile(rec).value_or("");
  // The added newline in front lets the first line match like the others, and the newlines around
  // the entry stop "a.jpg" from matching inside a longer name.
  if (("\n" + text).find("\n" + line + "\n") != std::string::npos) return;
  engine::writeFileAtomic(rec, text + line + "\n");
}

// The image folder of the current topic, overridden by the persisted one.
std::string imageFolder(const std::string& subdir) {
  // Later sources win: the configured server, then the current topic's entry in ImageServers, then
  // a non-empty persisted "imageServer".
  std::string f = common::QVimageServer;
  if (ImageServers.is_object()) {
    auto it = ImageServers.find(common::APPtopic);
    if (it != ImageServers.end() && it->is_string()) f = it->get<std::string>();
  }
  if (lobal.has("imageServer") && !lobal.text("imageServer").empty()) f = lobal.text("imageServer");
  if (!subdir.empty()) {
    const size_t at = f.find("circular");
    // 8 is the length of "circular". Only the first occurrence is replaced, so "img/circular" with
    // subdir "large" becomes "img/large", and the step below adds the closing slash.
    if (at != std::string::npos) f.replace(at, 8, subdir);
  }
  if (f.empty() || f.back() != '/') f += "/";
  return f;
}

// The scheme for a folder given without one: that of the configured server.
std::string schemeFor(const std::string& folderAddress) {
  if (folderAddress.find("://") != std::string::npos) return "";
  const std::string& base = config().server.base;
  const size_t at = base.find("://");
  // Adding 3 keeps the "://" itself. An address that already has a scheme got an empty prefix
  // above, so fetchImage can simply join the parts.
  return at == std::string::npos ? "https://" : base.substr(0, at + 3);
}

// Keeps a new picture out of view until its receiver places it; a null picture passes through
// unchanged.
engine::ImageRef offScreen(engine::ImageRef img) {
  if (img) img->setPosition(-2000, -2000);
  return img;
}

} // namespace

// Gives the name used both in the address and in the cache. "old map" becomes "old_map.jpg", while
// "map.png" keeps its ending unless ONLYJPG turns it into "map.jpg". With noext no ending is
// added, and under ONLYJPG existing ones are removed.
std::string fixImageName(const std::string& txt, bool noext) {
  const std::string ext = noext ? "" : ".jpg";
  std::string s = txt;
  if (ONLYJPG) {
    for (const char* pat : {"jpeg", "JPG", "gif", "png", "jpg"})
      s = replaceAfterOne(s, pat, ext);
    if (!noext && !hasAfterOne(s, "jpg")) s += ".jpg";
  } else if (!noext) {
    bool has = false;
    for (const char* pat : {"jpg", "png", "jpeg", "JPG", "gif"})
      has = has || hasAfterOne(s, pat);
    if (!has) s += ".jpg";
  }
  if (s.size() < 5) return ONLYJPG ? "default_icon.jpg" : "blank.png";
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

std::string stripServ(const std::string& serv) {
  const size_t slashes = serv.find("//");
  if (slashes == std::string::npos) return serv;
  const size_t path = serv.find('/', slashes + 2);
  return path == std::string::npos ? "/" : serv.substr(path);
}

// Without a directory the temporary folder is searched. A name that could leave the folder counts
// as absent.
bool fileExists(const std::string& file, std::optional<engine::Dir> directory, bool) {
  if (!rt() || !insideFolder(file)) return false;
  std::ifstream in(folder(directory.value_or(engine::Dir::temporary)) / file, std::ios::binary);
  return in.good();
}

// Delivers one picture from the local images, the file cache or the network, in that order of
// preference. loadfcn may run before this function returns (local, cached or failed at once) or
// later from the download, so callers must have their state ready before calling.
void fetchImage(const std::string& port, const std::string& sdir, const std::string& img, int,
                std::function<void(ImageEvent)> loadfcn) {
  const std::string address = port + sdir + img;
  if (!quiet() && DEBUG) QV.console("fetching: " + address);
  const engine::Dir cache =
      sdir.find("large") != std::string::npos ? engine::Dir::documents : QVcacheDirectory;
  // Returns without calling loadfcn, which would leave a batch one completion short; names from
  // fixImageName are never this short.
  if (img.size() <= 4) return;
  ImageEvent e;
  e.filename = img;
  engine::Display* display = QV.display();
  // This test comes before the name is used in a path or address. The failure is still reported
  // through loadfcn so that the batch count moves on.
  if (!isSafeName(img) || !rt() || !display) {
    QV.console("not a safe picture name, or no display; skipped: " + img);
    e.isError = true;
    if (loadfcn) loadfcn(e);
    return;
  }
  if (!QVbypassCache) {
    std::optional<std::string> found;
    engine::Dir from = cache;
    // With LOCALIMAGES a name is always found, if need be the default icon, so the network is not
    // reached unless QVbypassCache skips this whole block.
    if (LOCALIMAGES) {
      from = engine::Dir::resource;
      if (common::device.isAndroid || fileExists("images/local/" + img, engine::Dir::resource))
        found = "images/local/" + img;
      else
        found = "images/local/default_icon.png";
    } else if (fileExists(img, cache)) {
      found = img;
    }
    if (found) {
      if (!quiet())
        QV.console(std::string("File exists in ") + (LOCALIMAGES ? "images/local/" : "temp dir"));
      e.target = offScreen(display->makeImage(nullptr, *found, from));
      e.isError = !e.target;
      if (loadfcn) loadfcn(e);
      return;
    }
  }
  print("fetchImage: " + address);
  engine::Network* net = network();
  if (!net) {
    e.isError = true;
    if (loadfcn) loadfcn(e);
    return;
  }
  engine::RemoteImageOptions o;
  // The query part belongs to the address only; the file is stored under the plain name, which is
  // what fileExists looks for next time.
  o.url = address + "?v=" + std::to_string(QV.idDraw(10000));
  o.fileName = img;
  o.dir = cache;
  o.x = o.y = -2000;
  engine::downloadPicture(*net, *display, o,
                          [cache, img, loadfcn](const engine::RemoteImageEvent& r) {
                            ImageEvent ev;
                            ev.filename = img;
                            ev.isError = r.isError || !r.target;
                            ev.target = r.target;
                            // Only successful downloads enter the record, and it is this record
                            // that removeImageCache later works from.
                            if (!ev.isError) recordCached(cache, img);
                            if (loadfcn) loadfcn(ev);
                          });
}

void loadImageLoadListener(const ImageEvent& event) {
  Batch& b = batch();
  if (event.batch != b.tag || b.done) {
    // A late picture of an earlier batch: nobody will take it.
    if (event.target) QV.remove(event.target);
    return;
  }
  if (event.isError) {
    ++QV.imgError;
  } else {
    ++b.received;
    auto it = b.names.find(event.filename);
    b.result[it != b.names.end() ? it->second : event.filename] = event.target;
    if (DEBUG && !quiet()) {
      QV.console("retrieved: " + event.filename);
      QV.console("image count: " + std::to_string(b.received) + ":" + std::to_string(b.expected));
    }
  }
  // Failures count towards the end too: with 3 names expected, 2 pictures and 1 error finish the
  // batch, and the callback gets the 2 that arrived.
  if (b.received + static_cast<size_t>(QV.imgError) >= b.expected) {
    QV.cancel(b.timeout);
    b.timeout.reset();
    // Closed before the callback runs, so further completions of this batch are dropped. The
    // callback is copied because it may start a new load, which overwrites the Batch holding it.
    // It receives a reference to the batch's own map, which such a load empties.
    b.done = true;
    QV.spinner(false);
    ImageCallback cb = b.callBack;
    if (cb) cb(b.result);
  }
}

// Runs when the batch timer fires. The handle is cleared first because that timer is spent, and a
// restart happens only after the user confirms the alert.
void imageFetchProblems() {
  Batch& b = batch();
  b.timeout.reset();
  if (b.done) return;
  QV.spinner(false);
  QV.alert("Network error", "Timeout retrieving images. Will restart. 0:", "OK", [] {
    if (common::APPplayAgain) common::APPplayAgain(nullptr);
  });
}

void loadQVimages(const nlohmann::json& imageset, const nlohmann::json&, ImageCallback callBack,
                  const std::string& subdir) {
  const nlohmann::json names = imageset.is_array() ? imageset : nlohmann::json::array();
  Batch& b = batch();
  QV.cancel(b.timeout);
  // The tag must outlive the reset below; going back to 0 would let completions of older batches
  // match again.
  const uint64_t tag = b.tag + 1;
  b = Batch{};
  b.tag = tag;
  QV.imgError = 0;
  if (names.empty()) {
    b.done = true;
    if (callBack) callBack({});
    return;
  }
  QV.spinner(true);
  b.callBack = std::move(callBack);
  // Set before the first fetch, since cached pictures complete inside the loop and are compared
  // with this number. Entries that are not text count as well and are reported as errors below.
  b.expected = names.size();
  const std::string sdir = imageFolder(subdir);
  const std::string port = schemeFor(sdir);
  int idx = 0;
  for (const auto& n : names) {
    ++idx;
    const std::string given = QV.trim(n.is_string() ? n.get<std::string>() : "");
    if (DEBUG) QV.console("image: " + given);
    const std::string file = fixImageName(given);
    if (DEBUG) QV.console("nickname: " + file + ":" + given);
    batch().names[file] = given;
    if (given.empty()) {
      QV.console("an empty picture name; skipped");
      loadImageLoadListener({true, nullptr, file, tag});
      continue;
    }
    fetchImage(port, sdir, file, idx, [tag](ImageEvent e) {
      e.batch = tag;
      loadImageLoadListener(e);
    });
  }
  // If every picture came from the cache the batch is already done here, and no timer is wanted.
  if (!batch().done && rt())
    batch().timeout = rt()->timers().callLater(
        BATCH_TIMEOUT_MS, [](const engine::TimerEvent&) { imageFetchProblems(); });
}

void removeImageCache() {
  if (!rt()) return;
  const fs::path rec = folder(engine::Dir::documents) / CACHE_RECORD;
  const std::string text = engine::readFile(rec).value_or("");
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(start, nl - start);
    start = nl + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string where = line.substr(0, tab), name = line.substr(tab + 1);
    // A line is acted on only if its name is a plain file name and its tag is known; other lines
    // are skipped.
    if (!isSafeName(name) || (where != "documents" && where != "temporary")) continue;
    std::error_code ec;
    // The error code overload keeps a file that has already gone from throwing, so the remaining
    // lines are still handled.
    fs::remove(
        folder(where == "documents" ? engine::Dir::documents : engine::Dir::temporary) / name, ec);
  }
  std::error_code ec;
  fs::remove(rec, ec);
}

// Works on every jpg or png file in the folder, whether or not the loader recorded it. A folder
// that cannot be opened yields no entries.
void deleteTinyImages(engine::Dir idir) {
  if (!rt()) return;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder(idir), ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || !(hasAfterOne(name, "jpg") || hasAfterOne(name, "png")))
      continue;
    const auto size = fs::file_size(entry.path(), ec);
    if (!ec && size < 4000) fs::remove(entry.path(), ec);
  }
}

// Only notes the path of a file under 2100 bytes in QV.tinyFiles and deletes nothing; a missing
// file sets the error code and is ignored.
void checkTinyImage(const std::string& img, engine::Dir idir) {
  if (!rt() || !insideFolder(img)) return;
  const fs::path p = folder(idir) / img;
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  if (ec || size >= 2100) return;
  if (DEBUG) QV.console("small file: " + img);
  QV.tinyFiles.push_back(p.string());
}

void resetImages() {
  Batch& b = batch();
  QV.cancel(b.timeout);
  // Raising the tag instead of clearing it makes pictures still under way fail the listener's
  // comparison.
  const uint64_t tag = b.tag + 1;
  b = Batch{};
  b.tag = tag;
  b.done = true;
  QV.imgError = 0;
  QV.tinyFiles.clear();
  QVcacheDirectory = engine::Dir::temporary;
  QVbypassCache = LOCALIMAGES = ONLYJPG = common::IMAGECLEANUP = QVhideImageMessages = false;
}

} // namespace comm
