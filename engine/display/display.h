// The display: the stage and its factories, the content area, input dispatch with hit
// testing and touch focus, the scenes, and what tells the window when to redraw.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/display/content_area.h"
#include "engine/display/display_object.h"
#include "engine/display/input.h"
#include "engine/display/scene.h"
#include "engine/runtime/files.h"
#include "engine/runtime/runtime.h"

namespace engine {

class MediaSource;

struct TextOptions {
  std::string text;
  double x = 0, y = 0;
  double width = 0, height = 0; // wrap width and box height; 0 for none
  std::string font = "OpenSans-Regular";
  double fontSize = 24;
  Align align = Align::left;
};

// Uniform frames of an image sheet, left to right, top to bottom.
struct SheetOptions {
  int frameWidth = 0, frameHeight = 0, frameCount = 0;
};

class Display {
public:
  static constexpr double TAP_TOLERANCE = 20;  // content units a tap may move
  static constexpr int64_t MULTI_TAP_MS = 350; // the gap that still counts as a double tap
  static constexpr double WHEEL_STEP = 120;    // content units one wheel step scrolls

  Display(Runtime& rt, int pixelWidth = 1920, int pixelHeight = 1200);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  Runtime& runtime() { return rt_; }
  // The root above every scene view; panels that outlive a scene change go here.
  const GroupRef& stage() const { return stage_; }
  Scenes& scenes() { return *scenes_; }

  // --- objects. A null parent puts the object on top of the stage.
  GroupRef makeGroup(const GroupRef& parent = nullptr);
  ShapeRef makeRect(const GroupRef& parent, double x, double y, double w, double h);
  ShapeRef makeRoundRect(const GroupRef& parent, double x, double y, double w, double h,
                         double radius);
  ShapeRef makeCircle(const GroupRef& parent, double x, double y, double radius);
  // Two or more points; the first is the line's position.
  LineRef makeLine(const GroupRef& parent, const std::vector<Point>& points);
  TextRef makeText(const GroupRef& parent, const TextOptions& options);
  // A picture from one of the folders at its natural size, or at w by h when both are
  // given. A file that cannot be read gives a placeholder of that size (100 by 100 when
  // none is asked) and one console line.
  ImageRef makeImage(const GroupRef& parent, const std::string& file, Dir dir = Dir::resource,
                     std::optional<double> w = std::nullopt,
                     std::optional<double> h = std::nullopt);
  ImageSheetRef makeSheet(const std::string& file, Dir dir, const SheetOptions& options);
  // One frame (from 1) of a sheet, at the frame's size or at w by h.
  ImageRef makeSheetImage(const GroupRef& parent, const ImageSheetRef& sheet, int frame = 1,
                          std::optional<double> w = std::nullopt,
                          std::optional<double> h = std::nullopt);
  // Puts an object made elsewhere (a widget's own subclass) into a group, or the stage.
  void insert(const GroupRef& parent, const DisplayRef& obj);
  const std::shared_ptr<DisplayContext>& context() const { return ctx_; }

  // --- screen
  const ContentArea& content() const { return content_; }
  // The window's drawable size changed (or a headless run picked one): recomputes the
  // letterbox and calls every resize callback.
  void setScreenSize(int pixelWidth, int pixelHeight, Insets safe = {});
  uint64_t onResize(std::function<void(const ContentArea&)> fn);
  void removeResizeListener(uint64_t id);

  // --- redraw bookkeeping
  bool needsRedraw() const { return ctx_->revision != drawn_; }
  void markDrawn() { drawn_ = ctx_->revision; }
  // Asks for the whole picture to be drawn again, not only what changed (a new size, a new
  // scene, a lost picture).
  void invalidate() {
    ctx_->changed();
    ++wholeRedraws_;
  }
  uint64_t wholeRedraws() const { return wholeRedraws_; }

  // --- media and console
  void setMedia(MediaSource* media);
  MediaSource* media() const { return ctx_->media; }
  void console(const std::string& line) const { ctx_->log(line); }

  // --- input, in content coordinates (backends convert through content())
  // Every visible object under the point, topmost first; a group follows its hit children.
  // A clipping group hides its children at points outside its clip.
  std::vector<DisplayRef> hitTest(double x, double y) const;
  void touch(Phase phase, double x, double y, int64_t id = 0);
  // A whole tap at one point: began, ended and the tap.
  void tapAt(double x, double y);
  // The wheel at a point: it goes to the topmost object there that takes input, and from it
  // up its parents to the first view that scrolls. True when one scrolled.
  bool wheel(double x, double y, double steps);
  // A key: offered first to the focused text field when it goes down (see TextInput), else
  // dispatched as "key" on the bus. True when the field or a listener handled it. The
  // release of a key the field took stays off the bus too.
  bool key(const std::string& keyName, const std::string& phase);
  // While an object has the focus for a touch id, every phase of that touch goes to it.
  // A null object releases it. The focus also ends with its touch.
  void holdTouch(const DisplayRef& obj, int64_t touchId = 0);
  DisplayRef touchHolder(int64_t touchId = 0) const;
  // Touches and taps are ignored while a scene change runs its effect.
  bool inputBlocked() const;

  // --- text fields
  void setTextFocus(const std::shared_ptr<TextInput>& field) { textFocus_ = field; }
  std::shared_ptr<TextInput> textFocus() const { return textFocus_.lock(); }

  // --- finding things (the headless driver and tests)
  // Texts that are drawn and lie at least partly in the visible area, inside the clips of
  // their groups, topmost first.
  std::vector<TextRef> visibleTexts() const;
  std::vector<ImageRef> visibleImages() const;
  // The display tree as JSON: kind, position, size, colours, alpha, visibility, text, image,
  // a group's clip, extra fields and children of every object.
  Json dump() const;
  static Json dumpObject(const DisplayObject& obj);

private:
  struct Touch {
    double downX, downY;
    bool tapOk;
  };
  void dispatchTouch(Phase phase, double x, double y, int64_t id, const Touch& t);
  // under: what the point hit when the touch ended; only those can take the tap.
  void dispatchTap(double x, double y, const std::vector<DisplayRef>& under);
  DisplayRef place(const GroupRef& parent, DisplayRef obj);

  Runtime& rt_;
  std::shared_ptr<DisplayContext> ctx_;
  GroupRef stage_;
  std::unique_ptr<Scenes> scenes_;
  ContentArea content_;
  uint64_t drawn_ = 0;
  uint64_t wholeRedraws_ = 0;
  std::map<uint64_t, std::function<void(const ContentArea&)>> resize_;
  uint64_t nextResize_ = 1;
  std::map<int64_t, std::weak_ptr<DisplayObject>> focus_;
  std::map<int64_t, Touch> touches_;
  std::weak_ptr<TextInput> textFocus_;
  std::set<std::string> fieldKeys_; // keys the field took, whose release it also takes
  int64_t lastTapTime_ = -1000000;
  Point lastTap_;
  int tapCount_ = 0;
};

} // namespace engine
