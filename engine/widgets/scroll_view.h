// A vertical scroll view: a viewport over a content group, scrolled by dragging, with momentum.
//
// One finger, on the virtual or the real clock (the view takes the touch focus at "began"):
//
// | input                                  | result                                              |
// |----------------------------------------|-----------------------------------------------------|
// | began inside the viewport              | momentum stops; the view holds the touch            |
// | moved up to TAP_TOLERANCE from start   | nothing moves, so a still finger stays a tap        |
// | moved beyond it                        | a drag: the content follows the finger, held at the |
// |                                        | ends; listener "began" once, then "moved"           |
// | ended after a drag                     | momentum from the last movement, slowing each frame |
// |                                        | and stopping at an end (atEnd); "ended"      |
// | ended without a drag                   | nothing moves; the tap that follows reaches the     |
// |                                        | content under the finger                            |
// | cancelled                              | the drag stops where it is; no momentum             |
// | began outside the viewport, or locked  | not handled                                         |
//
// The wheel over the viewport moves the content by Display::WHEEL_STEP a step, held at the
// ends, and stops any momentum; a locked view ignores it.
//
// A content object with its own touch listener gets the touch first; it hands a drag over
// with handOverTouch(event). The view clips its content to the viewport, for drawing and for
// touches alike; content objects wholly outside it are also hidden (and shown again when
// they come back in).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/widgets/frame_animator.h"

namespace engine {

class ScrollView;

struct ScrollEvent {
  std::string phase;     // "began", "moved", "ended"
  bool atEnd = false;    // momentum or a scroll-to ran into an end
  std::string direction; // "up" (content moves up) or "down"
  double y = 0;          // the content's position: 0 at the top, negative further down
  std::shared_ptr<ScrollView> target;
};
using ScrollListener = std::function<bool(const ScrollEvent&)>;

struct ScrollViewOptions {
  std::string id{};
  double left = 0, top = 0, width = 0, height = 0;
  std::optional<Color> backgroundColor{}; // none: transparent, still taking touches
  double scrollHeight = 0;                // height of the content; 0: the content's own extent
  bool frozen = false;
  ScrollListener listener{};
};

class ScrollView : public Group {
public:
  static constexpr double FRICTION = 0.94;   // momentum kept from one frame to the next
  static constexpr double STOP_SPEED = 0.01; // units a ms below which momentum ends
  static constexpr int64_t REST_MS = 100; // a finger still this long before lifting flings nothing

  static std::shared_ptr<ScrollView> create(Display& display, const GroupRef& parent,
                                            ScrollViewOptions options);
  ScrollView(Display& display, ScrollViewOptions options);

  const std::string& id() const { return options_.id; }
  // The content, in viewport coordinates: (0, 0) is the viewport's top-left when scrolled to
  // the top. Build into it with the display's factories.
  const GroupRef& content() const { return content_; }
  void insertContent(const DisplayRef& obj);
  double viewWidth() const { return options_.width; }
  double viewHeight() const { return options_.height; }
  double contentY() const { return content_->y(); }
  // The lowest content position: 0, or the viewport's height minus the content's height.
  double minContentY() const;

  // Moves the content to position y (clamped), at once or eased over timeMs.
  void scrollContentTo(double y, int64_t timeMs = 0);
  void scrollHome(int64_t timeMs = 0) { scrollContentTo(0, timeMs); }
  void scrollEnd(int64_t timeMs = 0) { scrollContentTo(minContentY(), timeMs); }
  void setContentExtent(double h);
  void setLocked(bool locked) { options_.frozen = locked; }
  bool moving() const { return animator_.running(); }
  // After the content changed size or children were added: clamps and hides again what lies
  // wholly outside.
  void refresh();
  // A content object hands its touch to the view, which drags from the event's start.
  void handOverTouch(const TouchEvent& e);
  bool wheelScroll(const WheelEvent& e) override;

protected:
  // Hooks for views built on this one (the table view): a touch that began on the content
  // at content coordinates (x, y); its still release; its turning into a drag or cancel.
  virtual void contentPressed(double, double, const TouchEvent&) {}
  virtual void contentReleased(const TouchEvent&) {}
  virtual void contentCancelled() {}
  // The content moved (after culling).
  virtual void contentMoved() {}
  Display& display() const { return display_; }

  void build();

private:
  bool onTouch(const TouchEvent& e);
  void setContentY(double y, bool fromMomentum);
  void cull();
  void notify(const std::string& phase, bool limit = false);

  Display& display_;
  ScrollViewOptions options_;
  ShapeRef background_;
  GroupRef content_;
  FrameAnimator animator_;
  std::vector<std::weak_ptr<DisplayObject>> culled_;
  // Touch state.
  bool tracking_ = false, dragging_ = false;
  double startY_ = 0, startContentY_ = 0, lastY_ = 0, velocity_ = 0, lastMoveDy_ = 0;
  int64_t lastT_ = 0;
};

using ScrollViewRef = std::shared_ptr<ScrollView>;

} // namespace engine
