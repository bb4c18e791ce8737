// Remote pictures through the file cache, against pictures the test draws and serves.
#include <fstream>

#include <SDL.h>
#include <SDL_image.h>

#include "tests/common/ui/comm/comm_fixture.h"

#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "common/services/quiz/content.h"
#include "common/services/quiz/images.h"
#include "common/ui/dialogs/pause_windows.h"

using common::device;

namespace {

namespace fs = std::filesystem;

// A w x h picture of noise (so it does not compress small), saved as PNG or JPEG.
void drawPicture(const fs::path& file, int w, int h, bool jpeg) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  auto* px = static_cast<uint32_t*>(s->pixels);
  uint32_t x = 12345;
  for (int i = 0; i < w * h; ++i) {
    // A fixed seed gives the same pixels on each run, and unsigned arithmetic wraps on overflow by
    // definition.
    x = x * 1103515245u + 12345u;
    px[i] = x | 0xff000000u;
  }
  const int rc = jpeg ? IMG_SaveJPG(s, file.c_str(), 90) : IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  // ASSERT_EQ returns from the function on failure, so the surface is freed first and the result
  // of the save is kept in rc.
  ASSERT_EQ(rc, 0) << IMG_GetError();
}

// SetUp needs the site folder from SiteTest before it can draw into it. cat.jpg exists in both
// circular and large, at 40 and 80 pixels, so the requested path and the target folder show which
// one was loaded. Each callback adds one element to results, so its size is the number of batches
// that have answered.
struct Images : SiteTest {
  void SetUp() override {
    SiteTest::SetUp();
    drawPicture(site / "img/circular/cat.jpg", 40, 40, true);
    drawPicture(site / "img/circular/big_cat.png", 30, 30, false);
    drawPicture(site / "img/large/cat.jpg", 80, 80, true);
  }
  fs::path docs() { return screen->rt->folders().documents(); }
  fs::path temp() { return screen->rt->folders().temporary(); }
  // Starts a batch; the callbacks' results are kept in order.
  void load(const nlohmann::json& names, const std::string& subdir = "") {
    comm::loadQVimages(
        names, nullptr, [this](const comm::ImageResult& r) { results.push_back(r); }, subdir);
  }
  // Names come out in the map's own order, so the expectations put "big cat.png" before "cat"
  // whichever arrived first. A picture listed without a usable value fails here.
  static std::vector<std::string> keys(const comm::ImageResult& r) {
    std::vector<std::string> out;
    for (const auto& [k, v] : r) {
      EXPECT_TRUE(v) << k;
      out.push_back(k);
    }
    return out;
  }
  size_t imageRequests() { return server->journal().size(); }
  std::vector<comm::ImageResult> results;
};

using Names = std::vector<std::string>;

} // namespace

TEST(ImageNames, NamesGetAJpgEndingAndUnderscoresForBlanks) {
  struct Case {
    bool onlyJpg;
    std::string given;
    bool noext;
    std::string want;
  } cases[] = {
      {false, "cat", false, "cat.jpg"},
      {false, "cat.png", false, "cat.png"},
      {false, "x.jpeg", false, "x.jpeg"},
      {false, "old.gif", false, "old.gif"},
      {false, "big cat", false, "big_cat.jpg"},
      {false, "", false, "blank.png"}, // ".jpg" alone is too short
      {false, "abcd", true, "blank.png"},
      {false, "abcde", true, "abcde"},
      {true, "cat.png", false, "cat.jpg"},
      {true, "cat.jpeg", false, "cat.jpg"},
      {true, "ab.JPG", false, "ab.jpg"},
      {true, "cat", false, "cat.jpg"},
      {true, "tree.gif", true, "default_icon.jpg"},
      {true, "trees.gif", true, "trees"},
  };
  // ONLYJPG is a global that each row sets, hence the reset after the loop. With noext, four
  // characters are too few and five are enough: abcd gives blank.png and abcde stays. With ONLYJPG
  // as well, tree.gif leaves four and becomes default_icon.jpg, while trees.gif gives trees.
  for (const auto& c : cases) {
    common::ONLYJPG = c.onlyJpg;
    EXPECT_EQ(comm::fixImageName(c.given, c.noext), c.want) << c.given << " " << c.onlyJpg;
  }
  common::ONLYJPG = false;
  // Scheme and host are cut, leaving the path from its first slash; text without a scheme stays as
  // it is, and a host without a path gives "/".
  EXPECT_EQ(comm::stripServ("https://pics.example.org/img/circular/a.jpg"), "/img/circular/a.jpg");
  EXPECT_EQ(comm::stripServ("img/circular/a.jpg"), "img/circular/a.jpg");
  EXPECT_EQ(comm::stripServ("http://pics.example.org"), "/");
}

TEST_F(Images, ABatchWithOneFailureCallsBackOnceAndTheCacheServesTheNextBatch) {
  // The result is keyed by the trimmed name with its blank kept, "big cat.png", while the request
  // and the cached file use big_cat.png. "missing" has no file on the site: it raises imgError and
  // is left out of the result, but the batch still completes.
  load(Names{"cat", " big cat.png ", "missing"});
  EXPECT_TRUE(QV.spinnerOn());
  settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(keys(results[0]), (Names{"big cat.png", "cat"}));
  EXPECT_EQ(QV.imgError, 1);
  EXPECT_FALSE(QV.spinnerOn());
  const auto cat = server->journal("/img/circular/cat.jpg");
  ASSERT_EQ(cat.size(), 1u);
  EXPECT_EQ(cat[0].query.rfind("v=", 0), 0u) << cat[0].query;
  EXPECT_EQ(server->journal("/img/circular/big_cat.png").size(), 1u);
  EXPECT_TRUE(fs::exists(temp() / "cat.jpg"));
  // This goes past the 30-second limit: a finished batch must not raise the timeout alert later,
  // even when one of its pictures failed.
  screen->advance(30000);
  EXPECT_EQ(alerts("Network error"), 0);

  const size_t before = imageRequests();
  load(Names{"cat", "big cat.png"});
  // There is no settle() before this check, because cached pictures call back before load()
  // returns.
  ASSERT_EQ(results.size(), 2u) << "cached pictures answer at once";
  EXPECT_EQ(keys(results[1]), (Names{"big cat.png", "cat"}));
  EXPECT_EQ(imageRequests(), before);

  load(nlohmann::json("not a list"));
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[2].empty());
}

TEST_F(Images, LargePicturesComeFromTheLargeFolderIntoTheDocuments) {
  // The subdirectory changes both ends: the request goes to /img/large and the file lands in the
  // documents folder instead of the temporary one.
  load(Names{"cat"}, "large");
  settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(keys(results[0]), Names{"cat"});
  EXPECT_EQ(server->journal("/img/large/cat.jpg").size(), 1u);
  EXPECT_TRUE(fs::exists(docs() / "cat.jpg"));
  EXPECT_FALSE(fs::exists(temp() / "cat.jpg"));
}

TEST_F(Images, AHangingPictureTimesOutWithTheRestartAlert) {
  server->setReplies("/img/circular/slow.jpg", {"hang"});
  int restarts = 0;
  common::APPplayAgain = [&restarts](const engine::TapEvent*) { ++restarts; };
  load(Names{"slow"});
  // Stops one millisecond short of the limit; the next millisecond makes 30000 and raises the
  // alert.
  screen->advance(29999);
  EXPECT_EQ(alerts("Network error"), 0);
  screen->advance(1);
  ASSERT_EQ(alerts("Network error"), 1);
  EXPECT_EQ(QV.alertQueue().back().msg, "Timeout retrieving images. Will restart. 0:");
  EXPECT_FALSE(QV.spinnerOn());
  EXPECT_TRUE(results.empty());
  ASSERT_TRUE(QV.alertQueue().back().callBack);
  // Calling the alert's callback by hand must reach APPplayAgain. That function refers to the
  // local counter, so it is cleared before the test ends.
  QV.alertQueue().back().callBack();
  EXPECT_EQ(restarts, 1);
  common::APPplayAgain = nullptr;
}

TEST_F(Images, ALateCompletionOfAnEarlierBatchIsDroppedAndItsPictureRemoved) {
  load(Names{"cat"});
  // The second batch starts before the first has settled. One result arrives, for the second
  // batch, and the first may neither add an error nor raise its timeout afterwards.
  load(Names{"big_cat.png"});
  settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(keys(results[0]), Names{"big_cat.png"});
  EXPECT_EQ(QV.imgError, 0);
  screen->advance(30000);
  EXPECT_EQ(alerts("Network error"), 0);
}

TEST_F(Images, UnsafeNamesAreErrorsOfTheirBatchAndNeverRequested) {
  load(Names{"../x", "a/b", "..", "a\\b", "%2e%2e", "", "cat"});
  settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(keys(results[0]), Names{"cat"});
  // The six names ahead of cat each count as an error, the empty one included, and the batch still
  // answers with cat.
  EXPECT_EQ(QV.imgError, 6);
  EXPECT_EQ(imageRequests(), 1u);
  // The parent folders are searched too, because a name such as ../x would put its file there.
  for (const fs::path& d : {temp().parent_path(), docs().parent_path(), temp(), docs()})
    for (const auto& e : fs::directory_iterator(d))
      for (const char* bad : {"x.jpg", "b.jpg", "a\\b.jpg", "%2e%2e.jpg"})
        EXPECT_NE(e.path().filename().string(), bad) << e.path();
}

TEST_F(Images, ClearingTheCacheDeletesOnlyWhatTheLoaderCached) {
  load(Names{"cat", "big cat.png"});
  settle();
  load(Names{"cat"}, "large");
  settle();
  ASSERT_EQ(results.size(), 2u);
  // The loader did not fetch this file, so it has to survive although it lies beside the cached
  // pictures.
  std::ofstream(temp() / "screenshot.png") << "shot";
  saveDefaults();
  // Listed before the clean-up: whatever is in the documents folder apart from the cached picture
  // and the cache's own list. The check that it is not empty keeps the final loop from passing
  // without testing a file.
  const auto settingsFiles = [this] {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(docs()))
      if (e.path().filename() != "cat.jpg" && e.path().filename() != "image_cache.txt")
        out.push_back(e.path());
    return out;
  }();
  ASSERT_FALSE(settingsFiles.empty());
  comm::removeImageCache();
  EXPECT_FALSE(fs::exists(temp() / "cat.jpg"));
  EXPECT_FALSE(fs::exists(temp() / "big_cat.png"));
  EXPECT_FALSE(fs::exists(docs() / "cat.jpg"));
  EXPECT_TRUE(fs::exists(temp() / "screenshot.png"));
  for (const auto& f : settingsFiles)
    EXPECT_TRUE(fs::exists(f)) << f;
}

TEST_F(Images, LocalPicturesFallBackToTheDefaultIcon) {
  common::LOCALIMAGES = true;
  const bool android = device.isAndroid;
  device.isAndroid = false; // there a picture counts as present without a look
  load(Names{"nowhere"});
  // Restored before the assertions, since a failing ASSERT would leave the test early.
  device.isAndroid = android;
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(keys(results[0]), Names{"nowhere"});
  EXPECT_EQ(imageRequests(), 0u);
}

TEST_F(Images, TinyPicturesBySize) {
  // The sizes lie around two separate limits. The check lists 2099 bytes but not 3999, while the
  // clean-up deletes mid.jpg at 3999 and keeps big.png at 4000. The clean-up also goes by the
  // ending, so note.txt stays despite its 10 bytes.
  const std::pair<const char*, size_t> files[] = {
      {"tiny.png", 2099}, {"mid.jpg", 3999}, {"big.png", 4000}, {"note.txt", 10}, {"png", 10}};
  for (const auto& [name, size] : files)
    std::ofstream(temp() / name) << std::string(size, 'x');
  for (const auto& [name, size] : files)
    comm::checkTinyImage(name, engine::Dir::temporary);
  // The check reads sizes only; the names are the clean-up's business.
  EXPECT_EQ(QV.tinyFiles,
            (std::vector<std::string>{(temp() / "tiny.png").string(),
                                      (temp() / "note.txt").string(), (temp() / "png").string()}));
  comm::deleteTinyImages(engine::Dir::temporary);
  EXPECT_FALSE(fs::exists(temp() / "tiny.png"));
  EXPECT_FALSE(fs::exists(temp() / "mid.jpg"));
  EXPECT_TRUE(fs::exists(temp() / "big.png"));
  EXPECT_TRUE(fs::exists(temp() / "note.txt"));
  EXPECT_TRUE(fs::exists(temp() / "png")) << "the ending needs a character before it";
}

TEST_F(Images, APictureDeclaringMoreThan8192PixelsIsAnErrorOfItsBatch) {
  // A real picture, small on the wire, one pixel wider than any that is decoded.
  drawPicture(site / "img/circular/wide.png", 8193, 1, false);
  load(Names{"wide.png", "cat"});
  settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(keys(results[0]), Names{"cat"});
  EXPECT_EQ(QV.imgError, 1);
  // The picture is fetched once and refused afterwards, so the width limit costs a request but
  // leaves no cached file.
  EXPECT_EQ(server->journal("/img/circular/wide.png").size(), 1u);
  EXPECT_FALSE(fs::exists(temp() / "wide.png")) << "never kept in the cache";
}

TEST_F(Images, NamesFromOutsideStayInsideTheirFolder) {
  // This file exists and is tiny, so a false answer for it comes from refusing the name and not
  // from a missing file. inside.png is the counterpart that must be found.
  const fs::path outside = temp().parent_path() / "outside.png";
  std::ofstream(outside) << "tiny";
  std::ofstream(temp() / "inside.png") << "tiny";
  EXPECT_TRUE(comm::fileExists("inside.png", engine::Dir::temporary));
  for (const std::string& name : {outside.string(), std::string("/etc/passwd"),
                                  std::string("../outside.png"), std::string("/")}) {
    EXPECT_FALSE(comm::fileExists(name, engine::Dir::temporary)) << name;
    comm::checkTinyImage(name, engine::Dir::temporary);
  }
  EXPECT_TRUE(QV.tinyFiles.empty());
}
