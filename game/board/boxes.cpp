// Detailed spend: twenty 5 % boxes dragged onto the priority cards.
#include <algorithm>
#include <cmath>

#include "common/core/metrics.h"
#include "common/ui/qv.h"
#include "engine/runtime/runtime.h"
#include "game/board/home_scene.h"
#include "game/model/choices.h"
#include "game/model/lookups.h"

using model::BB;

using namespace common::layout;

namespace board {

namespace {

// Lets a player split the budget by dragging boxes worth 5 % each onto priority cards.
// setPriorityBoxes() lays the boxes out at the places given by boxHome(), or back on the cards if
// this player has a stored distribution. Dragging changes nothing but positions; no share is
// stored meanwhile. confirmBoxes() works out the shares from where the boxes lie, hands them to
// the model, and on success clears the boxes and cards and moves on to taxes.
constexpr double S = 100;   // spacing of the home positions
constexpr double SIDE = 80; // a box's side
constexpr double SHARE = 0.05;

// Places for the boxes of one card, relative to its position and filled in this order: three rows
// upwards, three rows downwards, then two at the right that overlap their neighbours. The
// restoring loop must not index past these 20.
constexpr engine::Point OFFSETS[20] = {
    {-100, -30}, {0, -30},    {100, -30}, {-100, -120}, {0, -120},  {100, -120}, {-100, -210},
    {0, -210},   {100, -210}, {-100, 60}, {0, 60},      {100, 60},  {-100, 150}, {0, 150},
    {100, 150},  {-100, 240}, {0, 240},   {100, 240},   {150, -75}, {150, 195}};

// The priority cards on offer, in deck order.
std::vector<engine::DisplayRef> offeredCards(const engine::GroupRef& set) {
  std::vector<engine::DisplayRef> out;
  if (!set) return out;
  for (const auto& c : set->children())
    if (c->text("kind") == "priority") out.push_back(c);
  return out;
}

} // namespace

// Expects box 1 to 20: 1 to 10 form the left block and 11 to 20 its mirror image on the right,
// counted inwards from the edge. On a wide screen box 12 has b = 1, so row 0, column 2, at x1 -
// 200.
engine::Point Home::boxHome(int box) const {
  double x0 = LEFTEDGE + 100, x1 = RIGHTEDGE - 100;
  const double y0 = common::TOPEDGE + 180;
  const bool narrow = ASPRAT < 0.6;
  if (ASPRAT > 0.6) x0 = LEFTEDGE - 10, x1 = RIGHTEDGE + 10;
  const bool right = box > 10;
  const int b = (right ? box - 10 : box) - 1; // 0..9 within its block
  int r, c;
  if (narrow) {
    // Three columns on a narrow screen, with the tenth box alone in the middle of a fourth row.
    r = b < 9 ? b / 3 : 3;
    c = b < 9 ? b % 3 + 1 : 2;
  } else {
    r = b / 2;
    c = b % 2 + 1;
  }
  return right ? engine::Point{x1 - c * S, y0 + r * S} : engine::Point{x0 + c * S, y0 + r * S};
}

void Home::setPriorityBoxes() {
  engine::Display& d = display();
  QV.remove(boxGroup);
  priorityBoxes.clear();
  boxGroup = d.makeGroup(root);
  const int player = BB.currentPlayer;
  const bool giver =
      model::isCountry(player) && BB.foreignAid[static_cast<size_t>(player)] != model::NOCOUNTRY;
  auto label = [&](const std::string& s, double x, double y) {
    engine::TextOptions o;
    o.text = s;
    o.x = x;
    o.y = y;
    o.font = common::labelFontR;
    o.fontSize = 38;
    o.align = engine::Align::center;
    return d.makeText(boxGroup, o);
  };
  // Centres the label over its block: box 2 is the middle of three columns when narrow, but the
  // inner of two otherwise, half a spacing off centre.
  const double shift = ASPRAT < 0.6 ? 0 : S / 2;
  label("5% boxes", boxHome(2).x - shift, boxHome(2).y - 65);
  label("5% boxes", boxHome(12).x + shift, boxHome(12).y - 65);
  const model::RGB gold = *model::lookup(model::Blackboard::appColors, "gold");
  // Foreign aid takes 5 % of the budget, so a giver has 19 boxes, 95 %, to place.
  const int count = giver ? 19 : 20;
  for (int i = 1; i <= count; ++i) {
    const engine::Point at = boxHome(i);
    auto box = d.makeRect(boxGroup, at.x, at.y, SIDE, SIDE);
    box->setFillTint(gold[0], gold[1], gold[2]);
    box->fields["box"] = i;
    // Lives as long as the listener and carries the box's position from "began" to the later
    // events of the drag.
    auto start = std::make_shared<engine::Point>();
    std::weak_ptr<engine::Shape> weak = box;
    box->addTouchListener([this, weak, start](const engine::TouchEvent& e) {
      auto b = weak.lock();
      if (!b) return true;
      if (e.phase == engine::Phase::began) {
        display().holdTouch(b, e.id);
        *start = {b->x(), b->y()};
        return true;
      }
      // Adds the finger's whole travel to the starting place, so a box gripped off centre does not
      // jump. From x = 200, pressed at 210 and now at 260, it stands at 250.
      double x = start->x + (e.x - e.downX), y = start->y + (e.y - e.downY);
      if (e.phase == engine::Phase::ended || e.phase == engine::Phase::cancelled) {
        // A box left off the screen could never reach a card again.
        x = std::clamp(x, LEFTEDGE + SIDE / 2, RIGHTEDGE - SIDE / 2);
        y = std::clamp(y, common::TOPEDGE + SIDE / 2, common::BOTEDGE - SIDE / 2);
        display().holdTouch(nullptr, e.id);
      }
      b->setPosition(x, y);
      return true;
    });
    priorityBoxes.push_back(box);
  }
  label("drag boxes onto cards to set spend priority", common::halfW, common::BOTEDGE - 50);

  // The last confirmed distribution, back on its cards.
  if (model::isCountry(player) && BB.prioritySelections[static_cast<size_t>(player)]) {
    const auto& shares = *BB.prioritySelections[static_cast<size_t>(player)];
    const auto cards = offeredCards(cardSet);
    // Runs on across the products, so no box is used twice; boxes left over stay at home.
    size_t next = 0;
    for (model::Product p : model::all<model::Product>()) {
      if (shares[p] <= 0) continue;
      engine::DisplayRef card;
      for (const auto& c : cards)
        if (priorityOf(c->text("value")) == p) {
          card = c;
          break;
        }
      if (!card) continue;
      // Rounded because the division can land just under a whole number, and truncation would then
      // turn 3 boxes into 2.
      const int n = static_cast<int>(std::lround(shares[p] / SHARE));
      // The box count is checked as well, since stored shares may need 20 boxes while a giver now
      // has 19.
      for (int slot = 0; slot < n && slot < 20 && next < priorityBoxes.size(); ++slot, ++next)
        priorityBoxes[next]->setPosition(card->x() + OFFSETS[slot].x, card->y() + OFFSETS[slot].y);
    }
  }

  auto ok = d.makeImage(boxGroup, "common/pics/correctCircle.png", engine::Dir::resource, 0.8 * B,
                        0.8 * B);
  ok->setPosition(common::CORNERS[1][0] - 0.4 * B, common::CORNERS[1][1] + 0.4 * B);
  ok->addTapListener([this](const engine::TapEvent&) {
    confirmBoxes();
    return true;
  });
  boxGroup->bringToTop();
  restartIcon->bringToTop();
}

void Home::confirmBoxes() {
  QV.pressButton(nullptr);
  const int player = BB.currentPlayer;
  model::ByKey<model::Product, double> shares{};
  bool finished = BB.step == model::Step::priorities && model::isCountry(player);
  if (finished) {
    const auto cards = offeredCards(cardSet);
    for (const auto& box : priorityBoxes) {
      // A box belongs to the card under its centre, however much of it overlaps another. A centre
      // exactly on a card's edge counts as off the card, and where cards overlap the first in the
      // set wins.
      const engine::Point c = box->designBounds().centre();
      std::optional<model::Product> under;
      for (const auto& card : cards) {
        const engine::Bounds b = card->designBounds();
        if (c.x > b.xMin && c.x < b.xMax && c.y > b.yMin && c.y < b.yMax) {
          under = priorityOf(card->text("value"));
          break;
        }
      }
      if (!under) {
        finished = false;
        break;
      }
      shares[*under] += SHARE;
    }
  }
  // Only a whole distribution is kept: the model would spend an unfinished one as the budget.
  if (finished && model::choices::setPrioritySelections(player, shares)) {
    QV.remove(boxGroup);
    boxGroup = nullptr;
    priorityBoxes.clear();
    QV.remove(cardSet);
    cardSet = nullptr;
    cover->setShown(false);
    BB.step = model::Step::taxes;
    selectCard();
    return;
  }
  later(20, [] { QV.alert("Not finished", "All 5% blocks must be on a card."); });
}

} // namespace board
