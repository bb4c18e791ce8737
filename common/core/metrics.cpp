// Screen metrics from the content and visible areas, and the fonts.
#include "common/core/metrics.h"

#include <algorithm>

#include "common/core/qv.h"

using namespace common::layout;

namespace common {
double WIDTH = 1920, HEIGHT = 1200, halfW = 960, halfH = 600, ASPRAT = 0.625;
double FULLWID = 1920, FULLHGT = 1200, HEXTRA = 0, WEXTRA = 0;
double LEFTEDGE = 0, RIGHTEDGE = 1920, TOPEDGE = 0, BOTEDGE = 1200, modWid = 0, modWid2 = 0;
std::array<std::array<double, 2>, 4> CORNERS = {{{0, 0}, {1920, 0}, {1920, 1200}, {0, 1200}}};
const double MENUWID = 220;
bool SAFESPACE = false, PORTRAIT = false;

bool OPENSANS = true;
std::string labelFontB = "OpenSans-Bold", labelFontR = "OpenSans-Regular",
            labelFontI = "OpenSans-Italic";
std::string newFontR = "OpenSans-Regular", newFontB = "OpenSans-Bold", newFontI = "OpenSans-Italic";
std::string altFontB = "DejaVuSans-Bold", altFontR = "DejaVuSans";

ScreenMetrics computeMetrics(const MetricsInput& in) {
  ScreenMetrics m;
  m.WIDTH = in.designWidth;
  m.HEIGHT = in.designHeight;
  m.halfW = m.WIDTH * 0.5;
  m.halfH = m.HEIGHT * 0.5;
  m.ASPRAT = in.visibleHeight / in.visibleWidth;
  m.HEXTRA = (in.visibleHeight - m.HEIGHT) / 2;
  m.WEXTRA = (in.visibleWidth - m.WIDTH) / 2;
  m.FULLWID = in.visibleWidth;
  m.FULLHGT = in.visibleHeight;

  double vertical = std::max(in.insetTop, in.insetBottom);
  double horizontal = std::max(in.insetLeft, in.insetRight);
  if (in.safeSpace) {
    m.FULLWID = in.visibleWidth - in.insetLeft - in.insetRight;
    m.FULLHGT = in.visibleHeight - in.insetTop - in.insetBottom;
    m.HEXTRA = m.WEXTRA = 0;
  }
  m.modWid = m.modWid2 = 0;
  // Very wide screens have rounded corners or a notch even when none is reported.
  if (m.ASPRAT < 0.5 && horizontal < 90) horizontal = 90;

  m.LEFTEDGE = m.halfW - 0.5 * m.FULLWID;
  m.RIGHTEDGE = m.halfW + 0.5 * m.FULLWID;
  // Letterboxing centres the content, so the visible top lies HEXTRA above it.
  m.TOPEDGE = in.originY.value_or(-(in.visibleHeight - m.HEIGHT) / 2);
  m.BOTEDGE = m.halfH + 0.5 * m.FULLHGT;

  const double counts = m.HEXTRA > m.WEXTRA ? vertical : horizontal;
  if ((m.WEXTRA > m.HEXTRA && counts > 61) || m.ASPRAT > 1.75 || m.ASPRAT < 0.5) {
    m.modWid2 = in.portrait ? vertical : horizontal;
    const bool pixel4 =
        in.model.find("Pixel") != std::string::npos && in.model.find('4') != std::string::npos;
    m.modWid = pixel4 ? 50 : 40;
  }
  m.verticalInset = vertical;
  m.horizontalInset = horizontal;

  m.CORNERS = {{{m.LEFTEDGE + m.modWid, m.TOPEDGE + m.modWid},
                {m.RIGHTEDGE - m.modWid, m.TOPEDGE + m.modWid},
                {m.RIGHTEDGE - m.modWid, m.BOTEDGE - m.modWid},
                {m.LEFTEDGE + m.modWid, m.BOTEDGE - m.modWid}}};
  return m;
}

void applyMetrics(const MetricsInput& in) {
  MetricsInput input = in;
  input.safeSpace = in.safeSpace || SAFESPACE;
  input.portrait = in.portrait || PORTRAIT;
  const ScreenMetrics m = computeMetrics(input);
  WIDTH = m.WIDTH;
  HEIGHT = m.HEIGHT;
  halfW = m.halfW;
  halfH = m.halfH;
  ASPRAT = m.ASPRAT;
  FULLWID = m.FULLWID;
  FULLHGT = m.FULLHGT;
  HEXTRA = m.HEXTRA;
  WEXTRA = m.WEXTRA;
  LEFTEDGE = m.LEFTEDGE;
  RIGHTEDGE = m.RIGHTEDGE;
  TOPEDGE = m.TOPEDGE;
  BOTEDGE = m.BOTEDGE;
  modWid = m.modWid;
  modWid2 = m.modWid2;
  CORNERS = m.CORNERS;
  QV.console("ASPRAT: " + str(ASPRAT));
  QV.console("inset: " + str(m.HEXTRA > m.WEXTRA ? m.verticalInset : m.horizontalInset) +
             " vertical: " + str(m.verticalInset) + " horizontal: " + str(m.horizontalInset));
}

std::filesystem::path fontFile(const std::string& name) {
  std::string n = name;
  std::replace(n.begin(), n.end(), ' ', '-');
  const std::filesystem::path base = "/usr/share/fonts/truetype";
  if (n.rfind("OpenSans-", 0) == 0) return base / "open-sans" / (n + ".ttf");
  if (n.rfind("Roboto-", 0) == 0) return base / "roboto/unhinted/RobotoTTF" / (n + ".ttf");
  if (n.rfind("DejaVuSans", 0) == 0) return base / "dejavu" / (n + ".ttf");
  return {};
}

} // namespace common

void setFonts() {
  if (common::OPENSANS) {
    labelFontB = "OpenSans-Bold";
    labelFontR = "OpenSans-Regular";
    common::newFontR = "OpenSans-Regular";
    common::newFontB = "OpenSans-Bold";
    common::newFontI = "OpenSans-Italic";
  } else {
    labelFontB = "Roboto-Bold";
    labelFontR = "Roboto-Regular";
  }
  common::altFontB = "DejaVuSans-Bold";
  common::altFontR = "DejaVuSans";
}
