// Screen metrics and fonts: the globals every screen lays out with, computed as a pure
// function of the content and visible areas.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace common {

// What the display reports, in content units.
struct MetricsInput {
  double designWidth = 1920; // the content area as it lies on screen (landscape)
  double designHeight = 1200;
  double visibleWidth = 1920; // the visible area ("actual content" size)
  double visibleHeight = 1200;
  // Content y of the top of the visible area; letterboxing centres, so by default
  // -(visibleHeight - designHeight) / 2.
  std::optional<double> originY;
  double insetTop = 0, insetLeft = 0, insetBottom = 0, insetRight = 0; // safe area
  std::string model;      // device model name ("Pixel 4" widens the margin)
  bool safeSpace = false; // SAFESPACE: measure inside the safe area
  bool portrait = false;  // PORTRAIT: vertical insets count for modWid2
};

struct ScreenMetrics {
  double WIDTH = 1920, HEIGHT = 1200, halfW = 960, halfH = 600;
  double ASPRAT = 0.625;
  double FULLWID = 1920, FULLHGT = 1200, HEXTRA = 0, WEXTRA = 0;
  double LEFTEDGE = 0, RIGHTEDGE = 1920, TOPEDGE = 0, BOTEDGE = 1200;
  double modWid = 0, modWid2 = 0;
  // Corners 1..4 of the game are entries 0..3: top-left, top-right, bottom-right, bottom-left.
  std::array<std::array<double, 2>, 4> CORNERS{};
  // The inset that decided the margins, for the log line.
  double verticalInset = 0, horizontalInset = 0;
};

ScreenMetrics computeMetrics(const MetricsInput& in);
// Computes and publishes the metrics into the globals below, with the log lines.
void applyMetrics(const MetricsInput& in);

// The font file of a font name ("OpenSans-Bold", "Roboto Regular", the system fonts...); the
// Debian fonts installed by the dependency script. Empty when the name is unknown.
std::filesystem::path fontFile(const std::string& name);

// The metrics, recomputed together on every resize; screens read them when they build.
extern double WIDTH, HEIGHT, halfW, halfH, ASPRAT, FULLWID, FULLHGT, HEXTRA, WEXTRA;
extern double LEFTEDGE, RIGHTEDGE, TOPEDGE, BOTEDGE, modWid, modWid2;
extern std::array<std::array<double, 2>, 4> CORNERS;
extern const double MENUWID; // 220

// Switches read by the computation (off in this app).
extern bool SAFESPACE, PORTRAIT;

// Fonts: OPENSANS on chooses the Open Sans family for the labels.
extern bool OPENSANS;
extern std::string labelFontB, labelFontR, labelFontI, newFontR, newFontB, newFontI;
extern std::string altFontB, altFontR; // the system font, bold and regular
} // namespace common

// The screen's measures and fonts, which every screen reads: a screen's source file says
// `using namespace common::layout;` once rather than naming each.
namespace common::layout {
using common::altFontB;
using common::altFontR;
using common::ASPRAT;
using common::BOTEDGE;
using common::CORNERS;
using common::FULLHGT;
using common::FULLWID;
using common::halfH;
using common::halfW;
using common::HEIGHT;
using common::HEXTRA;
using common::labelFontB;
using common::labelFontI;
using common::labelFontR;
using common::LEFTEDGE;
using common::MENUWID;
using common::modWid;
using common::modWid2;
using common::newFontB;
using common::newFontI;
using common::newFontR;
using common::OPENSANS;
using common::PORTRAIT;
using common::RIGHTEDGE;
using common::SAFESPACE;
using common::TOPEDGE;
using common::WEXTRA;
using common::WIDTH;
} // namespace common::layout

// Sets the label fonts from OPENSANS (once, when the metrics are first set up).
void setFonts();
