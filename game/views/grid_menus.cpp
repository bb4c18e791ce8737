// The three grid menus, one template.
#include "game/views/grid_menus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "common/core/diagnostics/app_flags.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/comm/developer.h"
#include "common/ui/keys/app_hooks.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/widgets/button.h"
#include "game/model/blackboard.h"
#include "game/views/views.h"

using model::BB;

using namespace common::layout;
using common::lobal;

namespace views {

// Half the entries rounded up, but at least three: 4 entries give 3 rows, 7 give 4.
int gridRows(size_t n) { return std::max(3, static_cast<int>((n + 1) / 2)); }

// Fills the left column from the top with the first three entries and the right one with the next
// three; a seventh goes to the middle of the last row. The result has one centre per entry, in the
// order of the entries.
std::vector<engine::Point> gridSlots(size_t n, double w, double hgt, double h, bool centreOdd) {
  std::vector<engine::Point> out;
  const size_t perColumn = 3;
  const int rows = n > 6 ? gridRows(n) : 3;
  const auto rowY = [&](size_t r) {
    // Spreads the rows evenly about the middle of the height: three rows lie at -h, 0 and h, four
    // at -1.5h, -0.5h, 0.5h and 1.5h.
    return hgt / 2 + (static_cast<double>(r) - (rows - 1) / 2.0) * h;
  };
  // A column is (w - 220) / 2 wide, the width GridMenu gives its buttons. The two therefore meet
  // in the middle and leave 110 free on each side.
  const double left = w / 2 - (w - 220) / 4, right = w / 2 + (w - 220) / 4;
  for (size_t i = 0; i < n; ++i) {
    if (i < perColumn)
      out.push_back({left, rowY(i)});
    else if (i < 2 * perColumn)
      out.push_back({right, rowY(i - perColumn)});
    else
      out.push_back({w / 2, rowY(static_cast<size_t>(rows) - 1)});
  }
  // Of three entries the second moves to the middle; of five it is the third, which is alone in
  // the bottom row.
  if (centreOdd && n == 3) out[1].x = w / 2;
  if (centreOdd && n == 5) out[2].x = w / 2;
  return out;
}

// Three keys have flags of their own; any other key is looked up in the country's set. Without a
// valid player nothing counts as done.
bool doneFor(int player, const std::string& key) {
  if (!model::isCountry(player)) return false;
  const model::DoneSet& s = BB.doneSets[static_cast<size_t>(player)];
  if (key == "calculate") return s.calculate;
  if (key == "priorities") return s.priorities;
  if (key == "taxes") return s.taxes;
  return s.has(key);
}

namespace {

// `ticks` holds the keys passed to doneFor and is matched to `entries` by position, not by name.
// It may be shorter.
struct MenuDef {
  std::vector<std::string> entries;
  std::function<std::string(const std::string&)> title;
  std::vector<std::string> ticks;
  double rowsDivisor; // h = (FULLHGT - 80) / rowsDivisor
  bool hideLastTick = false;
  bool centreOdd = false;
  bool playerTitle = false;
  std::string balanceContext; // empty: no balance icon
  bool cover = false;
  bool versionLine = false;
  engine::Color pressed{0.5, 0.5, 0.95, 0.6};
  // What a slot opens; the entry's own scene when empty.
  std::string opens;
};

constexpr std::array<model::RGB, 7> SLOT_COLOURS{{{0.3, 0.3, 1},
                                                  {0, 0.5, 0},
                                                  {0, 0, 0},
                                                  {0.8, 0.3, 0.3},
                                                  {0.4, 0.4, 0.4},
                                                  {0.7, 0.7, 0.4},
                                                  {0.2, 0.5, 0.5}}};

// The buttons, ticks and icons are built once in create(); show() then only refreshes what depends
// on the current player.
class GridMenu : public engine::Scene {
public:
  explicit GridMenu(MenuDef def) : def_(std::move(def)) {}

  void create(const engine::SceneEvent&) override {
    common::gameApp = "Velbora";
    auto& d = display();
    d.makeRect(view(), WIDTH / 2, common::HEIGHT / 2, 1.2 * common::FULLWID, 1.2 * FULLHGT)
        ->setFillTint(0.2, 0.2, 0.2);
    const size_t n = def_.entries.size();
    // With more than six entries the rows share the height and `rowsDivisor` is ignored: seven
    // entries give a quarter of FULLHGT - 80 each.
    const double h = (FULLHGT - 80) / (n > 6 ? static_cast<double>(gridRows(n)) : def_.rowsDivisor);
    const auto centres = gridSlots(n, WIDTH, common::HEIGHT, h, def_.centreOdd);
    for (size_t i = 0; i < n; ++i) {
      const std::string entry = def_.entries[i];
      // Entries beyond the last colour all use that one.
      const model::RGB& c = SLOT_COLOURS[std::min(i, SLOT_COLOURS.size() - 1)];
      engine::ButtonOptions b;
      b.x = centres[i].x;
      b.y = centres[i].y;
      b.width = (WIDTH - 220) / 2;
      b.height = h;
      b.fill = {{c[0], c[1], c[2], 1}, def_.pressed};
      // Copied into the listener below, so each button keeps its own target after the loop has
      // moved on.
      const std::string target = def_.opens.empty() ? entry : def_.opens;
      b.whenReleased = [this, target](const engine::ButtonEvent&) {
        engine::SceneOptions o;
        o.effect = "pushUp";
        o.time = 800;
        display().scenes().showScene(target, o);
        return true;
      };
      engine::Button::create(d, view(), b);
      auto tick = d.makeImage(view(), "pics/correctCircle.png", engine::Dir::resource, 180, 180);
      tick->setPosition(centres[i].x, centres[i].y);
      // Filled in the order of the entries, since show() addresses the ticks by index. Each tick
      // is created after its button and so lies over it.
      ticks_.push_back(tick);
      auto t = viewLabel(d, view(), def_.title(entry), centres[i].x, centres[i].y + 0.34 * h,
                         common::labelFontB, 52);
      t->setFillTint(1, 1, 1);
    }

    back_ = d.makeImage(view(), "common/pics/back_arrow_icon2.png", engine::Dir::resource, 112.8,
                        112.8);
    back_->setPosition(CORNERS[0][0] + 56.4, CORNERS[0][1] + 56.4);
    back_->addTapListener([](const engine::TapEvent& e) {
      common::HookEvent h = common::HookEvent::of(e);
      if (common::APPgoHome) common::APPgoHome(&h);
      return true;
    });
    if (!def_.balanceContext.empty()) {
      auto icon = d.makeImage(view(), "balance_icon.png", engine::Dir::resource, 112.8, 112.8);
      icon->setPosition(CORNERS[2][0] - 56.4, CORNERS[2][1] - 56.4);
      icon->fields["context"] = def_.balanceContext;
      icon->addTapListener([](const engine::TapEvent& e) {
        common::HookEvent h = common::HookEvent::of(e);
        if (common::APPgoSummary) common::APPgoSummary(&h);
        return true;
      });
    }

    // The counter stops at 100, and the settings are saved only when it has changed.
    if (lobal.number("experience") < 100) {
      lobal.set("experience", lobal.number("experience") + 1);
      saveDefaults();
    }
    if (def_.playerTitle) {
      title_ = viewLabel(d, view(), "", common::halfW, 60 - common::HEXTRA, common::labelFontR, 72);
      title_->setFillTint(0.8, 0.8, 0.5);
    }
    // Needs the back arrow to exist already, because layCover raises it.
    if (def_.cover) layCover();
    if (def_.versionLine) {
      std::string line = "Version " + common::VERSION;
      if (lobal.has("realuser") && !comm::developerTag().empty())
        line += " " + comm::developerTag();
      viewLabel(d, view(), line, common::RIGHTEDGE - 20, common::BOTEDGE - 30, common::altFontR, 32,
                engine::Align::right)
          ->setFillTint(0.8, 0.8, 0.8);
    }
  }

  void show(const engine::SceneEvent& e) override {
    // Works before the scene appears, so the player never sees the ticks of the previous turn.
    if (e.phase != "will") return;
    common::gameApp = "Menu";
    // Both bounds are needed, as the two lists may differ in length; ticks without a key are left
    // as they are.
    for (size_t i = 0; i < def_.ticks.size() && i < ticks_.size(); ++i)
      ticks_[i]->setShown(doneFor(BB.currentPlayer, def_.ticks[i]));
    // Follows the loop because it overrides what the loop set for the last tick.
    if (def_.hideLastTick && !ticks_.empty()) ticks_.back()->setShown(false);
    if (title_)
      title_->setText(model::isCountry(BB.currentPlayer) ? BB.countryName(BB.currentPlayer) : "");
    // A later mask took the cover away: "under construction" stays true.
    if (def_.cover && (!common::stands(cover_) || common::touchCover != cover_)) layCover();
  }

private:
  void layCover() {
    cover_ = QV.maskTouch(common::Colour{0, 0, 0, 0.9}, "under construction");
    // As a child of the view the cover comes and goes with the scene. The back arrow is raised
    // after that, or it would lie beneath the dark cover.
    view()->insert(cover_);
    back_->bringToTop();
  }

  MenuDef def_;
  std::vector<engine::ImageRef> ticks_;
  engine::ImageRef back_;
  engine::TextRef title_;
  common::PanelGroup cover_;
};

std::string policyTitle(const std::string& key) {
  // A key without an entry is shown as it is.
  const auto* t = model::lookup(model::Vocabulary::policyNames, key);
  return t ? std::string(*t) : key;
}

std::vector<std::string> keys(const auto& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

} // namespace

std::shared_ptr<engine::Scene> makePolicyMenuScene() {
  MenuDef m;
  m.entries = keys(model::Vocabulary::countryPolicies);
  m.title = policyTitle;
  m.ticks = m.entries;
  // Three rows take up 3 / 3.5, about 86%, of the usable height and leave room above for the
  // player's name.
  m.rowsDivisor = 3.5;
  m.hideLastTick = true;
  m.centreOdd = true;
  m.playerTitle = true;
  m.balanceContext = "policy";
  return std::make_shared<GridMenu>(std::move(m));
}

std::shared_ptr<engine::Scene> makeGlobalMenuScene() {
  MenuDef m;
  m.entries = keys(model::Vocabulary::countryPolicies);
  m.title = policyTitle;
  m.ticks = keys(model::Vocabulary::globalCommerce);
  m.rowsDivisor = 3;
  m.hideLastTick = true;
  m.balanceContext = "global";
  // Just the back arrow is lifted above the cover; the slots and the balance icon stay beneath it.
  m.cover = true;
  return std::make_shared<GridMenu>(std::move(m));
}

std::shared_ptr<engine::Scene> makeProductMenuAllScene() {
  MenuDef m;
  m.entries = keys(model::Vocabulary::products);
  m.title = [](const std::string& key) {
    auto p = model::fromKey<model::Product>(key);
    return p ? std::string(model::Vocabulary::prodNames[*p]) : key;
  };
  m.ticks = m.entries;
  // Applies up to six products; with more, the row count from gridRows sets the height.
  m.rowsDivisor = 3;
  m.versionLine = true;
  m.pressed = {0.6, 0.6, 0.8, 1};
  // No scene carries a product's name: every product slot opens the trade screen.
  m.opens = "product_menu";
  return std::make_shared<GridMenu>(std::move(m));
}

} // namespace views
