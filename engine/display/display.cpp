// The display: factories, screen size, input dispatch and hit testing.
#include "engine/display/display.h"

#include <algorithm>
#include <cmath>

#include "engine/display/media.h"

namespace engine {

// Builds a tree of display objects under one stage and carries input to them. The factories give
// each new object the shared context and insert it under a parent. Touches, taps and wheel steps
// arrive in content coordinates and go through one front-to-back hit test, which also decides who
// is asked first; a touch that some object holds skips that test. A running scene change blocks
// input, except for touches already held. Listener calls made here get the runtime's error
// handler, and the last part walks the same tree to list visible texts and images or dump it as
// JSON.
Display::Display(Runtime& rt, int pixelWidth, int pixelHeight)
    : rt_(rt), ctx_(std::make_shared<DisplayContext>()) {
  stage_ = std::make_shared<Group>(ctx_);
  content_ = ContentArea::letterbox(pixelWidth, pixelHeight);
  scenes_ = std::make_unique<Scenes>(*this);
}

Display::~Display() {
  // The scenes were built on this display, so they go while the stage and context still exist. The
  // context is shared with objects that may outlive the display, hence its media pointer is
  // cleared.
  scenes_.reset();
  ctx_->media = nullptr;
  // Objects callers still hold stay valid but leave the tree.
  stage_->discard();
}

// A null parent means the stage, so anything made without a group still ends up in the tree.
DisplayRef Display::place(const GroupRef& parent, DisplayRef obj) {
  (parent ? parent : stage_)->insert(obj);
  return obj;
}

void Display::insert(const GroupRef& parent, const DisplayRef& obj) { place(parent, obj); }

GroupRef Display::makeGroup(const GroupRef& parent) {
  auto g = std::make_shared<Group>(ctx_);
  place(parent, g);
  return g;
}

ShapeRef Display::makeRect(const GroupRef& parent, double x, double y, double w, double h) {
  auto s = std::make_shared<Shape>(Kind::rect, ctx_, w, h, 0);
  s->setPosition(x, y);
  place(parent, s);
  return s;
}

ShapeRef Display::makeRoundRect(const GroupRef& parent, double x, double y, double w, double h,
                                double radius) {
  auto s = std::make_shared<Shape>(Kind::roundedRect, ctx_, w, h, radius);
  s->setPosition(x, y);
  place(parent, s);
  return s;
}

ShapeRef Display::makeCircle(const GroupRef& parent, double x, double y, double radius) {
  // The box is the full diameter on each side, so a radius of 10 gives 20 by 20.
  auto s = std::make_shared<Shape>(Kind::circle, ctx_, 2 * radius, 2 * radius, radius);
  s->setPosition(x, y);
  place(parent, s);
  return s;
}

LineRef Display::makeLine(const GroupRef& parent, const std::vector<Point>& points) {
  auto l = std::make_shared<Line>(ctx_, points);
  place(parent, l);
  return l;
}

TextRef Display::makeText(const GroupRef& parent, const TextOptions& o) {
  // A font size of zero or less falls back to 24, and a negative width or height becomes 0.
  TextStyle st{o.font, o.fontSize > 0 ? o.fontSize : 24, std::max(0.0, o.width),
               std::max(0.0, o.height), o.align};
  auto t = std::make_shared<Text>(ctx_, o.text, st);
  t->setPosition(o.x, o.y);
  place(parent, t);
  return t;
}

ImageRef Display::makeImage(const GroupRef& parent, const std::string& file, Dir dir,
                            std::optional<double> w, std::optional<double> h) {
  const std::string path = rt_.folders().path(file, dir).string();
  std::optional<Point> size = ctx_->media ? ctx_->media->imageSize(path) : std::nullopt;
  const bool missing = !size;
  if (missing) console("image not found: " + file);
  // The given size counts only when both width and height are there; one alone is ignored.
  // Otherwise the picture's own size is used, or 100 by 100 when it is missing, which includes
  // having no media source.
  const double dw = w && h ? *w : size ? size->x : 100;
  const double dh = w && h ? *h : size ? size->y : 100;
  auto img = std::make_shared<Image>(ctx_, file, path, dw, dh, missing);
  place(parent, img);
  return img;
}

ImageSheetRef Display::makeSheet(const std::string& file, Dir dir, const SheetOptions& o) {
  auto sheet = std::make_shared<ImageSheet>();
  sheet->file = file;
  sheet->path = rt_.folders().path(file, dir).string();
  std::optional<Point> size = ctx_->media ? ctx_->media->imageSize(sheet->path) : std::nullopt;
  const int fw = std::max(1, o.frameWidth), fh = std::max(1, o.frameHeight);
  // Frames are numbered row by row. A picture 256 wide with frames of 64 by 64 has 4 columns, so
  // frame 5 sits at 64, 64. With an unknown size there is one column, and at least one frame is
  // always made.
  const int cols = size ? std::max(1, static_cast<int>(size->x) / fw) : 1;
  for (int i = 0; i < std::max(1, o.frameCount); ++i)
    sheet->frames.push_back({(i % cols) * fw, (i / cols) * fh, fw, fh});
  return sheet;
}

ImageRef Display::makeSheetImage(const GroupRef& parent, const ImageSheetRef& sheet, int frame,
                                 std::optional<double> w, std::optional<double> h) {
  if (!sheet || sheet->frames.empty()) return nullptr;
  const bool missing = !(ctx_->media && ctx_->media->imageSize(sheet->path));
  if (missing) console("image not found: " + sheet->file);
  // The default size comes from the first frame, whichever frame is asked for; makeSheet cuts them
  // all to the same size.
  const auto& f = sheet->frames.front();
  auto img =
      std::make_shared<Image>(ctx_, sheet, frame, w && h ? *w : f.w, w && h ? *h : f.h, missing);
  place(parent, img);
  return img;
}

void Display::setScreenSize(int pixelWidth, int pixelHeight, Insets safe) {
  content_ = ContentArea::letterbox(pixelWidth, pixelHeight, safe);
  invalidate();
  // Listeners run from a copy, because one of them may add or remove a listener and so change the
  // map during the loop. The content area is already the new one by then.
  auto copy = resize_;
  for (auto& entry : copy) {
    auto& fn = entry.second;
    rt_.errors().guard("resize", [&] { fn(content_); });
  }
}

uint64_t Display::onResize(std::function<void(const ContentArea&)> fn) {
  // The id returned is the map key that removeResizeListener needs. Registering does not call the
  // listener; it first runs at the next setScreenSize.
  resize_[nextResize_] = std::move(fn);
  return nextResize_++;
}

void Display::removeResizeListener(uint64_t id) { resize_.erase(id); }

void Display::setMedia(MediaSource* media) {
  ctx_->media = media;
  invalidate();
}

// --- hit testing

namespace {
void collectHits(const DisplayRef& obj, const Affine& parentM, double parentAlpha, Point p,
                 std::vector<DisplayRef>& out, bool& hitAny) {
  // Reports whether this object or anything below it was hit. Objects are added front to back,
  // with children ahead of their group.
  hitAny = false;
  if (!obj->isShown()) return;
  // Alpha multiplies down the tree, but a group at zero is still searched, since an object below
  // it may take touches while hidden.
  const double alpha = parentAlpha * obj->alpha();
  const Affine m =
      parentM * Affine::local(obj->x(), obj->y(), obj->rotation(), obj->scaleX(), obj->scaleY());
  if (obj->kind() == Kind::group) {
    auto& g = static_cast<const Group&>(*obj);
    if (const auto& clip = g.clip()) {
      // A transform with determinant 0, such as a scale of 0, has no inverse, so the point cannot
      // be brought into local coordinates and nothing is hit.
      if (m.det() == 0) return;
      const Point local = m.inverse().apply(p);
      if (!clip->contains(local.x, local.y)) return;
    }
    auto& kids = g.children();
    // Later children lie in front, so the walk runs backwards.
    for (size_t i = kids.size(); i-- > 0;) {
      bool hit = false;
      collectHits(kids[i], m, alpha, p, out, hit);
      hitAny = hitAny || hit;
    }
    // A group has no area of its own here: it is hit only through a child, and it follows that
    // child in the list.
    if (hitAny) out.push_back(obj);
    return;
  }
  if (alpha <= 0 && !obj->takesHiddenTouches()) return;
  if (m.det() == 0) return;
  Point local = m.inverse().apply(p);
  if (obj->localBox().contains(local.x, local.y)) {
    out.push_back(obj);
    hitAny = true;
  }
}
} // namespace

// The result is never empty and the stage is its last entry, either through a hit child or by the
// fallback below.
std::vector<DisplayRef> Display::hitTest(double x, double y) const {
  std::vector<DisplayRef> out;
  bool any = false;
  collectHits(stage_, Affine{}, 1, {x, y}, out, any);
  // The stage takes what nothing else took, wherever it lands.
  if (!any) out.push_back(stage_);
  return out;
}

// --- input

bool Display::inputBlocked() const { return scenes_->changing(); }

void Display::touch(Phase phase, double x, double y, int64_t id) {
  if (phase == Phase::began) {
    touches_[id] = {x, y, true};
  } else if (!touches_.count(id)) {
    return; // a touch that began while input was blocked, or never began
  }
  // A copy, because the listeners called below can change the map, and the tap at the end still
  // needs these values after the entry is erased.
  Touch t = touches_[id];
  // Distance is measured from where the finger went down, and the loss is stored: a finger that
  // strays too far and comes back can no longer tap.
  if (std::hypot(x - t.downX, y - t.downY) > TAP_TOLERANCE) touches_[id].tapOk = t.tapOk = false;
  const bool ends = phase == Phase::ended || phase == Phase::cancelled;
  // The tap belongs to what lay under the finger as it lifted: whatever the release's own
  // handlers put there (the next screen's cards under a Done button) never gets it.
  std::vector<DisplayRef> under;
  if (phase == Phase::ended && t.tapOk) under = hitTest(x, y);
  // The holder keeps getting events while a scene change blocks everyone else, so a drag under way
  // still sees its end.
  if (!inputBlocked() || touchHolder(id)) dispatchTouch(phase, x, y, id, t);
  if (ends) {
    // The entries go after the end event, which the holder must still receive, and before the tap,
    // whose listeners may start a new touch with the same id. Blocking is checked again because a
    // release listener may have started a scene change.
    touches_.erase(id);
    focus_.erase(id);
    if (phase == Phase::ended && t.tapOk && !inputBlocked()) dispatchTap(x, y, under);
  }
}

void Display::dispatchTouch(Phase phase, double x, double y, int64_t id, const Touch& t) {
  TouchEvent e{phase, x, y, t.downX, t.downY, id, rt_.now(), nullptr};
  // The holder gets the event alone, wherever the finger is now; without one, objects are asked
  // front to back until one returns true.
  if (auto f = touchHolder(id)) {
    e.target = f;
    f->dispatchTouch(e, rt_.errors());
    return;
  }
  for (auto& obj : hitTest(x, y)) {
    // A listener called earlier in this loop may have removed this object from the tree; the list
    // still keeps it alive.
    if (obj->removed() || !obj->hasTouchListeners()) continue;
    e.target = obj;
    if (obj->dispatchTouch(e, rt_.errors())) break;
    if (touchHolder(id)) break; // a listener took the focus without claiming the event
  }
}

void Display::dispatchTap(double x, double y, const std::vector<DisplayRef>& under) {
  const int64_t now = rt_.now();
  // Each tap is compared with the one before it, not with the first of the series, so three quick
  // taps on one spot count 1, 2, 3. The count moves on even when no object listens.
  if (now - lastTapTime_ <= MULTI_TAP_MS &&
      std::hypot(x - lastTap_.x, y - lastTap_.y) <= TAP_TOLERANCE)
    ++tapCount_;
  else
    tapCount_ = 1;
  lastTapTime_ = now;
  lastTap_ = {x, y};
  TapEvent e{x, y, tapCount_, now, nullptr};
  // Still under the point, and already there when the touch ended.
  for (auto& obj : hitTest(x, y)) {
    if (obj->removed() || !obj->hasTapListeners()) continue;
    if (std::find(under.begin(), under.end(), obj) == under.end()) continue;
    e.target = obj;
    if (obj->dispatchTap(e, rt_.errors())) break;
  }
}

// Takes the same path as a finger, so touch listeners run first and blocking applies. It uses
// touch id 0 and replaces any record under that id.
void Display::tapAt(double x, double y) {
  touch(Phase::began, x, y, 0);
  touch(Phase::ended, x, y, 0);
}

bool Display::key(const std::string& keyName, const std::string& phase) {
  if (phase == "down") {
    if (auto field = textFocus()) {
      // Enter and backspace count as taken before the field handles them; for other keys the
      // field's answer decides.
      bool taken = keyName == "enter" || keyName == "backspace";
      rt_.errors().guard("key", [&] {
        if (keyName == "enter")
          field->submit();
        else if (keyName == "backspace")
          field->backspace();
        else
          taken = field->key(keyName);
      });
      if (taken) {
        // Remembered so that the matching release is swallowed too; otherwise key listeners would
        // get an "up" without its "down".
        fieldKeys_.insert(keyName);
        return true;
      }
    }
  } else if (phase == "up" && fieldKeys_.erase(keyName)) {
    // Even when the field has let the keyboard go meanwhile (a submit that closed it).
    return true;
  }
  Event e(keyEventName, Json{{"keyName", keyName}, {"phase", phase}});
  return rt_.bus().broadcast(e);
}

bool Display::wheel(double x, double y, double steps) {
  if (inputBlocked() || steps == 0) return false;
  const WheelEvent e{x, y, steps};
  for (auto& obj : hitTest(x, y)) {
    if (obj->removed()) continue;
    // A mask or a control stops the wheel as it stops a touch; a view's own rows pass it on.
    const bool takesInput = obj->hasTouchListeners() || obj->hasTapListeners();
    // Each hit object passes the wheel up through its parents until one scrolls, so a label inside
    // a scrolling view moves that view. If none does, the next object behind is tried, unless this
    // one listens for touches or taps.
    DisplayRef at = obj;
    bool scrolled = false;
    while (at) {
      bool took = false;
      rt_.errors().guard("wheel", [&] { took = at->wheelScroll(e); });
      if (took) {
        scrolled = true;
        break;
      }
      at = at->parent();
    }
    if (scrolled) return true;
    if (takesInput) return false;
  }
  return false;
}

void Display::holdTouch(const DisplayRef& obj, int64_t touchId) {
  // Passing null or a removed object releases the touch.
  if (!obj || obj->removed())
    focus_.erase(touchId);
  else
    focus_[touchId] = obj;
}

DisplayRef Display::touchHolder(int64_t touchId) const {
  auto it = focus_.find(touchId);
  if (it == focus_.end()) return nullptr;
  // The hold does not keep its object alive. Once that is destroyed or removed there is no holder,
  // and events go back to hit testing.
  auto obj = it->second.lock();
  return obj && !obj->removed() ? obj : nullptr;
}

// --- finding things

namespace {
// area: the visible area, cut by the clips of the groups passed on the way down.
template <class T>
void collectVisible(const DisplayRef& obj, Kind a, Kind b, const Bounds& area,
                    std::vector<std::shared_ptr<T>>& out) {
  // Unlike hit testing, a fully transparent object ends the walk here, together with everything
  // below it.
  if (!obj->isShown() || obj->alpha() <= 0) return;
  if (obj->kind() == Kind::group) {
    auto& g = static_cast<const Group&>(*obj);
    Bounds inner = area;
    if (g.clip()) {
      // The clip is mapped from the group's coordinates to content coordinates before it cuts the
      // area, so nested clips can only narrow it.
      auto cut = area.intersect(g.worldTransform().map(*g.clip()));
      if (!cut) return;
      inner = *cut;
    }
    auto& kids = g.children();
    for (size_t i = kids.size(); i-- > 0;)
      collectVisible(kids[i], a, b, inner, out);
  } else if ((obj->kind() == a || obj->kind() == b) && obj->designBounds().intersects(area)) {
    // The cast is unchecked, so both kinds passed in must be ones whose objects really are of type
    // T.
    out.push_back(std::static_pointer_cast<T>(obj));
  }
}
} // namespace

std::vector<TextRef> Display::visibleTexts() const {
  std::vector<TextRef> out;
  collectVisible(stage_, Kind::text, Kind::text, content_.visible(), out);
  return out;
}

std::vector<ImageRef> Display::visibleImages() const {
  std::vector<ImageRef> out;
  // Sprites are Image objects as well, which is what makes asking for both kinds valid.
  collectVisible(stage_, Kind::image, Kind::sprite, content_.visible(), out);
  return out;
}

namespace {
Json colorJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
} // namespace

Json Display::dumpObject(const DisplayObject& o) {
  Json j{{"kind", kindName(o.kind())}, {"x", o.x()},           {"y", o.y()},
         {"width", o.width()},         {"height", o.height()}, {"alpha", o.alpha()},
         {"isShown", o.isShown()}};
  if (o.kind() != Kind::group && o.kind() != Kind::line) {
    j["pivotX"] = o.pivotX();
    j["pivotY"] = o.pivotY();
  }
  // Scale, rotation, clip and the like are written only when they differ from the default, so a
  // missing key means the default.
  if (o.scaleX() != 1 || o.scaleY() != 1) {
    j["scaleX"] = o.scaleX();
    j["scaleY"] = o.scaleY();
  }
  if (o.rotation() != 0) j["rotation"] = o.rotation();
  if (o.kind() == Kind::group)
    if (const auto& c = static_cast<const Group&>(o).clip())
      j["clip"] = {{"xMin", c->xMin}, {"yMin", c->yMin}, {"xMax", c->xMax}, {"yMax", c->yMax}};
  Bounds b = o.designBounds();
  j["bounds"] = {{"xMin", b.xMin}, {"yMin", b.yMin}, {"xMax", b.xMax}, {"yMax", b.yMax}};
  switch (o.kind()) {
  case Kind::group: {
    Json kids = Json::array();
    for (auto& c : static_cast<const Group&>(o).children())
      kids.push_back(dumpObject(*c));
    j["children"] = std::move(kids);
    break;
  }
  case Kind::rect:
  case Kind::roundedRect:
  case Kind::circle:
    j["fill"] = colorJson(o.fillTint());
    if (o.edgeThickness() > 0) {
      j["stroke"] = colorJson(o.edgeTint());
      j["edgeThickness"] = o.edgeThickness();
    }
    if (o.kind() == Kind::roundedRect)
      j["cornerRadius"] = static_cast<const Shape&>(o).cornerRadius();
    if (o.kind() == Kind::circle) j["radius"] = static_cast<const Shape&>(o).radius();
    break;
  case Kind::line: {
    auto& l = static_cast<const Line&>(o);
    j["stroke"] = colorJson(o.edgeTint());
    j["edgeThickness"] = o.edgeThickness();
    j["closed"] = l.closed();
    Json pts = Json::array();
    for (auto& p : l.points())
      pts.push_back({o.x() + p.x, o.y() + p.y});
    j["points"] = std::move(pts);
    break;
  }
  case Kind::text: {
    auto& t = static_cast<const Text&>(o);
    j["text"] = t.text();
    j["font"] = t.style().font;
    j["fontSize"] = t.style().fontSize;
    j["align"] = alignName(t.style().align);
    j["fill"] = colorJson(o.fillTint());
    break;
  }
  case Kind::image:
  case Kind::sprite: {
    auto& i = static_cast<const Image&>(o);
    j["image"] = i.file();
    if (i.missing()) j["missing"] = true;
    if (o.kind() == Kind::sprite) j["frame"] = i.frame();
    if (!(o.fillTint() == Color{})) j["fill"] = colorJson(o.fillTint());
    break;
  }
  }
  if (!o.fields.empty()) j["fields"] = o.fields;
  if (!o.refs.empty()) {
    Json r = Json::object();
    for (auto& [k, v] : o.refs) {
      // A reference is written as a kind name and never followed, so the recursion runs through
      // children alone, even if a reference points back up the tree.
      auto d = std::dynamic_pointer_cast<DisplayObject>(v);
      r[k] = d ? kindName(d->kind()) : (v ? "object" : "null");
    }
    j["refs"] = std::move(r);
  }
  return j;
}

Json Display::dump() const {
  // These numbers are in content units, so screens of the same shape, such as 1920 by 1200 and
  // 3840 by 2400, give the same values.
  Json j{{"content",
          {{"width", content_.designWidth},
           {"height", content_.designHeight},
           {"shownWidth", content_.shownWidth},
           {"shownHeight", content_.shownHeight},
           {"shownLeft", content_.shownLeft},
           {"shownTop", content_.shownTop}}},
         {"scene", scenes_->current()},
         {"stage", dumpObject(*stage_)}};
  return j;
}

} // namespace engine
