// The alert queue (one alert panel open at a time, oldest first) and the short-lived banner.
#include <algorithm>

#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/core/settings.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "common/ui/qv_panels.h"
#include "engine/display/display.h"

namespace common {

namespace {
Colour alertBackground() { return ALERTBG ? *ALERTBG : Colour{0.75, 0.75, 0.75}; }
} // namespace

// An entry whose panel went away by any other way than its own exit (the back key, another
// panel's exit, a pause window) leaves the queue without its callback, so it is never shown
// a second time.
void QVPanels::dropStaleAlerts() {
  std::erase_if(queue_, [](const AlertEntry& e) {
    if (!e.shown) return false;
    auto p = e.panel.lock();
    return !p || p->removed();
  });
}

// A new alert joins the back of the queue; a rerun shows the front one again. 0: none to show.
uint64_t QVPanels::queueAlert(const std::string& head, const std::string& msg,
                              const std::string& but, PanelCallback cb, bool rerun) {
  dropStaleAlerts();
  if (!rerun) {
    const uint64_t id = nextEntry_++;
    queue_.push_back({id, head, msg, but, std::move(cb), {}});
    return id;
  }
  return queue_.empty() ? 0 : queue_.front().id;
}

void QVPanels::showAlertPanel(const std::string& head, const std::string& msg, bool big,
                              bool noquit, uint64_t entryId) {
  const Colour bg = alertBackground();
  DescriptionParams p;
  p.text = head + "\n" + msg;
  p.color = bg;
  p.fsize = 42;
  p.font = altFontB;
  p.urgent = true;
  p.group =
      nullptr; // the alert slot is empty here: the panel lands in the pause slot as a plain panel
  if (!big) {
    p.xloc = halfW;
    p.yloc = HEIGHT / 2;
    p.width = (HEIGHT > WIDTH ? 0.7 : 0.6) * WIDTH;
    p.height = (HEIGHT > WIDTH ? 0.6 : 0.7) * HEIGHT;
    p.fcolor = Colour{0.2, 0.2, 0.2};
  } else {
    p.xloc = WIDTH / 2;
    p.yloc = HEIGHT / 2;
    p.width = ALERTSIZE ? ALERTSIZE->first : (HEIGHT > WIDTH ? 0.86 : 0.76) * WIDTH;
    p.height = ALERTSIZE ? ALERTSIZE->second : (FULLWID > FULLHGT ? 0.75 : 0.93) * FULLHGT;
    p.fcolor = QV.isDark(bg) ? Colour{0.8, 0.8, 0.8} : Colour{0.2, 0.2, 0.2};
    p.border = 3;
    p.noquit = noquit;
  }
  // The entry's callback rides on the shared panel callback slot, as every panel's does.
  for (const auto& e : queue_)
    if (e.id == entryId) p.callBack = e.callBack;
  auto panel = descriptionMessage(p);
  panel->fields["alertEntry"] = entryId;
  QV.alertGroup = panel;
  for (auto& e : queue_)
    if (e.id == entryId) e.panel = panel, e.shown = true;
  if (lobal.truthy("speakAlert")) {
    const std::string spoken = msg;
    disp().runtime().callLater(100,
                               [this, spoken](const engine::TimerEvent&) { voiceText(spoken); });
  }
}

void QVPanels::alert(const std::string& head, const std::string& msg, const std::string& but,
                     PanelCallback cb, bool rerun) {
  const uint64_t id = queueAlert(head, msg, but, std::move(cb), rerun);
  if (stands(QV.alertGroup)) return;
  QV.alertGroup = nullptr;
  if (id == 0) return;
  log("alerting: " + head);
  showAlertPanel(head, msg, false, false, id);
}

PanelGroup QVPanels::alertBig(const std::string& head, const std::string& msg,
                              const std::string& but, PanelCallback cb, bool noquit, bool rerun) {
  const uint64_t id = queueAlert(head, msg, but, std::move(cb), rerun);
  if (!stands(QV.alertGroup)) {
    QV.alertGroup = nullptr;
    if (id != 0) showAlertPanel(head, msg, true, noquit, id);
  }
  return std::dynamic_pointer_cast<engine::Group>(QV.alertGroup);
}

// The panel's own exit: its entry leaves the queue and the next one shows 100 ms later.
void QVPanels::alertExit(uint64_t entryId) {
  std::erase_if(queue_, [entryId](const AlertEntry& e) { return e.id == entryId; });
  dropStaleAlerts();
  if (queue_.empty()) return;
  disp().runtime().callLater(100, [this](const engine::TimerEvent&) {
    dropStaleAlerts();
    if (queue_.empty()) return;
    const AlertEntry first = queue_.front();
    alert(first.head, first.msg, first.but, first.callBack, true);
  });
}

void QVPanels::removeAlert() { clearSlot(QV.alertGroup); }

// ---- banner

PanelGroup QVPanels::microAlert(const std::string& msg, PanelCallback rtnfcn,
                                const std::string& align) {
  auto& d = disp();
  bannerReturn_ = std::move(rtnfcn);
  if (banner_) banner_->discard();
  banner_ = nullptr;

  const double cx = MICROALERT ? MICROALERT->first : halfW;
  const double cy = MICROALERT ? MICROALERT->second : halfH;
  const double w = PORTRAIT ? FULLWID : FULLWID - 2 * modWid2;
  const double h = 0.25 * FULLHGT;
  auto group = d.makeGroup();
  auto outer = d.makeRoundRect(group, cx, cy, w, h, 40);
  std::optional<Colour> palette = alertBannerPalette ? alertBannerPalette() : std::nullopt;
  outer->setFillTint(palette ? engine::Color::fromList(*palette) : engine::Color{0, 0, 0, 1});
  auto inner = d.makeRoundRect(group, cx, cy, w - 20, h - 20, 30);
  inner->setFillTint(0, 0, 0);
  auto text = d.makeText(group, {.text = msg,
                                 .x = cx,
                                 .y = cy,
                                 .width = 0.95 * FULLWID - 2 * modWid2,
                                 .font = newFontR.empty() ? labelFontR : newFontR,
                                 .fontSize = 48,
                                 .align = engine::alignFromName(align.empty() ? "left" : align)});
  text->setFillTint(1, 1, 1);
  text->addTapListener([this](const engine::TapEvent&) {
    closeBanner();
    return true;
  });
  banner_ = group;
  // Each banner has its own timer and none is cancelled: an earlier banner's timer closes
  // whichever banner is open when it fires.
  d.runtime().callLater(ALERTTIME, [this](const engine::TimerEvent&) { closeBanner(); });
  return group;
}

void QVPanels::closeBanner() {
  if (banner_) banner_->discard();
  banner_ = nullptr;
  if (auto rtn = bannerReturn_) rtn();
}

} // namespace common
