// The canvas's answers about pictures and texts: sizes from the files' headers without decoding,
// and wrapped texts measured without drawing them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/display/picture_header.h"
#include "engine/runtime/files.h"
#include "tests/engine/display/fixture.h"

using namespace engine;

TEST(PictureHeaders, SizesOfPngAndJpegWithoutDecoding) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("velbora-headers-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 40, 255));
  const std::string png = (dir / "p.png").string(), jpg = (dir / "j.jpg").string();
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
  ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), 80), 0);
  SDL_FreeSurface(s);
  // A JPEG whose frame comes after a large extra segment, and files cut short.
  std::string jpeg = engine::readFile(jpg).value();
  const std::string extra = std::string("\xFF\xE1\x10\x02", 4) + std::string(0x1000, 'x');
  std::ofstream(dir / "exif.jpg", std::ios::binary) << jpeg.substr(0, 2) + extra + jpeg.substr(2);
  std::ofstream(dir / "cut.png", std::ios::binary) << engine::readFile(png).value().substr(0, 20);
  std::ofstream(dir / "cut.jpg", std::ios::binary) << jpeg.substr(0, 6);
  std::ofstream(dir / "text.png") << "<html>not a picture</html>";
  struct Case {
    const char* file;
    int w, h; // 0: no size
  };
  for (const Case& c : {Case{"p.png", 37, 23}, Case{"j.jpg", 37, 23}, Case{"exif.jpg", 37, 23},
                        Case{"cut.png", 0, 0}, Case{"cut.jpg", 0, 0}, Case{"text.png", 0, 0}}) {
    SCOPED_TRACE(c.file);
    const auto size = engine::readPictureSize((dir / c.file).string());
    ASSERT_EQ(size.has_value(), c.w > 0);
    if (size) {
      EXPECT_EQ(size->width, c.w);
      EXPECT_EQ(size->height, c.h);
    }
  }
  // The canvas answers from the header and decodes only to draw.
  Screen screen(640, 400);
  EXPECT_EQ(screen.canvas().imageSize((dir / "exif.jpg").string()), (Point{37, 23}));
  EXPECT_EQ(screen.canvas().decodedPictures(), 0u);
  std::filesystem::remove_all(dir);
}

TEST(TextMeasure, WrappedTextIsMeasuredWithoutRasterisingAndBreaksAtSpaces) {
  Screen s;
  const TextStyle style{.font = "OpenSans-Regular", .fontSize = 30, .wrapWidth = 400};
  const uint64_t before = s.canvas().textRasterisations();
  const Point one = s.canvas().measureText(style, "word");
  const Point three = s.canvas().measureText(style, "word\nword\nword");
  // Each word is far narrower than the wrap, two are not: one word a line.
  std::string many;
  for (int i = 0; i < 3; ++i)
    many += std::string(i ? " " : "") + std::string(12, 'm');
  const Point wrapped = s.canvas().measureText(style, many);
  EXPECT_EQ(s.canvas().textRasterisations(), before);
  EXPECT_DOUBLE_EQ(wrapped.y, three.y);
  EXPECT_DOUBLE_EQ(wrapped.x, 400); // a text of several lines is as wide as its wrap
  EXPECT_LT(one.x, 400);
  // Drawn, the picture has the measured size.
  auto t =
      s.d().makeText(nullptr, {.text = many, .x = 500, .y = 500, .width = 400, .fontSize = 30});
  s.canvas().render();
  EXPECT_EQ(s.canvas().textRasterisations(), before + 1);
  EXPECT_DOUBLE_EQ(t->textSize().y, wrapped.y);
}

// Every game measures texts of its own (scores, years, summaries): the sizes kept stay under a
// bound however many different texts come, and a size measured again after the cache started
// afresh is the same.
TEST(TextMeasure, TheSizesKeptStayBoundedOverManyDifferentTexts) {
  Screen s;
  const TextStyle style{.font = "OpenSans-Regular", .fontSize = 30};
  const Point first = s.canvas().measureText(style, "Year 1");
  for (int i = 0; i < 10000; ++i)
    s.canvas().measureText(style, "score " + std::to_string(i));
  EXPECT_LE(s.canvas().measuredTexts(), 256u);
  EXPECT_GT(s.canvas().measuredTexts(), 0u);
  const Point again = s.canvas().measureText(style, "Year 1");
  EXPECT_DOUBLE_EQ(again.x, first.x);
  EXPECT_DOUBLE_EQ(again.y, first.y);
}
