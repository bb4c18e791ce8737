// Display objects: properties, tree operations, bounds and listeners.
#include "engine/display/display_object.h"

#include "engine/display/media.h"
#include "engine/runtime/log.h"
#include <algorithm>

namespace engine {

// Implements the display tree: objects hold their properties and listeners, groups own their
// children through strong pointers, and each child points back weakly. Setters that alter the
// picture compare first and bump the shared context's revision only on a real change, which is how
// a redraw gets noticed. Positions, bounds and visibility are worked out on demand by walking the
// parent chain, so moving a group needs no update of its children. Reordering and reparenting both
// go through Group::insert, which detaches before it adds. discard is final: a removed object
// refuses new listeners and cannot be inserted again.
void DisplayContext::log(const std::string& line) const { log::logger("engine").warn(line); }

const char* kindName(Kind k) {
  switch (k) {
  case Kind::group:
    return "group";
  case Kind::rect:
    return "rect";
  case Kind::roundedRect:
    return "roundedRect";
  case Kind::circle:
    return "circle";
  case Kind::line:
    return "line";
  case Kind::text:
    return "text";
  case Kind::image:
    return "image";
  case Kind::sprite:
    return "sprite";
  }
  return "?";
}

const char* phaseName(Phase p) {
  switch (p) {
  case Phase::began:
    return "began";
  case Phase::moved:
    return "moved";
  case Phase::ended:
    return "ended";
  case Phase::cancelled:
    return "cancelled";
  }
  return "?";
}

Align alignFromName(const std::string& n) {
  if (n == "center" || n == "centre") return Align::center;
  if (n == "right") return Align::right;
  return Align::left;
}

const char* alignName(Align a) {
  return a == Align::center ? "center" : a == Align::right ? "right" : "left";
}

DisplayObject::DisplayObject(Kind kind, std::shared_ptr<DisplayContext> ctx)
    : kind_(kind), ctx_(std::move(ctx)) {}

DisplayObject::~DisplayObject() = default;

void DisplayObject::setShown(bool v) {
  if (visible_ != v) {
    visible_ = v;
    changed();
  }
}

void DisplayObject::setFillTint(const Color& c) {
  if (!(fill_ == c)) {
    fill_ = c;
    changed();
  }
}

void DisplayObject::setEdgeTint(const Color& c) {
  if (!(stroke_ == c)) {
    stroke_ = c;
    changed();
  }
}

// Reinserts the object into its own parent, so an unpinned one stops just beneath any pinned
// siblings. The local reference keeps it alive while insert takes it out of the list and puts it
// back.
void DisplayObject::bringToTop() {
  auto p = parent();
  if (!p) return;
  auto self = std::static_pointer_cast<DisplayObject>(shared_from_this());
  p->insert(self);
}

void DisplayObject::pinAbove(bool on) {
  // The flag must be set before the move, because insert holds unpinned objects below pinned ones.
  // Unpinning leaves the object where it is.
  pinned_ = on;
  if (on) bringToTop();
}

void DisplayObject::sendToBottom() {
  auto p = parent();
  if (!p) return;
  auto self = std::static_pointer_cast<DisplayObject>(shared_from_this());
  p->insert(0, self);
}

void DisplayObject::discard() {
  if (removed_) return;
  // Keep ourselves alive while the parent lets go of us.
  auto keep = shared_from_this();
  if (auto p = parent()) p->detach(this);
  parent_.reset();
  // Set before onRemove and after the parent has let go: from here insert refuses the object, and
  // a listener loop already running on it stops at its next step.
  removed_ = true;
  touch_.clear();
  tap_.clear();
  onRemove();
  changed();
}

// The position is the anchor point, so the box is shifted back by the anchor's share of the size:
// a width of 100 with anchor 0.5 spans -50 to 50, with anchor 0 it spans 0 to 100.
Bounds DisplayObject::localBox() const {
  const double w = width(), h = height();
  const double x0 = -anchorX_ * w, y0 = -anchorY_ * h;
  return {x0, y0, x0 + w, y0 + h};
}

// Each parent's matrix goes on the left, so a point passes through the object's own transform
// first and the root's last. A child at x 10 in a group at x 100 with scale 2 lands at 120.
// Anchors play no part here; localBox has them.
Affine DisplayObject::worldTransform() const {
  Affine m = Affine::local(x_, y_, rotation_, xScale_, yScale_);
  for (auto p = parent(); p; p = p->parent())
    m = Affine::local(p->x_, p->y_, p->rotation_, p->xScale_, p->yScale_) * m;
  return m;
}

Bounds DisplayObject::designBounds() const { return worldTransform().map(localBox()); }

// Only the clips of groups above are applied here; a group's own clip is already in its
// designBounds. The walk stops as soon as one clip leaves nothing.
std::optional<Bounds> DisplayObject::clippedBounds() const {
  std::optional<Bounds> b = designBounds();
  for (auto p = parent(); p && b; p = p->parent())
    if (p->clip_) b = b->intersect(p->worldTransform().map(*p->clip_));
  return b;
}

Point DisplayObject::designToLocal(double x, double y) const {
  Affine m = worldTransform();
  // A zero scale on the object or a parent flattens the transform, which then has no inverse; the
  // local origin stands in for the answer.
  if (m.det() == 0) return {0, 0};
  return m.inverse().apply({x, y});
}

const DisplayObject* DisplayObject::root() const {
  const DisplayObject* o = this;
  std::shared_ptr<Group> p;
  while ((p = o->parent()))
    o = p.get(); // the chain is kept alive by the tree itself
  return o;
}

// One hidden or fully transparent ancestor is enough to hide the object. Clips are not considered,
// and the walk ends at whichever object has no parent, so a detached tree that was not removed can
// still answer true.
bool DisplayObject::effectivelyVisible() const {
  if (removed_) return false;
  for (const DisplayObject* o = this;;) {
    if (!o->visible_ || o->alpha_ <= 0) return false;
    auto p = o->parent();
    if (!p) return true;
    o = p.get();
  }
}

double DisplayObject::effectiveAlpha() const {
  double a = alpha_;
  for (auto p = parent(); p; p = p->parent())
    a *= p->alpha_;
  return a;
}

std::string DisplayObject::text(const std::string& key, const std::string& def) const {
  auto it = fields.find(key);
  return it != fields.end() && it->is_string() ? it->get<std::string>() : def;
}

// Integers and fractions both count as numbers, but a number stored as a string gives the default.
double DisplayObject::number(const std::string& key, double def) const {
  auto it = fields.find(key);
  return it != fields.end() && it->is_number() ? it->get<double>() : def;
}

bool DisplayObject::flag(const std::string& key, bool def) const {
  auto it = fields.find(key);
  return it != fields.end() && it->is_boolean() ? it->get<bool>() : def;
}

// Returns 0 when refused, which is no valid handle since ids start at 1. Touch and tap listeners
// draw from the same counter, so removeListener can search both lists by id alone.
ListenerHandle DisplayObject::addTouchListener(TouchListener fn) {
  if (removed_ || !fn) return 0;
  touch_.push_back({nextListener_, std::make_shared<TouchListener>(std::move(fn))});
  return nextListener_++;
}

ListenerHandle DisplayObject::addTapListener(TapListener fn) {
  if (removed_ || !fn) return 0;
  tap_.push_back({nextListener_, std::make_shared<TapListener>(std::move(fn))});
  return nextListener_++;
}

bool DisplayObject::removeListener(ListenerHandle id) {
  auto n = touch_.size() + tap_.size();
  std::erase_if(touch_, [&](const auto& s) { return s.id == id; });
  std::erase_if(tap_, [&](const auto& s) { return s.id == id; });
  return touch_.size() + tap_.size() != n;
}

namespace {
// Copies the list first: a listener may add or remove listeners, or remove the object.
template <class Slots, class Ev>
bool callUntilHandled(const Slots& slots, const Ev& e, ErrorHook& errors, const char* where,
                      const DisplayObject& self) {
  // The slots share ownership of their functions, so a listener that removes itself stays alive
  // until it returns. One removed during the round is still called from the copy, and one added
  // waits for the next event.
  auto copy = slots;
  for (auto& s : copy) {
    if (self.removed()) break;
    bool handled = false;
    errors.guard(where, [&] { handled = (*s.fn)(e); });
    if (handled) return true;
  }
  return false;
}
} // namespace

bool DisplayObject::dispatchTouch(const TouchEvent& e, ErrorHook& errors) {
  return callUntilHandled(touch_, e, errors, "touch", *this);
}

bool DisplayObject::dispatchTap(const TapEvent& e, ErrorHook& errors) {
  return callUntilHandled(tap_, e, errors, "tap", *this);
}

double DisplayObject::animGet(Prop p) const {
  switch (p) {
  case Prop::x:
    return x_;
  case Prop::y:
    return y_;
  case Prop::alpha:
    return alpha_;
  case Prop::rotation:
    return rotation_;
  case Prop::scaleX:
    return xScale_;
  case Prop::scaleY:
    return yScale_;
  case Prop::width:
    return width();
  case Prop::height:
    return height();
  }
  return 0;
}

// Goes through the public setters so that clamping and change tracking apply to transitions too.
// Width and height do nothing on kinds that don't override those setters, such as groups, lines
// and texts.
void DisplayObject::animSet(Prop p, double v) {
  switch (p) {
  case Prop::x:
    setX(v);
    break;
  case Prop::y:
    setY(v);
    break;
  case Prop::alpha:
    setAlpha(v);
    break;
  case Prop::rotation:
    setRotation(v);
    break;
  case Prop::scaleX:
    setScaleX(v);
    break;
  case Prop::scaleY:
    setScaleY(v);
    break;
  case Prop::width:
    setWidth(v);
    break;
  case Prop::height:
    setHeight(v);
    break;
  }
}

// --- Group

bool Group::insert(const DisplayRef& obj) { return insert(children_.size() + 1, obj); }

bool Group::insert(size_t index, const DisplayRef& obj) {
  if (!obj || obj->removed_ || removed()) return false;
  // Walks from this group up to the root. Meeting the object on the way means it is this group or
  // one of its ancestors, and inserting it would close a loop that the parent walks could never
  // leave.
  for (const DisplayObject* g = this; g;) { // no cycles
    if (g == obj.get()) return false;
    auto p = g->parent();
    g = p.get();
  }
  if (auto old = obj->parent()) old->detach(obj.get());
  // Clamped only after the detach, since a move within the same group shortens the list. With
  // three children, bringing one to the top asks for index 4, finds two left and lands at 2.
  index = std::min(index, children_.size());
  if (!obj->pinned_) {
    // The first pinned child is the upper limit for an unpinned one: adding c on top of [a, b, P]
    // lowers index 3 to 2 and gives [a, b, c, P]. With nothing pinned the limit is the end of the
    // list.
    auto pinned = std::find_if(children_.begin(), children_.end(),
                               [](const DisplayRef& c) { return c->pinned_; });
    index = std::min(index, static_cast<size_t>(pinned - children_.begin()));
  }
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), obj);
  obj->parent_ = std::static_pointer_cast<Group>(shared_from_this());
  changed();
  return true;
}

std::optional<size_t> Group::indexOf(const DisplayObject* obj) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == obj) return i;
  return std::nullopt;
}

void Group::detach(DisplayObject* obj) {
  auto i = indexOf(obj);
  if (!i) return;
  // The link is cut before the erase, which may drop the last reference and destroy the child.
  children_[*i]->parent_.reset();
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(*i));
  changed();
}

void Group::onRemove() {
  // The children go with the group; callers holding them see them removed.
  auto kids = std::move(children_);
  children_.clear();
  // With the list moved out and the parent link cut first, each child's discard finds no parent
  // and does not call back into detach. Nested groups empty themselves the same way.
  for (auto& c : kids) {
    c->parent_.reset();
    c->discard();
  }
}

void Group::setClip(std::optional<Bounds> localRect) {
  if (clip_ == localRect) return;
  clip_ = localRect;
  changed();
}

namespace {
// Children wholly outside the clip shrink the group to a point on the clip's edge.
Bounds cutTo(const Bounds& b, const Bounds& clip) {
  // Without an overlap each coordinate is clamped to the clip: a box from x 120 to 150 against a
  // clip from 0 to 100 becomes the point x 100, with zero width.
  if (auto in = b.intersect(clip)) return *in;
  auto near = [](double v, double lo, double hi) { return std::clamp(v, lo, hi); };
  const double x = near(b.xMin, clip.xMin, clip.xMax), y = near(b.yMin, clip.yMin, clip.yMax);
  return {x, y, x, y};
}
} // namespace

// The children's boxes in this group's own units, before its position, scale and rotation. Hidden
// children count as well.
Bounds Group::childBounds() const {
  bool any = false;
  Bounds b;
  for (auto& c : children_) {
    Bounds cb =
        Affine::local(c->x(), c->y(), c->rotation(), c->scaleX(), c->scaleY()).map(c->localBox());
    b = any ? b.unite(cb) : cb;
    any = true;
  }
  return any && clip_ ? cutTo(b, *clip_) : b;
}

// Unites the children's content bounds instead of mapping the group's own box, since boxing an
// already boxed rotated child would enlarge the result. An empty group gives a zero-size box at
// its position.
Bounds Group::designBounds() const {
  if (children_.empty()) {
    Point p = worldTransform().apply({0, 0});
    return {p.x, p.y, p.x, p.y};
  }
  bool any = false;
  Bounds b;
  for (auto& c : children_) {
    Bounds cb = c->designBounds();
    b = any ? b.unite(cb) : cb;
    any = true;
  }
  return clip_ ? cutTo(b, worldTransform().map(*clip_)) : b;
}

// --- Shape

Shape::Shape(Kind kind, std::shared_ptr<DisplayContext> ctx, double w, double h, double radius)
    : DisplayObject(kind, std::move(ctx)), w_(std::max(0.0, w)), h_(std::max(0.0, h)),
      radius_(std::max(0.0, radius)) {}

// --- Line

Line::Line(std::shared_ptr<DisplayContext> ctx, const std::vector<Point>& points)
    : DisplayObject(Kind::line, std::move(ctx)) {
  // Objects start with a stroke width of 0, which would leave a line without thickness.
  setEdgeThickness(1);
  if (points.empty()) return;
  setPosition(points[0].x, points[0].y);
  for (auto& p : points)
    points_.push_back({p.x - points[0].x, p.y - points[0].y});
}

// Stored relative to the line's current position: with the line at (100, 50), appending (130, 70)
// keeps (30, 20). The first point of an empty line becomes the position itself.
void Line::append(double x, double y) {
  if (points_.empty()) {
    setPosition(x, y);
    points_.push_back({0, 0});
  } else {
    points_.push_back({x - this->x(), y - this->y()});
  }
  changed();
}

void Line::setClosed(bool c) {
  if (closed_ != c) {
    closed_ = c;
    changed();
  }
}

Bounds Line::localBox() const {
  if (points_.empty()) return {};
  Bounds b{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
  for (auto& p : points_)
    b = b.unite({p.x, p.y, p.x, p.y});
  return b;
}

// --- Text

Text::Text(std::shared_ptr<DisplayContext> ctx, std::string text, TextStyle style)
    : DisplayObject(Kind::text, std::move(ctx)), text_(std::move(text)), style_(std::move(style)) {}

void Text::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  measured_.reset();
  changed();
}

void Text::setFont(const std::string& name) {
  if (name == style_.font) return;
  style_.font = name;
  measured_.reset();
  changed();
}

void Text::setFontSize(double size) {
  if (size == style_.fontSize || size <= 0) return;
  style_.fontSize = size;
  measured_.reset();
  changed();
}

void Text::setAlign(Align a) {
  if (a == style_.align) return;
  // The measured size is kept, unlike in the other style setters, because alignment is not treated
  // as changing it.
  style_.align = a;
  changed();
}

void Text::setWrap(double wrapWidth, double boxHeight) {
  wrapWidth = std::max(0.0, wrapWidth), boxHeight = std::max(0.0, boxHeight);
  if (wrapWidth == style_.wrapWidth && boxHeight == style_.boxHeight) return;
  style_.wrapWidth = wrapWidth;
  style_.boxHeight = boxHeight;
  measured_.reset();
  changed();
}

// Measured on first use, by the attached media or else by the estimate, then kept until the text,
// font, size or wrap changes.
Point Text::textSize() const {
  if (!measured_) {
    auto* ctx = context();
    measured_ = ctx && ctx->media ? ctx->media->measureText(style_, text_)
                                  : estimateTextSize(style_, text_);
  }
  return *measured_;
}

double Text::width() const { return style_.wrapWidth > 0 ? style_.wrapWidth : textSize().x; }
double Text::height() const { return style_.boxHeight > 0 ? style_.boxHeight : textSize().y; }

// Counts UTF-8 characters by skipping continuation bytes, so an accented letter of two bytes
// counts once. "ab\ncde" at size 20 has a longest line of 3 and two lines, giving 33 by 48.
// Wrapping is ignored, and empty text is still one line high.
Point estimateTextSize(const TextStyle& style, const std::string& text) {
  size_t lines = 1, longest = 0, cur = 0;
  for (unsigned char ch : text) {
    if (ch == '\n') {
      ++lines;
      cur = 0;
    } else if ((ch & 0xC0) != 0x80) {
      longest = std::max(longest, ++cur);
    }
  }
  return {0.55 * style.fontSize * static_cast<double>(longest),
          1.2 * style.fontSize * static_cast<double>(lines)};
}

// --- Image

Image::Image(std::shared_ptr<DisplayContext> ctx, std::string file, std::string path, double w,
             double h, bool missing)
    : DisplayObject(Kind::image, std::move(ctx)), file_(std::move(file)), path_(std::move(path)),
      w_(w), h_(h), missing_(missing) {}

// The sheet must not be null. Its file and path are read before the pointer is moved away, because
// members initialise in declaration order and sheet_ is declared after them.
Image::Image(std::shared_ptr<DisplayContext> ctx, ImageSheetRef sheet, int frame, double w,
             double h, bool missing)
    : DisplayObject(Kind::sprite, std::move(ctx)), file_(sheet->file), path_(sheet->path), w_(w),
      h_(h), missing_(missing), sheet_(std::move(sheet)) {
  // Goes through the range check, so a bad number leaves the default frame 1.
  setFrame(frame);
}

void Image::setFrame(int frame) {
  if (!sheet_ || frame < 1 || frame > static_cast<int>(sheet_->frames.size()) || frame == frame_)
    return;
  frame_ = frame;
  changed();
}

} // namespace engine
