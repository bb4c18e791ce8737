// The description panel (the one modal panel behind alerts and help), the scrolling text and
// the table-view row renderer.
#include <algorithm>

#include "common/core/metrics.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/panels/pressable.h"
#include "common/ui/panels/scroll_area.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"

namespace common {

std::shared_ptr<ScrollArea> ScrollArea::make(engine::Display& display, double left, double top,
                                             double width, double height,
                                             const engine::Color& background) {
  auto area = std::make_shared<ScrollArea>(display, width, height);
  area->setPosition(left, top);
  // The text shows, and takes touches, only inside the view.
  area->setClip(engine::Bounds{0, 0, width, height});
  auto bg = display.makeRect(nullptr, width / 2, height / 2, width, height);
  bg->setFillTint(background);
  bg->setTakesHiddenTouches(true);
  // The background goes in before the content, so that the text is drawn over it.
  area->insert(bg);
  area->content_ = display.makeGroup(nullptr);
  area->insert(area->content_);
  // The listener belongs to a child of the area, so it holds the area weakly; a strong reference
  // would keep both alive.
  std::weak_ptr<ScrollArea> weak = area;
  // Drags anywhere on the view scroll the text; the view keeps the touch until it ends.
  auto drag = [weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return true;
    if (e.phase == engine::Phase::began) {
      self->display_.holdTouch(e.target, e.id);
      self->lastY_ = e.y;
    } else if (e.phase == engine::Phase::moved) {
      self->scrollBy(e.y - self->lastY_);
      // Renewing lastY_ at each move makes scrollBy() receive the step since the last event, not
      // the whole distance from the start of the drag.
      self->lastY_ = e.y;
    } else {
      self->display_.holdTouch(nullptr, e.id);
    }
    return true;
  };
  bg->addTouchListener(drag);
  return area;
}

// Only the body changes: the content keeps its scroll offset, and the two line breaks that
// scrollText() adds at the end are not added here.
void ScrollArea::setText(const std::string& txt) {
  if (body_) body_->setText(txt);
}

double ScrollArea::scrollY() const { return content_ ? content_->y() : 0; }

void ScrollArea::scrollBy(double dy) {
  if (!content_) return;
  // Everything in the content counts: a panel puts its own text beside the (empty) body.
  const double textEnd = content_->childCount() > 0 ? content_->localBox().yMax : 0;
  // The offset runs from lowest, with the end of the text in view, up to 0, with its start in
  // view. A view 600 high with text ending at 1000 gives -400 less END_MARGIN. Text that fits
  // gives 0 and does not move; the min also keeps the clamp's lower bound from passing its upper
  // one.
  const double lowest = std::min(0.0, height_ - textEnd - END_MARGIN);
  content_->setY(std::clamp(content_->y() + dy, lowest, 0.0));
}

bool ScrollArea::wheelScroll(const engine::WheelEvent& e) {
  scrollBy(e.steps * engine::Display::WHEEL_STEP);
  return true;
}

namespace {
engine::Color colourOf(const Colour& c) { return engine::Color::fromList(c); }
} // namespace

// With head set, the first line becomes a separate heading and the rest goes into the scrolling
// view; otherwise the whole text scrolls and out.heading stays unset.
ScrollTextResult QVPanels::scrollText(const ScrollTextParams& p) {
  auto& d = disp();
  ScrollTextResult out;
  std::string body = p.text;
  if (p.head) {
    const auto nl = p.text.find('\n');
    // The heading keeps its line break: "Title\nBody" splits into "Title\n" and "Body". Text
    // without a break is all heading and leaves the body empty.
    const std::string heading = nl == std::string::npos ? p.text : p.text.substr(0, nl + 1);
    body = nl == std::string::npos ? "" : p.text.substr(nl + 1);
    const double left = p.left.value_or(WIDTH / 2 - 0.49 * p.width);
    engine::TextStyle style;
    style.font = labelFontB;
    style.fontSize = 1.2 * p.fontSize;
    // Made outside every group: the caller inserts it.
    out.heading = std::make_shared<engine::Text>(d.context(), heading, style);
    out.heading->setPivot(0, 0.5);
    // The heading's middle lies 60 above the top edge of the view, which starts at p.yloc -
    // p.height / 2 + 20, so it does not scroll with the text.
    out.heading->setPosition(left + 20, p.yloc - p.height / 2 - 40);
    // Only the red component decides: below 0.4 the background counts as dark and the heading
    // defaults to white. An empty colour list counts as light.
    const bool darkBg = !p.color.empty() && p.color[0] < 0.4;
    out.heading->setFillTint(
        colourOf(p.hcolor.value_or(darkBg ? Colour{1, 1, 1} : Colour{0, 0, 0})));
  }
  // The default left edge centres the view, as 0.49 of the width is half of the 0.98 that the view
  // takes.
  const double left = p.left.value_or(WIDTH / 2 - 0.49 * p.width);
  auto view = ScrollArea::make(d, left, p.yloc - p.height / 2 + 20, 0.98 * p.width, p.height,
                               colourOf(p.color));
  // The text is kept whole here, heading included, while body_ holds only the part that scrolls.
  view->original_ = p.text;
  view->body_ = d.makeText(view->content(), {.text = body + "\n\n",
                                             .x = 0.03 * p.width,
                                             .y = 50,
                                             .width = 0.94 * p.width,
                                             .font = labelFontR,
                                             .fontSize = p.fontSize,
                                             .align = engine::Align::left});
  // With the pivot at the top left corner, x and y above are the text's left and top edges, and a
  // longer text grows downwards only.
  view->body_->setPivot(0, 0);
  view->body_->setFillTint(colourOf(p.fcolor));
  out.view = view;
  return out;
}

void QVPanels::scrollRender(const PanelGroup& row, double width, double height,
                            const nlohmann::json& params) {
  if (!row) return;
  // Both readers give the default when the key is missing or its value has another type, so a
  // number written as a string counts as missing.
  auto num = [&](const char* k, double def) {
    auto it = params.find(k);
    return it != params.end() && it->is_number() ? it->get<double>() : def;
  };
  auto txt = [&](const char* k, const std::string& def) {
    auto it = params.find(k);
    return it != params.end() && it->is_string() ? it->get<std::string>() : def;
  };
  auto t = disp().makeText(row, {.text = txt("text", ""),
                                 .x = width / 2,
                                 .y = height / 2,
                                 .width = width,
                                 .height = height,
                                 .font = txt("tfont", labelFontR),
                                 .fontSize = num("fontSize", 42),
                                 .align = engine::alignFromName(txt("align", "left"))});
  Colour c = {0, 0, 0};
  if (auto it = params.find("fcolor"); it != params.end() && it->is_array() && it->size() >= 3)
    c = {(*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>()};
  t->setFillTint(c[0], c[1], c[2]);
}

// The panel: mask, rounded panel, scroll area, text and exit icon, in that order.
PanelGroup QVPanels::descriptionMessage(DescriptionParams& p) {
  auto& d = disp();
  const double x = p.xloc.value_or(WIDTH / 2), y = p.yloc.value_or(HEIGHT / 2);
  const double w = p.width.value_or(0.9 * FULLWID), h = p.height.value_or(0.85 * HEIGHT);
  const Colour fill = p.color.size() >= 3 ? p.color : Colour{0.96, 0.94, 0.88, 1};
  // The text colour follows the fill unless the caller gives one: white on a fill whose red is
  // below 0.4, otherwise black. The default fill, with red 0.96, gets black.
  const Colour fcolor = p.fcolor.value_or(fill[0] < 0.4 ? Colour{1, 1, 1} : Colour{0, 0, 0});
  QVcallBack_ = p.callBack;

  auto group = d.makeGroup();
  auto maskGroup = maskTouch(0.5);
  auto panel = d.makeRoundRect(nullptr, x, y, w, h, 50);
  makePressable(d, panel,
                {colourOf(fill), colourOf(fill), {0.4, 0.4, 0.4, 1}, {0.4, 0.4, 0.4, 1}, p.border});
  ScrollTextParams sp;
  sp.left = x - w / 2 + 10;
  // These numbers put the view's top at y - h / 2 + 180 and its bottom 20 above the panel's edge.
  // The exit icon, 141 high and centred 100 below the panel's top, ends at about 170, so the text
  // starts below it.
  sp.yloc = y + 60;
  sp.width = w;
  sp.height = h - 200;
  sp.fontSize = p.fsize;
  sp.fcolor = fcolor;
  sp.color = fill;
  auto area = scrollText(sp).view;
  group->insert(maskGroup);
  group->insert(panel);
  group->insert(area);
  auto text = d.makeText(area->content(), {.text = p.text,
                                           .x = w / 2,
                                           .y = 0,
                                           .width = w - 50,
                                           .font = p.font.value_or(altFontB),
                                           .fontSize = p.fsize,
                                           .align = engine::Align::left});
  // Only the vertical pivot moves to the top: the text hangs from the start of the content, and
  // its end is what scrollBy() measures.
  text->setPivotY(0);
  text->setFillTint(colourOf(fcolor));
  // An urgent panel is not passed to addToScene() and stays where makeGroup() put it.
  if (!p.urgent) addToScene(group);

  if (p.help) {
    QV.helpGroup = group;
  } else if (p.group) {
    // The parameters are also an output: a caller that passed a group finds the new panel in its
    // place, and pauseGroup is left alone.
    p.group = group;
  } else {
    // An earlier window of the slot stays open: an alert over the pause menu must not close
    // it, and its own exit icon still removes it.
    QV.pauseGroup = group;
  }

  // With noquit the panel gets no icon and msgQuit keeps its earlier value, so closing the panel
  // is up to the caller.
  if (!p.noquit) {
    const std::string base = exitImg.empty() ? "exit" : exitImg;
    auto quit = d.makeImage(group, "common/pics/" + base + ".png", engine::Dir::resource, 141, 141);
    quit->setPosition(x + w / 2 - 100, y - h / 2 + 100);
    group->refs["quit"] = quit;
    msgQuit = quit;
    if (p.help) {
      quit->addTapListener([this](const engine::TapEvent& e) { return removeHelpWindow(&e); });
    } else {
      std::weak_ptr<engine::Group> weak = group;
      quit->addTapListener([this, weak](const engine::TapEvent& e) {
        auto g = weak.lock();
        // A second tap on an icon whose panel is already gone does nothing.
        if (!g || g->removed()) return true;
        pressButton(e.target);
        const bool isAlert = g->fields.contains("alertEntry");
        // The alert's number is read before the panel is discarded, so it does not depend on what
        // discard() leaves in the fields.
        const uint64_t entry = isAlert ? g->fields["alertEntry"].get<uint64_t>() : 0;
        g->discard();
        // Both slots are dealt with before alertExit() and the callback run, so a panel opened by
        // either is not touched by this clean-up.
        clearSlot(QV.alertGroup);
        clearSlot(QV.pauseGroup);
        if (isAlert) alertExit(entry);
        if (auto cb = QVcallBack_) cb();
        return true;
      });
    }
  }
  return group;
}

} // namespace common
