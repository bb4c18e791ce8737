// A headless screen with the toolkit and a fresh game state, a stand-in board "home" showing,
// and helpers that read what the views drew from the display dump.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/core/metrics.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"
#include "game/views/views.h"
#include "tests/common/ui/panels/panels_fixture.h"

namespace viewkit {

using namespace model;
using Json = nlohmann::json;

class ViewScreen : public panelkit::Screen {
public:
  ViewScreen() {
    views::resetViews();
    BB = Blackboard{};
    loadBlackboard({&ui, 1234});
    rt->bus().broadcast(engine::Event("resetGame", {{"action", "reset"}}));
    common::lobal.set("decade", 1);
    common::lobal.set("winMetric", "tradeBalance");
    go("home");
    lines.clear();
  }
  ~ViewScreen() {
    views::resetViews();
    BB.ui = nullptr;
  }

  // Every indicator of every country: start value `start`, then the decade's value `v`.
  static void setTwo(double start, double v) {
    for (auto& country : BB.econState)
      for (auto& h : country) {
        h.restart(start);
        h.set(2, v);
      }
  }
  static void setLatest(Econ k, std::initializer_list<double> values) {
    int c = 0;
    for (double v : values)
      BB.econState[static_cast<size_t>(c++)][k].set(2, v);
  }

  Json dump(const engine::DisplayRef& obj) { return engine::Display::dumpObject(*obj); }

  RecordingModelUi ui;
};

// Every object of a dumped tree, depth first, bottom first.
inline void walk(const Json& node, const std::function<void(const Json&)>& fn) {
  fn(node);
  if (node.contains("children"))
    for (const Json& c : node["children"])
      walk(c, fn);
}
inline std::vector<Json> ofKind(const Json& tree, const std::string& kind) {
  std::vector<Json> out;
  walk(tree, [&](const Json& n) {
    if (n["kind"] == kind) out.push_back(n);
  });
  return out;
}
inline std::vector<std::string> textsOf(const Json& tree) {
  std::vector<std::string> out;
  for (const Json& t : ofKind(tree, "text"))
    out.push_back(t["text"]);
  return out;
}
// The first text object of that text; null JSON when there is none.
inline Json textNode(const Json& tree, const std::string& text) {
  for (const Json& t : ofKind(tree, "text"))
    if (t["text"] == text) return t;
  return nullptr;
}
inline bool hasText(const Json& tree, const std::string& text) {
  return !textNode(tree, text).is_null();
}
// The trade balance overlay's ranking rows, top first: (name text, score text, score colour).
// Row r stands 80 r below the overlay's top at halfH - 320, its name right-aligned.
inline std::vector<std::tuple<std::string, std::string, Json>> rankingRows(const Json& overlay) {
  std::vector<std::tuple<std::string, std::string, Json>> out;
  const double y0 = common::halfH - 320;
  for (int r = 1; r <= 5; ++r) {
    std::string name, score;
    Json colour;
    for (const Json& t : ofKind(overlay, "text"))
      if (t["y"].get<double>() == y0 + 80 * r) {
        if (t["align"] == "right") name = t["text"];
        if (t["align"] == "left") score = t["text"], colour = t["fill"];
      }
    out.emplace_back(name, score, colour);
  }
  return out;
}
// The centre of an object's content bounds.
inline std::pair<double, double> centre(const Json& n) {
  const Json& b = n["bounds"];
  return {(b["xMin"].get<double>() + b["xMax"].get<double>()) / 2,
          (b["yMin"].get<double>() + b["yMax"].get<double>()) / 2};
}

} // namespace viewkit
