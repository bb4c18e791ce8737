// The generated pictures exist in the build's resource tree and load at their sizes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "common/core/app_vars.h"
#include "common/core/qv.h"
#include "game/board/button_size.h"
#include "game/model/vocabulary.h"

namespace {

const std::string RES = VELBORA_RESOURCE_DIR;

struct Loaded {
  int w = 0, h = 0;
  size_t colours = 0; // distinct colours on a coarse grid
};

// The picture's size and how many colours a sampled grid of it shows; w 0 when unreadable.
Loaded load(const std::string& rel) {
  Loaded l;
  SDL_Surface* raw = IMG_Load((RES + "/" + rel).c_str());
  if (!raw) return l;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return l;
  l.w = s->w, l.h = s->h;
  std::set<uint32_t> seen;
  const auto* px = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; y += std::max(1, s->h / 40))
    for (int x = 0; x < s->w; x += std::max(1, s->w / 40)) {
      const uint8_t* p = px + y * s->pitch + x * 4;
      seen.insert(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    }
  l.colours = seen.size();
  SDL_FreeSurface(s);
  return l;
}

// A picture drawn for a place of w by h units on screen: at least one and a half times that
// in pixels (so it stays sharp on the largest screens), in the same proportions, not blank.
void expectDrawnFor(const std::string& rel, double w, double h) {
  SCOPED_TRACE(rel);
  const Loaded l = load(rel);
  ASSERT_GT(l.w, 0) << "missing or unreadable";
  EXPECT_GE(l.w, 1.5 * w);
  EXPECT_NEAR(double(l.h) / l.w, h / w, 0.02 * h / w);
  EXPECT_GT(l.colours, 2u) << "a flat picture";
}

using board::B;

TEST(GeneratedArt, BoardAndScreenPicturesLoadAtTheirSizes) {
  const struct {
    const char* file;
    double w, h;
  } places[] = {
      {"common/pics/restart.png", 0.8 * B, 0.8 * B},
      {"pics/bar_graph_icon.png", 0.8 * B, 0.8 * B},
      {"pics/graph_icon.png", 0.8 * B, 0.8 * B},
      {"common/pics/about_icon2.png", 60, 60},
      {"common/pics/correctCircle.png", B, B},
      {"pics/correctCircle.png", 180, 180},
      {"pics/incorrectCircle.png", 180, 180},
      {"pics/calculateBtn.png", 150, 150},
      {"pics/up.png", 50, 50},
      {"pics/down.png", 50, 50},
      {"pics/trade_balance.png", 1.5 * B, 1.5 * B},
      {"pics/economyBtn.png", 1.5 * B, 1.5 * B},
      {"common/pics/exit.png", B, B},
      {"common/pics/help_icon.png", 0.8 * B, 0.8 * B},
      {"common/pics/settings_icon.png", 113, 113},
      {"common/pics/fwd_arrow.png", B, B},
      {"common/pics/pause_icon.png", 105, 105},
      {"common/pics/search_icon_rev.png", 150, 150},
      {"common/pics/default_icon.png", 200, 200},
      {"images/local/default_icon.png", 200, 200},
      {"pics/aline_up.png", 100, 62.5},
      {"balance_icon.png", 0.8 * B, 0.8 * B},
      {"Icon.png", 200, 200},
  };
  for (const auto& p : places)
    expectDrawnFor(p.file, p.w, p.h);
}

TEST(GeneratedArt, TheCheckBoxIsASheetOfTwoFramesAndTheTourArrowPointsUp) {
  // The check box is an image sheet of two 100 by 100 frames, off then on.
  const Loaded box = load("common/pics/widget-checkbox.png");
  EXPECT_EQ(box.w, 200);
  EXPECT_EQ(box.h, 100);
  const Loaded pointer = load("pics/arrow_up.png");
  EXPECT_GT(pointer.w, 0);
  EXPECT_GT(pointer.h, pointer.w) << "the tour's arrow points up";
}

TEST(GeneratedArt, EveryTopicOfTheManifestHasItsIcon) {
  std::ifstream in(std::string(VELBORA_TEST_DIR) + "/../../tools/panel_art/topics.txt");
  int topics = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string file = line.substr(0, line.find('|'));
    for (char& c : file)
      c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    expectDrawnFor("common/pics/" + file + "_icon.png", 200, 200);
    ++topics;
  }
  EXPECT_EQ(topics, 8);
}

TEST(GeneratedArt, StrategyProductAndCountryPictures) {
  for (auto key : model::KeyNames<model::Strategy>::names)
    expectDrawnFor("pics/" + std::string(key) + "_icon.png", 0.8 * B, 0.8 * B);
  // A card's picture is 0.9 of a card's width wide and at most 0.55 of its height high.
  const double chgt = 0.45 * 1200, cwid = CARDRAT * chgt;
  for (auto p : model::Vocabulary::products)
    expectDrawnFor("images/" + std::string(p) + ".jpg", 0.9 * cwid, 0.9 * cwid * 6 / 7);
  for (auto name : model::Vocabulary::DEFAULTCOUNTRYNAMES) {
    std::string lower(name);
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    expectDrawnFor("images/" + lower + ".jpg", 0.9 * cwid, 0.9 * cwid * 6 / 7);
    expectDrawnFor("pics/economy_" + std::string(name) + ".png", 0.7 * B, 0.7 * B);
  }
  for (int i = 1; i <= 5; ++i)
    expectDrawnFor("cards/VelboraCountries_" + std::to_string(i) + ".jpg", cwid, chgt);
  const Loaded black = load("images/black.png");
  EXPECT_GT(black.w, 0);
  EXPECT_EQ(black.colours, 1u);
}

TEST(GeneratedArt, EveryCatastropheCardOfTheTableHasItsFace) {
  std::ifstream in(RES + "/topics/Velbora.csv", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  int faces = 0;
  for (const auto& r : common::parseCSVText(text.str(), false, false)) {
    if (!r.count("topic") || r.at("topic") != "CATASTROPHE") continue;
    // The catastrophe overlay shows the card 0.85 of the screen's height tall.
    expectDrawnFor("cards/Velbora_" + r.at("cardnum") + ".jpg", CARDRAT * 0.85 * 1200, 0.85 * 1200);
    ++faces;
  }
  EXPECT_EQ(faces, 10);
}

} // namespace

// The colour type of a PNG file, from its header: 2 RGB, 6 RGBA; -1 when unreadable.
static int pngColourType(const std::string& rel) {
  std::ifstream f(RES + "/" + rel, std::ios::binary);
  char head[26] = {};
  if (!f.read(head, sizeof head) || std::string(head + 12, 4) != "IHDR") return -1;
  return static_cast<unsigned char>(head[25]);
}

TEST(GeneratedArt, OpaquePicturesCarryNoAlpha) {
  // An alpha byte the picture never uses only costs inflating at start-up.
  EXPECT_EQ(pngColourType("KDR_splash_screen_wide.png"), 2);
  EXPECT_EQ(pngColourType("KDR_splash_screen_xwide.png"), 2);
  EXPECT_EQ(pngColourType("common/pics/exit.png"), 6) << "a round icon keeps its clear corners";
  EXPECT_EQ(load("KDR_splash_screen_wide.png").w, 1920);
}
