// The priority and tax pickers: two columns of choices, their captions and the confirm icon.
#include "game/views/pickers.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"
#include "game/model/blackboard.h"
#include "game/model/events.h"
#include "game/views/editor_look.h"
#include "game/views/views.h"

using model::BB;

using namespace common::layout;

namespace views {
namespace {

using model::Product;
using model::Vocabulary;

// The tax kinds in sorted order, and the directions of the right column.
constexpr std::array<std::string_view, 6> TAXKINDS{"noChange", "nochange", "tariffs",
                                                   "taxCorp",  "taxMid",   "taxTop"};
// The position in the list is the row on screen, and the string itself is what a tap stores in
// tax[1].
constexpr std::array<std::string_view, 3> DIRECTIONS{"increase", "decrease", "noChange"};

// One open picker: which step it sets and its two done flags.
struct Picker {
  // Besides naming the picker in the group's "view" field, this selects the flag in doneSets and
  // is the value sent on the bus. The confirm listener treats everything but "priorities" as
  // taxes.
  std::string step; // "priorities" or "taxes"
  // Set by taps in this opening only. A choice stored earlier appears in the caption but does not
  // count, so both columns have to be settled again before the step is marked done.
  std::array<bool, 2> done{false, false};
  // Filled by caption after the rows of the column exist; the row listeners reach the text through
  // the shared Picker when tapped.
  std::array<engine::TextRef, 2> chosen; // the lower caption line of each column
};

// Column 0 is centred a quarter of FULLWID left of the middle, and any other k the same distance
// to the right.
double colX(int k) { return common::halfW + (k == 0 ? -0.25 : 0.25) * FULLWID; }
// Row 0 stands 120 below the heading and each further row 120 lower, so row 2 is at 510 - HEXTRA.
// Bars are 80 high, which leaves gaps of 40. Passing the number of rows gives the place just past
// the last one, from which the captions are measured.
double rowY(size_t i) { return 150 - HEXTRA + 120 + 120 * static_cast<double>(i); }

std::string shown(std::string_view key) { return std::string(Vocabulary::label(key)); }

engine::TextRef label(engine::Display& d, const common::PanelGroup& g, const std::string& s,
                      double x, double y, double size, const engine::Color& c) {
  auto t = d.makeText(g, {.text = s,
                          .x = x,
                          .y = y,
                          .font = common::labelFontR,
                          .fontSize = size,
                          .align = engine::Align::center});
  t->setFillTint(c);
  return t;
}

// The picker's frame: mask, background, confirm icon. Returns the group (null without display).
common::PanelGroup frame(engine::Display& d, const std::shared_ptr<Picker>& picker,
                         std::string_view colour) {
  auto group = openFrame(d, colour);
  // Without a group there is nothing to draw on; the null result makes priorities and taxes stop.
  if (!group) return nullptr;
  group->fields["view"] = picker->step;

  auto ok = d.makeImage(group, "pics/correctCircle.png", engine::Dir::resource, 105, 105);
  ok->setPosition(common::WIDTH + common::WEXTRA - 52.5 - common::modWid,
                  52.5 - HEXTRA + common::modWid);
  group->refs["confirm"] = ok;
  // The listener belongs to the icon, so a strong pointer to it would form a cycle. The Picker is
  // captured strongly instead, which keeps it alive after the opening function has returned.
  std::weak_ptr<engine::Image> weak = ok;
  ok->addTapListener([weak, picker](const engine::TapEvent&) {
    QV.pressButton(weak.lock());
    QV.console(std::string("done: ") + (picker->done[0] ? "true" : "false") + ":" +
               (picker->done[1] ? "true" : "false"));
    const int c = BB.currentPlayer;
    // Row taps write to BB.countries at once, so this decides only whether the step counts as
    // done. With one column still open, the tap closes the picker, keeps what was chosen and sends
    // nothing.
    if (picker->done[0] && picker->done[1] && c >= 0 && c < NUMCOUNTRIES) {
      auto& set = BB.doneSets[static_cast<size_t>(c)];
      (picker->step == "priorities" ? set.priorities : set.taxes) = true;
      // The flag is set before the broadcast, so a receiver already finds the step done. Without a
      // runtime the flag still stands.
      if (engine::Runtime* rt = QV.runtime())
        rt->bus().broadcast(model::events::priotaxSet(BB.countryName(c), picker->step));
    }
    removePmodel();
    return true;
  });
  return group;
}

// Lists are drawn only with a current player and without cards in use.
bool choicesShown() {
  // When this is false the picker remains a bare frame with its confirm icon. The range test also
  // guards the indexing by currentPlayer in priorities and taxes.
  return !common::lobal.truthy("useCards") && BB.currentPlayer >= 0 &&
         BB.currentPlayer < NUMCOUNTRIES;
}

// underline is a grey level used for all three colour channels: 0.1 is nearly black, 0.4 a medium
// grey.
void column(engine::Display& d, const common::PanelGroup& g, int k, const std::string& heading,
            double underline) {
  const double x = colX(k), y0 = 150 - HEXTRA;
  label(d, g, heading, x, y0, 52, appColour("skin"));
  auto bar = d.makeRect(g, x, y0 + 50, 0.4 * FULLWID, 6);
  bar->setFillTint(underline, underline, underline);
}

// A row bar with its label; tap runs with the row.
void row(engine::Display& d, const common::PanelGroup& g, int k, size_t i, const std::string& text,
         const engine::Color& fill, std::function<void(const engine::DisplayRef&)> tap) {
  auto bar = d.makeRect(g, colX(k), rowY(i), 0.4 * FULLWID, 80);
  bar->setFillTint(fill);
  label(d, g, text, colX(k), rowY(i), 48, appColour("label"));
  std::weak_ptr<engine::Shape> weak = bar;
  bar->addTapListener([weak, tap](const engine::TapEvent&) {
    auto b = weak.lock();
    // A bar that is gone or already removed must not change the choice any more, so the tap ends
    // here without running the row's action.
    if (!b || b->removed()) return true;
    QV.pressButton(b);
    tap(b);
    return true;
  });
}

// The two caption lines below a column; both move up when the lower one would stand too near
// the bottom edge.
engine::TextRef caption(engine::Display& d, const common::PanelGroup& g, int k,
                        const std::string& top, double y, double gap, const std::string& value) {
  // Both lines move by the same amount, which keeps the gap. With BOTEDGE at 1000, y at 900 and
  // gap at 80, the lower line would be at 980, 20 past the limit of 960, so the lines go to 880
  // and 960.
  const double over = std::max(0.0, y + gap - (common::BOTEDGE - 40));
  label(d, g, top, colX(k), y - over, 52, {0.7, 0.7, 0.7, 1});
  return label(d, g, value, colX(k), y + gap - over, 60, {1, 1, 1, 1});
}

} // namespace

bool priorities(const engine::TapEvent*) {
  engine::Display* dp = QV.display();
  if (!dp) return true;
  engine::Display& d = *dp;
  // Shared by the confirm icon and the rows, so what a row tap marks is what the confirm tap
  // reads.
  auto picker = std::make_shared<Picker>();
  picker->step = "priorities";
  auto g = frame(d, picker, "priorities");
  if (!g || !choicesShown()) return true;
  auto& choice = BB.countries[static_cast<size_t>(BB.currentPlayer)];
  const auto products = model::all<Product>();
  for (int k = 0; k < 2; ++k) {
    column(d, g, k, k == 0 ? "Priority 1" : "Priority 2", 0.1);
    for (size_t i = 0; i < products.size(); ++i) {
      const engine::Color fill = k == 0 ? engine::Color{1, 1, 1, i % 2 == 0 ? 0.3 : 0.2}
                                        : engine::Color{0, 0, 0, i % 2 == 0 ? 0.2 : 0.1};
      const Product p = products[i];
      row(d, g, k, i, std::string(Vocabulary::prodNames[p]), fill, [picker, k, p](auto&) {
        auto& c = BB.countries[static_cast<size_t>(BB.currentPlayer)];
        // 1 - k is the other column. A refused tap leaves the earlier priority, its caption and
        // its done flag as they were; an empty other priority refuses nothing.
        if (c.prio[static_cast<size_t>(1 - k)] == p) {
          QV.alert("Not valid", "You cannot have the same priority for both 1 and 2.");
          return;
        }
        c.prio[static_cast<size_t>(k)] = p;
        picker->chosen[static_cast<size_t>(k)]->setText(shown(model::keyName(p)));
        picker->done[static_cast<size_t>(k)] = true;
      });
    }
    // Shows the stored priority, or "none" when there is none yet, without marking the column as
    // done.
    const auto& cur = choice.prio[static_cast<size_t>(k)];
    picker->chosen[static_cast<size_t>(k)] =
        caption(d, g, k, k == 0 ? "Priority 1 Selected" : "Priority 2 Selected",
                rowY(products.size()) + 60, 80, cur ? shown(model::keyName(*cur)) : "none");
  }
  return true;
}

bool taxes(const engine::TapEvent*) {
  engine::Display* dp = QV.display();
  if (!dp) return true;
  engine::Display& d = *dp;
  auto picker = std::make_shared<Picker>();
  picker->step = "taxes";
  auto g = frame(d, picker, "taxes");
  if (!g || !choicesShown()) return true;
  auto& choice = BB.countries[static_cast<size_t>(BB.currentPlayer)];
  // Done before the captions are built, so that no old direction is shown beside a tax kind that
  // allows no change.
  if (choice.tax[0] == "noChange" || choice.tax[0] == "none") choice.tax[1] = "noChange";

  // Copied into each row's action for both columns; k is 0 for the tax kind and 1 for the
  // direction.
  auto pick = [picker](int k, std::string v) {
    auto& c = BB.countries[static_cast<size_t>(BB.currentPlayer)];
    c.tax[static_cast<size_t>(k)] = v;
    picker->chosen[static_cast<size_t>(k)]->setText(shown(v));
    QV.console("new value: " + v + ":" + shown(v));
    // No tax to change means no direction to choose, so this single tap settles both columns and
    // the picker can be confirmed straight away.
    if (k == 0 && v == "noChange") {
      picker->chosen[1]->setText("No change");
      c.tax[1] = "noChange";
      picker->done[1] = true;
    }
    picker->done[static_cast<size_t>(k)] = true;
  };
  // Measured from the longer left column and used for both, so the two captions stand level
  // although the right column has only three rows.
  const double captionY = rowY(TAXKINDS.size()) + 150;
  column(d, g, 0, "Tax to Change", 0.4);
  for (size_t i = 0; i < TAXKINDS.size(); ++i) {
    const std::string v(TAXKINDS[i]);
    row(d, g, 0, i, shown(v), {1, 1, 1, i % 2 == 0 ? 0.3 : 0.2}, [pick, v](auto&) { pick(0, v); });
  }
  picker->chosen[0] = caption(d, g, 0, "Change tax for", captionY, 100, shown(choice.tax[0]));
  column(d, g, 1, "Change in tax", 0.4);
  for (size_t i = 0; i < DIRECTIONS.size(); ++i) {
    const std::string v(DIRECTIONS[i]);
    row(d, g, 1, i, shown(v), {1, 1, 1, i % 2 == 0 ? 0.2 : 0.1}, [pick, v](auto&) { pick(1, v); });
  }
  picker->chosen[1] = caption(d, g, 1, "Change to tax", captionY, 100, shown(choice.tax[1]));
  return true;
}

} // namespace views
