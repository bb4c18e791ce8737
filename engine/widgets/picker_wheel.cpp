// Picker wheel columns: layout, dragging and settling.
#include "engine/widgets/picker_wheel.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Shows columns of text rows and turns drags, flings and taps into a chosen row for each column. A
// column's offset says which row, in fractions, lies at the middle; layout() derives positions,
// fading and colours from it, so whatever changes offset must call layout() next. onTouch() moves
// offset with the finger and on release passes a row to settle(), which eases offset there on the
// column's own animator and then calls whenChosen. target runs ahead of offset while settling, and
// chosenRows() reads target.
std::shared_ptr<PickerWheel> PickerWheel::create(Display& display, const GroupRef& parent,
                                                 PickerWheelOptions options) {
  auto w = std::make_shared<PickerWheel>(display, std::move(options));
  w->build();
  display.insert(parent, w);
  return w;
}

PickerWheel::PickerWheel(Display& display, PickerWheelOptions options)
    : Group(display.context()), display_(display), options_(std::move(options)) {}

void PickerWheel::build() {
  auto self = std::static_pointer_cast<Group>(shared_from_this());
  setPosition(options_.left, options_.top);
  setClip(Bounds{0, 0, options_.width, options_.height});
  auto bg = display_.makeRect(self, 0, 0, options_.width, options_.height);
  bg->setPivot(0, 0);
  if (options_.backgroundColor) {
    bg->setFillTint(*options_.backgroundColor);
  } else {
    bg->setFillTint(0, 0, 0, 0);
    // With no colour the rectangle is fully transparent but still takes touches, so a drag can
    // begin between the labels.
    bg->setTakesHiddenTouches(true);
  }
  double fixed = 0;
  int shares = 0;
  for (auto& c : options_.columns) {
    if (c.width > 0) {
      fixed += c.width;
    } else {
      ++shares;
    }
  }
  // Columns without a width split what is left: 800 wide with widths 200, 0 and 0 gives 300 to
  // each of the last two. Fixed widths beyond the total leave a share of 0, not a negative one.
  const double share = shares ? std::max(0.0, options_.width - fixed) / shares : 0;
  double x = 0;
  for (auto& def : options_.columns) {
    Col c;
    c.def = def;
    c.left = x;
    c.width = def.width > 0 ? def.width : share;
    x += c.width;
    const int n = static_cast<int>(def.labels.size());
    // Turns the row from 1 into an index from 0 and forces it into the column: with 3 labels,
    // startIndex 7 becomes 2. A column without labels keeps 0, which must not be used as an index.
    c.target = n ? std::clamp(def.startIndex, 1, n) - 1 : 0;
    c.offset = c.target;
    c.group = display_.makeGroup(self);
    const double pad = options_.labelPadding;
    for (int i = 0; i < n; ++i) {
      const double tx = def.align == Align::left    ? c.left + pad
                        : def.align == Align::right ? c.left + c.width - pad
                                                    : c.left + c.width / 2;
      auto t = display_.makeText(c.group, {.text = def.labels[static_cast<size_t>(i)],
                                           .x = tx,
                                           .y = i * options_.rowHeight,
                                           .font = options_.font,
                                           .fontSize = options_.fontSize,
                                           .align = def.align});
      // The pivot matches the alignment, so tx is the left edge, right edge or middle of the text.
      t->setPivotX(def.align == Align::left ? 0 : def.align == Align::right ? 1 : 0.5);
      c.labels.push_back(t);
    }
    c.anim = std::make_unique<FrameAnimator>(display_.runtime());
    cols_.push_back(std::move(c));
  }
  for (auto& c : cols_)
    layout(c);
  std::weak_ptr<PickerWheel> weak = std::static_pointer_cast<PickerWheel>(shared_from_this());
  addTouchListener([weak](const TouchEvent& e) {
    auto w = weak.lock();
    return w && w->onTouch(e);
  });
}

void PickerWheel::layout(Col& c) {
  const double rh = options_.rowHeight, mid = options_.height / 2;
  // Rows sit at i * rowHeight inside the group, so moving the group scrolls them all. With height
  // 300, rowHeight 66 and offset 2 the group goes to 150 - 132 = 18, and row 2, at 132 within it,
  // lands on the middle, 150.
  c.group->setY(mid - c.offset * rh);
  const long nearest = std::lround(c.offset);
  for (size_t i = 0; i < c.labels.size(); ++i) {
    const double centre = mid + (static_cast<double>(i) - c.offset) * rh;
    // Rows fade towards the edges, where the wheel cuts them off; rows wholly outside are
    // hidden, so a long column costs only what shows.
    const bool shows = centre + rh / 2 > 0 && centre - rh / 2 < options_.height;
    auto& t = c.labels[i];
    t->setShown(shows);
    if (!shows) continue;
    // Distance from the middle as a share of half the height, capped at 1, so alpha runs from 1
    // down to 0.4. One row off in a wheel of 300 with rows of 66 gives 66 / 150 = 0.44 and alpha
    // 0.736. The inner max keeps a tiny height from dividing by zero.
    const double dist = std::min(1.0, std::abs(centre - mid) / std::max(1.0, mid));
    t->setAlpha(1 - 0.6 * dist);
    t->setFillTint(static_cast<long>(i) == nearest ? options_.chosenFontColor : options_.fontColor);
  }
}

std::vector<PickerValue> PickerWheel::chosenRows() const {
  std::vector<PickerValue> out;
  for (auto& c : cols_) {
    if (c.def.labels.empty()) {
      out.push_back({"", 0});
    } else {
      out.push_back({c.def.labels[static_cast<size_t>(c.target)], c.target + 1});
    }
  }
  return out;
}

bool PickerWheel::settling() const {
  return std::any_of(cols_.begin(), cols_.end(), [](const Col& c) { return c.anim->running(); });
}

// An animated choice reports through whenChosen when it arrives; an immediate one does not call
// it. An empty wheel or column is left as it is.
void PickerWheel::chooseRow(int column, int row, bool animate) {
  if (cols_.empty()) return;
  const size_t ci = static_cast<size_t>(std::clamp(column, 1, static_cast<int>(cols_.size())) - 1);
  Col& c = cols_[ci];
  if (c.def.labels.empty()) return;
  const int r = std::clamp(row, 1, static_cast<int>(c.def.labels.size())) - 1;
  if (animate) {
    settle(ci, r);
    return;
  }
  // A settle still running would overwrite the new offset on its next frame.
  c.anim->stop();
  c.target = r;
  c.offset = r;
  layout(c);
}

void PickerWheel::settle(size_t ci, int row) {
  Col& c = cols_[ci];
  // Set at the start, so chosenRows() gives the destination during the whole movement.
  c.target = row;
  const double from = c.offset, to = row;
  c.anim->start([this, ci, from, to](int64_t t) {
    Col& col = cols_[ci];
    // Share of the time gone by, capped at 1 so a late frame lands exactly on the row: 125 of 250
    // ms gives 0.5.
    const double k = std::min<double>(1.0, static_cast<double>(t) / SETTLE_MS);
    col.offset = easing::slowDown(k, 1, from, to - from);
    layout(col);
    if (k < 1) return true;
    if (options_.whenChosen) {
      const int n = col.target;
      options_.whenChosen(static_cast<int>(ci) + 1,
                          {col.def.labels[static_cast<size_t>(n)], n + 1});
    }
    // Ends this run. If whenChosen started another settle on the column, the animator sees a
    // different timer id and leaves that one running.
    return false;
  });
}

bool PickerWheel::onTouch(const TouchEvent& e) {
  auto keep = std::static_pointer_cast<DisplayObject>(shared_from_this());
  const Point p = designToLocal(e.x, e.y);
  const double rh = options_.rowHeight;
  switch (e.phase) {
  case Phase::began: {
    if (p.x < 0 || p.y < 0 || p.x > options_.width || p.y > options_.height) return false;
    active_ = -1;
    // Both edges count and the loop runs on, so a touch on the line between two columns goes to
    // the right-hand one.
    for (size_t i = 0; i < cols_.size(); ++i)
      if (p.x >= cols_[i].left && p.x <= cols_[i].left + cols_[i].width)
        active_ = static_cast<int>(i);
    // A touch beside the columns or on an empty one is consumed but moves nothing, and later
    // phases stop at the active_ check.
    if (active_ < 0 || cols_[static_cast<size_t>(active_)].def.labels.empty()) {
      active_ = -1;
      return true;
    }
    Col& c = cols_[static_cast<size_t>(active_)];
    // Catches the column in mid-movement; the interrupted settle does not call whenChosen.
    c.anim->stop();
    display_.holdTouch(keep, e.id);
    dragging_ = false;
    startY_ = lastY_ = e.y;
    lastT_ = e.time;
    velocity_ = 0;
    startOffset_ = c.offset;
    return true;
  }
  case Phase::moved: {
    if (active_ < 0) return true;
    Col& c = cols_[static_cast<size_t>(active_)];
    if (!dragging_ && std::abs(e.y - startY_) <= Display::TAP_TOLERANCE) return true;
    dragging_ = true;
    const double scale = std::abs(worldTransform().d) > 0 ? worldTransform().d : 1;
    const double dt = static_cast<double>(e.time - lastT_);
    // Smoothed speed in local units per millisecond. From rest, 8 units in 16 ms give 0.6 * 0.5 =
    // 0.3, and the same again gives 0.3 + 0.12 = 0.42. Events with the same time are skipped, as
    // dt would be 0.
    if (dt > 0) velocity_ = 0.6 * ((e.y - lastY_) / scale / dt) + 0.4 * velocity_;
    lastY_ = e.y;
    lastT_ = e.time;
    const double last = static_cast<double>(c.def.labels.size()) - 1;
    // Measured from the start of the touch, so rounding does not add up. The finger going down 33
    // with rows of 66 takes offset from 3 to 2.5, bringing earlier rows to the middle.
    c.offset = std::clamp(startOffset_ - (e.y - startY_) / scale / rh, -0.5, last + 0.5);
    c.target =
        static_cast<int>(std::clamp<long>(std::lround(c.offset), 0, static_cast<long>(last)));
    layout(c);
    return true;
  }
  case Phase::ended:
  case Phase::cancelled: {
    if (active_ < 0) return true;
    const size_t ci = static_cast<size_t>(active_);
    active_ = -1;
    display_.holdTouch(nullptr, e.id);
    Col& c = cols_[ci];
    const double last = static_cast<double>(c.def.labels.size()) - 1;
    double aim = c.offset;
    if (e.phase == Phase::ended && !dragging_) {
      // Lifting 66 below the middle with rows of 66 aims one row further on.
      aim = c.offset + (p.y - options_.height / 2) / rh; // the tapped row
    } else if (e.phase == Phase::ended && e.time - lastT_ <= 100) {
      // Coasts if the last move is at most 100 ms old; a finger that rested longer settles on the
      // nearest row. A speed of -0.55 carries 66 units, one row of 66 onwards.
      aim = c.offset - velocity_ * COAST_MS / rh;
    }
    dragging_ = false;
    // last is at least 0 here, since a touch on an empty column never becomes active.
    settle(ci, static_cast<int>(std::clamp(std::round(aim), 0.0, last)));
    return true;
  }
  }
  return true;
}

} // namespace engine
