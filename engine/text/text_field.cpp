// Text field editing, focus, phases and drawing.
#include "engine/text/text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/display/media.h"
#include "engine/text/utf8.h"

namespace engine {

namespace {
// Holds a field's text as valid UTF-8 with a cursor counted in code points, and draws it as a
// label, a placeholder and a caret inside a group. User changes to the text pass through edit,
// which replaces a range, redraws and then tells the listener; setText redraws without telling it.
// giveKeyboard moves the focus and runs ended on the old field before began on the new one. Each
// change ends in redraw, which works out the visible part and the caret again from the stored
// state, so state must be updated before it is called.
std::string dropLineBreaks(std::string s) {
  std::erase_if(s, [](char c) { return c == '\n' || c == '\r'; });
  return s;
}
} // namespace

std::shared_ptr<TextField> TextField::create(Display& display, const GroupRef& parent,
                                             TextFieldOptions options) {
  // build is a separate step because it uses shared_from_this, which works only once a shared_ptr
  // owns the field.
  auto f = std::make_shared<TextField>(display, std::move(options));
  f->build();
  display.insert(parent, f);
  return f;
}

TextField::TextField(Display& display, TextFieldOptions options)
    : Group(display.context()), display_(display), options_(std::move(options)) {
  // A one-line field 60 high gets a font size of 36.
  if (options_.fontSize <= 0) options_.fontSize = options_.multiline ? 32 : 0.6 * options_.height;
  // Cleaned before anything is counted: the cursor arithmetic relies on valid UTF-8.
  text_ = sanitizeUtf8(options_.text);
  if (!options_.multiline) text_ = dropLineBreaks(text_);
  cursor_ = codePointCount(text_);
}

TextField::~TextField() = default;

void TextField::build() {
  auto self = std::static_pointer_cast<Group>(shared_from_this());
  setPosition(options_.x, options_.y);
  const double w = options_.width, h = options_.height;
  background_ = display_.makeRect(self, 0, 0, w, h);
  if (options_.backgroundColor) {
    background_->setFillTint(*options_.backgroundColor);
    background_->setEdgeTint(0.55, 0.55, 0.55);
    background_->setEdgeThickness(2);
  } else {
    // The background stays as an invisible rectangle, so the field can still be tapped where
    // nothing is drawn.
    background_->setFillTint(0, 0, 0, 0);
    background_->setTakesHiddenTouches(true);
  }
  TextOptions to{
      .text = "", .font = options_.font, .fontSize = options_.fontSize, .align = options_.align};
  if (options_.multiline) {
    to.width = w - 2 * PADDING;
    to.height = h - 2 * PADDING;
  }
  placeholderText_ = display_.makeText(self, to);
  label_ = display_.makeText(self, to);
  caret_ = display_.makeRect(self, 0, 0, 2, options_.fontSize * 1.15);
  caret_->setShown(false);
  // The listener is stored in the field itself; a strong pointer here would be a cycle that keeps
  // the field alive for good.
  std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
  addTapListener([weak](const TapEvent& e) {
    auto f = weak.lock();
    return f && f->onTap(e);
  });
  redraw();
}

bool TextField::hasFocus() const {
  auto f = display_.textFocus();
  // TextField has two bases, so the comparison is made between TextInput addresses on both sides.
  return f && f.get() == static_cast<const TextInput*>(this);
}

void TextField::emit(const std::string& phase, const std::string& previousText,
                     const std::string& added, int start, int deleted) {
  if (!options_.listener) return;
  // The event carries its own copies and a strong reference to the field, so both last through the
  // call even if the listener drops the field or changes its text.
  TextFieldEvent e{phase,
                   text_,
                   previousText,
                   added,
                   start,
                   deleted,
                   std::static_pointer_cast<TextField>(shared_from_this())};
  auto fn = options_.listener; // the listener may replace itself
  display_.runtime().errors().guard("textField", [&] { fn(e); });
}

void TextField::began() {
  editing_ = true;
  cursor_ = codePointCount(text_);
  redraw();
  emit("began");
}

void TextField::ended() {
  editing_ = false;
  redraw();
  emit("ended");
}

// The focus is switched before ended runs, so the old field's listener already sees hasFocus() as
// false. A field that was removed from the tree loses the focus without an "ended", and a removed
// field cannot receive it.
void giveKeyboard(Display& display, const std::shared_ptr<TextField>& field) {
  auto current = std::dynamic_pointer_cast<TextField>(display.textFocus());
  if (field && current == field) return;
  if (field && field->removed()) return;
  display.setTextFocus(field);
  if (current && current->editing_ && !current->removed()) current->ended();
  if (field) field->began();
}

void TextField::setText(const std::string& text) {
  text_ = sanitizeUtf8(text);
  if (!options_.multiline) text_ = dropLineBreaks(text_);
  cursor_ = codePointCount(text_);
  redraw();
}

void TextField::setPlaceholder(const std::string& p) {
  options_.placeholder = p;
  redraw();
}

void TextField::setTextColor(const Color& c) {
  options_.textColor = c;
  redraw();
}

void TextField::setFontSize(double size) {
  options_.fontSize = size;
  label_->setFontSize(size);
  placeholderText_->setFontSize(size);
  // The same 1.15 ratio as in build; change both together.
  caret_->setHeight(size * 1.15);
  redraw();
}

void TextField::setAlign(Align a) {
  options_.align = a;
  label_->setAlign(a);
  placeholderText_->setAlign(a);
  redraw();
}

void TextField::setCursor(size_t position) {
  // Positions past the end are clamped, so callers may pass any number.
  cursor_ = std::min(position, codePointCount(text_));
  redraw();
}

// Replaces deleteCount code points at `from` and puts the cursor after the insertion. Backspace in
// "héllo" with the cursor at 2 calls edit(1, 1, ""): bytes 1 to 3 go, since é takes two, the text
// becomes "hllo", the cursor 1, and the event reports start 2, deleted 1.
void TextField::edit(size_t from, size_t deleteCount, const std::string& insert) {
  const std::string old = text_;
  const size_t a = byteOffsetOf(text_, from);
  const size_t b = byteOffsetOf(text_, from + deleteCount);
  text_.replace(a, b - a, insert);
  cursor_ = from + codePointCount(insert);
  redraw();
  emit("editing", old, insert, static_cast<int>(from) + 1, static_cast<int>(deleteCount));
}

void TextField::typeText(const std::string& typed) {
  if (removed()) {
    display_.setTextFocus(nullptr);
    return;
  }
  std::string clean = sanitizeUtf8(typed);
  if (!options_.multiline) clean = dropLineBreaks(clean);
  // Input that held only line breaks ends here on a single-line field, with no "editing" event.
  if (clean.empty()) return;
  edit(cursor_, 0, clean);
}

void TextField::backspace() {
  // The zero test also keeps the unsigned cursor_ - 1 from wrapping round.
  if (removed() || cursor_ == 0) return;
  edit(cursor_ - 1, 1, "");
}

void TextField::forwardDelete() {
  if (removed() || cursor_ >= codePointCount(text_)) return;
  edit(cursor_, 1, "");
}

void TextField::submit() {
  if (removed()) return;
  if (options_.multiline) {
    // Return is an ordinary insertion here, so the listener gets "editing" and not "submitted".
    edit(cursor_, 0, "\n");
    return;
  }
  emit("submitted");
}

bool TextField::key(const std::string& keyName) {
  if (removed()) {
    // A field gone from the screen lets the keyboard go; the key is everybody else's.
    display_.setTextFocus(nullptr);
    return false;
  }
  return handleKey(keyName);
}

// Returns true for a key it knows even when nothing changes, such as "left" at the start, so the
// key counts as used.
bool TextField::handleKey(const std::string& key) {
  const size_t n = codePointCount(text_);
  if (key == "left") {
    setCursor(cursor_ > 0 ? cursor_ - 1 : 0);
  } else if (key == "right") {
    setCursor(std::min(n, cursor_ + 1));
  } else if (key == "home") {
    setCursor(0);
  } else if (key == "end") {
    setCursor(n);
  } else if (key == "forwardDelete") {
    forwardDelete();
  } else if (key == "backspace") {
    backspace();
  } else {
    return false;
  }
  return true;
}

double TextField::measure(const std::string& s) const {
  TextStyle st{options_.font, options_.fontSize, 0, 0, Align::left};
  if (s.empty()) return 0;
  // Without media the width is an estimate, so layout still works.
  if (auto* m = display_.media()) return m->measureText(st, s).x;
  return estimateTextSize(st, s).x;
}

bool TextField::onTap(const TapEvent& e) {
  if (removed()) return false;
  auto self = std::static_pointer_cast<TextField>(shared_from_this());
  if (!hasFocus()) {
    // The first tap only takes the focus, and began puts the cursor at the end; placing it by tap
    // needs a second one.
    giveKeyboard(display_, self);
    return true;
  }
  if (options_.multiline) return true;
  // Put the cursor between the two shown characters nearest to the tap.
  const Point p = designToLocal(e.x, e.y);
  const double left = label_->x();
  const size_t n = codePointCount(text_);
  size_t best = viewStart_;
  double bestDist = 1e18;
  for (size_t i = viewStart_; i <= n; ++i) {
    const double x = left + measure(utf8Substr(text_, viewStart_, i - viewStart_));
    // The strict comparison keeps the earlier gap on a tie. With gaps at 0, 20 and 40, a tap at 29
    // picks the second, and so does one at 30.
    if (std::abs(x - p.x) < bestDist) bestDist = std::abs(x - p.x), best = i;
  }
  setCursor(best);
  return true;
}

void TextField::redraw() {
  const double w = options_.width, h = options_.height;
  const double avail = std::max(1.0, w - 2 * PADDING);
  const bool empty = text_.empty();
  placeholderText_->setText(options_.placeholder);
  placeholderText_->setShown(empty && !options_.placeholder.empty());
  placeholderText_->setFillTint(options_.placeholderColor);
  label_->setFillTint(options_.textColor);
  caret_->setFillTint(options_.textColor);
  // The pivot as a fraction of the text's width; it also gives the text's left edge below. Centred
  // text 60 wide starts at 0 - 0.5 * 60 = -30.
  const double ax = options_.align == Align::left ? 0 : options_.align == Align::right ? 1 : 0.5;
  const double x = options_.align == Align::left    ? -w / 2 + PADDING
                   : options_.align == Align::right ? w / 2 - PADDING
                                                    : 0;
  if (options_.multiline) {
    for (auto& t : {label_, placeholderText_}) {
      t->setPivot(ax, 0);
      t->setPosition(x, -h / 2 + PADDING);
    }
    label_->setText(text_);
    // The caret after the last line of the text before the cursor.
    const std::string before = utf8Prefix(text_, cursor_);
    const size_t nl = before.rfind('\n');
    const std::string lastLine = nl == std::string::npos ? before : before.substr(nl + 1);
    TextStyle st{options_.font, options_.fontSize, avail, 0, Align::left};
    auto* m = display_.media();
    const double lineH = (m ? m->measureText(st, "Ag") : estimateTextSize(st, "Ag")).y;
    const double blockH =
        before.empty()
            ? lineH
            : (m ? m->measureText(st, before + "|") : estimateTextSize(st, before + "|")).y;
    const double cx = std::fmod(measure(lastLine), avail);
    caret_->setPosition(-w / 2 + PADDING + cx + 1, -h / 2 + PADDING + blockH - lineH / 2);
  } else {
    const size_t n = codePointCount(text_);
    // Scrolls no further than the cursor needs. In a field 200 wide, 184 is available; with
    // characters 20 wide nine fit, so twelve characters with the cursor at the end start from the
    // fourth. Moving the cursor to 1 pulls the view back to start there.
    viewStart_ = std::min(viewStart_, cursor_);
    while (viewStart_ < cursor_ &&
           measure(utf8Substr(text_, viewStart_, cursor_ - viewStart_)) > avail)
      ++viewStart_;
    // Whatever room is left after the cursor is filled with the text that follows it.
    size_t endShown = cursor_;
    while (endShown < n &&
           measure(utf8Substr(text_, viewStart_, endShown + 1 - viewStart_)) <= avail)
      ++endShown;
    const std::string shown = utf8Substr(text_, viewStart_, endShown - viewStart_);
    const bool scrolled = viewStart_ > 0 || endShown < n;
    for (auto& t : {label_, placeholderText_}) {
      // Text that does not fit whole is pinned to the left edge whatever the alignment, because
      // the view is measured from its first shown character.
      t->setPivot(scrolled ? 0 : ax, 0.5);
      t->setPosition(scrolled ? -w / 2 + PADDING : x, 0);
    }
    label_->setText(shown);
    const double shownW = measure(shown);
    const double startX = scrolled ? -w / 2 + PADDING : x - ax * shownW;
    caret_->setPosition(startX + measure(utf8Substr(text_, viewStart_, cursor_ - viewStart_)) + 1,
                        0);
  }
  // editing_ alone is not enough: typeText and key drop the focus of a removed field without
  // calling ended.
  caret_->setShown(editing_ && hasFocus());
}

} // namespace engine
