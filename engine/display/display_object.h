// The display tree: groups, shapes, lines, texts and images, with their properties,
// their bag of extra fields and their touch and tap listeners.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/geometry.h"
#include "engine/display/input.h"
#include "engine/runtime/event.h"
#include "engine/runtime/object.h"
#include "engine/runtime/transitions.h"

namespace engine {

class Group;
class MediaSource;

// Shared by every object of one display; outlives the display when callers keep objects.
struct DisplayContext {
  uint64_t revision = 1;        // bumped by every change that can alter the picture
  MediaSource* media = nullptr; // sizes of texts and pictures; null when none is attached
  void changed() { ++revision; }
  // One console line, through the engine's logger.
  void log(const std::string& line) const;
};

enum class Kind { group, rect, roundedRect, circle, line, text, image, sprite };
const char* kindName(Kind k);

using ListenerHandle = uint64_t;

class DisplayObject : public Object, public Animatable {
public:
  explicit DisplayObject(Kind kind, std::shared_ptr<DisplayContext> ctx);
  ~DisplayObject() override;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Kind kind() const { return kind_; }

  // Position and transform, in the parent's coordinates.
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v) { set(x_, v); }
  void setY(double v) { set(y_, v); }
  void setPosition(double x, double y) { set(x_, x), set(y_, y); }
  void translate(double dx, double dy) { setPosition(x_ + dx, y_ + dy); }
  // 0 is the left (top) edge, 1 the right (bottom) edge; groups and lines ignore anchors.
  double pivotX() const { return anchorX_; }
  double pivotY() const { return anchorY_; }
  void setPivot(double ax, double ay) { set(anchorX_, ax), set(anchorY_, ay); }
  void setPivotX(double v) { set(anchorX_, v); }
  void setPivotY(double v) { set(anchorY_, v); }
  double scaleX() const { return xScale_; }
  double scaleY() const { return yScale_; }
  void setScale(double sx, double sy) { set(xScale_, sx), set(yScale_, sy); }
  void setScaleX(double v) { set(xScale_, v); }
  void setScaleY(double v) { set(yScale_, v); }
  double rotation() const { return rotation_; } // degrees, clockwise
  void setRotation(double deg) { set(rotation_, deg); }
  double alpha() const { return alpha_; }
  void setAlpha(double v) { set(alpha_, std::clamp(v, 0.0, 1.0)); }
  bool isShown() const { return visible_; }
  void setShown(bool v);
  // Alpha 0 objects take no events unless this is set; invisible ones never do.
  bool takesHiddenTouches() const { return hitTestable_; }
  void setTakesHiddenTouches(bool v) { hitTestable_ = v; }

  // Size in local units before scaling. Shapes and images take a new size; a group's size is
  // that of its children's bounds; a text's is its box.
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }
  virtual void setWidth(double) {}
  virtual void setHeight(double) {}

  // Fill and stroke. A text's fill is its colour; an image's fill tints it (white: none).
  const Color& fillTint() const { return fill_; }
  void setFillTint(const Color& c);
  void setFillTint(double r, double g, double b, double a = 1) { setFillTint(Color{r, g, b, a}); }
  const Color& edgeTint() const { return stroke_; }
  void setEdgeTint(const Color& c);
  void setEdgeTint(double r, double g, double b, double a = 1) { setEdgeTint(Color{r, g, b, a}); }
  double edgeThickness() const { return strokeWidth_; }
  void setEdgeThickness(double w) { set(strokeWidth_, std::max(0.0, w)); }

  // Tree.
  std::shared_ptr<Group> parent() const { return parent_.lock(); }
  void bringToTop();
  void sendToBottom();
  // A pinned object stays above its siblings: objects added to its group later, or brought
  // to the front, go beneath it (a modal overlay over a screen that keeps building). Pinning
  // brings it to the front.
  void pinAbove(bool on);
  bool pinnedAbove() const { return pinned_; }
  // Detaches the object and its children, drops their listeners and stops their
  // transitions. Callers may keep the reference; removing again does nothing.
  void discard();
  bool removed() const { return removed_; }

  // The local box: (0,0) is the object's position, the box is offset by the anchors.
  virtual Bounds localBox() const;
  // Local to content coordinates, through every parent up to the root.
  Affine worldTransform() const;
  // Bounds in content coordinates.
  virtual Bounds designBounds() const;
  // The content bounds cut by the clip of every group above; nullopt when a clip leaves
  // nothing of the object.
  std::optional<Bounds> clippedBounds() const;
  Point localToDesign(double x, double y) const { return worldTransform().apply({x, y}); }
  Point designToLocal(double x, double y) const;
  // Whether it is drawn at all: in a tree under the root, visible and not fully transparent,
  // with every parent likewise.
  bool effectivelyVisible() const;
  double effectiveAlpha() const;
  // The root at the top of the parent chain (the stage for objects on screen).
  const DisplayObject* root() const;

  // Extra fields the screens hang on objects (country, context, action, value, ...).
  Json fields = Json::object();
  std::map<std::string, ObjectRef> refs;
  // Typed reads of `fields`: the default when absent or of another type.
  std::string text(const std::string& key, const std::string& def = "") const;
  double number(const std::string& key, double def = 0) const;
  bool flag(const std::string& key, bool def = false) const;

  // Listeners return true when they handled the event, which stops it there.
  ListenerHandle addTouchListener(TouchListener fn);
  ListenerHandle addTapListener(TapListener fn);
  bool removeListener(ListenerHandle id);
  bool hasTouchListeners() const { return !touch_.empty(); }
  bool hasTapListeners() const { return !tap_.empty(); }
  // Calls the listeners in registration order until one returns true.
  bool dispatchTouch(const TouchEvent& e, ErrorHook& errors);
  bool dispatchTap(const TapEvent& e, ErrorHook& errors);
  // Views that scroll take the wheel and return true; everything else passes it up.
  virtual bool wheelScroll(const WheelEvent&) { return false; }

  // Animatable: transitions run on x, y, alpha, rotation, scales, width and height.
  double animGet(Prop p) const override;
  void animSet(Prop p, double v) override;
  bool animAlive() const override { return !removed_; }

  DisplayContext* context() const { return ctx_.get(); }

protected:
  void set(double& field, double v) {
    if (field != v) {
      field = v;
      changed();
    }
  }
  void changed() const {
    if (ctx_) ctx_->changed();
  }
  virtual void onRemove() {}

private:
  friend class Group;
  Kind kind_;
  std::shared_ptr<DisplayContext> ctx_;
  std::weak_ptr<Group> parent_;
  double x_ = 0, y_ = 0, anchorX_ = 0.5, anchorY_ = 0.5, xScale_ = 1, yScale_ = 1, rotation_ = 0,
         alpha_ = 1, strokeWidth_ = 0;
  bool visible_ = true, hitTestable_ = false, removed_ = false, pinned_ = false;
  Color fill_{1, 1, 1, 1}, stroke_{1, 1, 1, 1};
  template <class F> struct Slot {
    ListenerHandle id;
    std::shared_ptr<F> fn;
  };
  std::vector<Slot<TouchListener>> touch_;
  std::vector<Slot<TapListener>> tap_;
  ListenerHandle nextListener_ = 1;
};

using DisplayRef = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
public:
  explicit Group(std::shared_ptr<DisplayContext> ctx)
      : DisplayObject(Kind::group, std::move(ctx)) {}

  // Puts the object on top of the others (or at a 0-based index, clamped), taking it out of
  // its former parent. A removed object, or a group into itself or its own child, is refused.
  bool insert(const DisplayRef& obj);
  bool insert(size_t index, const DisplayRef& obj);
  size_t childCount() const { return children_.size(); }
  // 0-based, bottom first; null beyond the end.
  DisplayRef child(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  const std::vector<DisplayRef>& children() const { return children_; }
  // Where the object lies among the children, bottom first; nullopt when it is not a child.
  std::optional<size_t> indexOf(const DisplayObject* obj) const;

  // A clipping group draws its children only inside this rectangle of its own local units
  // (through its world transform, whose bounds the canvas takes: clipping groups are meant to
  // stay unrotated), and hit testing finds no child at points outside it. Its size and bounds
  // are its children's, cut to the rectangle. nullopt: no clipping.
  void setClip(std::optional<Bounds> localRect);
  const std::optional<Bounds>& clip() const { return clip_; }

  double width() const override { return childBounds().width(); }
  double height() const override { return childBounds().height(); }
  Bounds localBox() const override { return childBounds(); }
  Bounds designBounds() const override;

private:
  friend class DisplayObject;
  Bounds childBounds() const;
  void detach(DisplayObject* obj);
  void onRemove() override;
  std::vector<DisplayRef> children_;
  std::optional<Bounds> clip_;
};

using GroupRef = std::shared_ptr<Group>;

// Rectangles, rounded rectangles and circles: one box with an optional corner radius.
class Shape : public DisplayObject {
public:
  Shape(Kind kind, std::shared_ptr<DisplayContext> ctx, double w, double h, double radius);
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double v) override { set(w_, std::max(0.0, v)); }
  void setHeight(double v) override { set(h_, std::max(0.0, v)); }
  // Circles keep radius = width / 2.
  double cornerRadius() const { return kind() == Kind::circle ? w_ / 2 : radius_; }
  void setCornerRadius(double r) { set(radius_, std::max(0.0, r)); }
  double radius() const { return w_ / 2; }
  void setRadius(double r) { setWidth(2 * r), setHeight(2 * r); }

private:
  double w_, h_, radius_;
};

using ShapeRef = std::shared_ptr<Shape>;

// An open or closed polyline. The object's position is the first point; the points are
// kept relative to it.
class Line : public DisplayObject {
public:
  Line(std::shared_ptr<DisplayContext> ctx, const std::vector<Point>& points);
  // A point in the same coordinates the line was created with.
  void append(double x, double y);
  const std::vector<Point>& points() const { return points_; }
  bool closed() const { return closed_; }
  void setClosed(bool c);
  Bounds localBox() const override;
  double width() const override { return localBox().width(); }
  double height() const override { return localBox().height(); }

private:
  std::vector<Point> points_;
  bool closed_ = false;
};

using LineRef = std::shared_ptr<Line>;

enum class Align { left, center, right };
Align alignFromName(const std::string& name); // "left", "center"/"centre", "right"; else left
const char* alignName(Align a);

// What decides a text's picture: one rasterisation per distinct style and text.
struct TextStyle {
  std::string font = "OpenSans-Regular";
  double fontSize = 24;
  double wrapWidth = 0; // 0: one line per "\n", no wrapping
  double boxHeight = 0; // 0: as high as the text; else the box is cut to it
  Align align = Align::left;
  bool operator==(const TextStyle&) const = default;
};

class Text : public DisplayObject {
public:
  Text(std::shared_ptr<DisplayContext> ctx, std::string text, TextStyle style);
  const std::string& text() const { return text_; }
  void setText(std::string t);
  const TextStyle& style() const { return style_; }
  void setFont(const std::string& name);
  void setFontSize(double size);
  void setAlign(Align a);
  void setWrap(double wrapWidth, double boxHeight = 0);
  // The box: the wrap width (else the text's width) by the box height (else the text's).
  double width() const override;
  double height() const override;
  // The size of the laid-out text itself, in content units.
  Point textSize() const;

  using DisplayObject::text; // the extra-field read

private:
  std::string text_;
  TextStyle style_;
  mutable std::optional<Point> measured_;
};

using TextRef = std::shared_ptr<Text>;

// Frames of an image sheet, in the picture's pixels.
struct ImageSheet {
  std::string file; // as given, e.g. "pics/checkbox.png"
  std::string path; // resolved
  struct Frame {
    int x, y, w, h;
  };
  std::vector<Frame> frames;
};
using ImageSheetRef = std::shared_ptr<const ImageSheet>;

// A picture from a file, or one frame of an image sheet.
class Image : public DisplayObject {
public:
  Image(std::shared_ptr<DisplayContext> ctx, std::string file, std::string path, double w, double h,
        bool missing);
  Image(std::shared_ptr<DisplayContext> ctx, ImageSheetRef sheet, int frame, double w, double h,
        bool missing);
  const std::string& file() const { return file_; } // as the caller named it
  const std::string& path() const { return path_; } // the file actually read
  bool missing() const { return missing_; }         // drawn as a placeholder
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double v) override { set(w_, std::max(0.0, v)); }
  void setHeight(double v) override { set(h_, std::max(0.0, v)); }
  const ImageSheetRef& sheet() const { return sheet_; }
  // Frames count from 1; out-of-range numbers are ignored.
  int frame() const { return frame_; }
  void setFrame(int frame);

private:
  std::string file_, path_;
  double w_, h_;
  bool missing_;
  ImageSheetRef sheet_;
  int frame_ = 1;
};

using ImageRef = std::shared_ptr<Image>;

// Removes the object when there is one; harmless for null or already removed objects.
inline void remove(const DisplayRef& obj) {
  if (obj) obj->discard();
}

} // namespace engine
