// The help screen, its paragraphs and text dump, and the context help alerts.
#include "game/menu/custom_help.h"

#include <string>

#include "common/core/app_vars.h"
#include "common/core/device.h"
#include "common/core/metrics.h"
#include "common/core/port.h"
#include "common/ui/panels/panel_util.h"
#include "common/ui/qv.h"
#include "engine/display/display.h"
#include "engine/runtime/files.h"
#include "engine/widgets/scroll_view.h"
#include "game/model/blackboard.h"
#include "game/model/model_ui.h"

using model::BB;

using namespace common::layout;

namespace board {

// Builds the help screen and answers requests for context help. The paragraphs below feed both the
// screen (showHelp) and the simulator's text dump (dumpText), and both pass them through
// helpParagraph, so the "@" marking is read in one place. An open screen consists of three
// handles, the mask in BB.APPmask, helpGroup and closeIcon, which closeHelp clears together. The
// port must be set before showHelp, which asks it for the feedback line while building. In the
// list, adjacent literals join into one paragraph, so the comma alone separates two entries.
const std::vector<std::string> helpMessage = {
    "@Basics",
    "Up to five players each control one of five countries; the app plays every country that "
    "has no player (the Sims). Each economy is measured by seven indicators: unemployment, "
    "corporate profits, budget deficit, cost of living, consumer spending, gross domestic "
    "product and wealth gap. Each country holds a share of a fixed world trade in seven "
    "product dimensions, so one country's gain is another's loss. These dimensions are also "
    "the spending priorities, and spending stands for the whole society's spending, not only "
    "the government's. Each round every country chooses its spending priorities and its tax "
    "and tariff policy; tariffs are kept simple and are useful mainly to lower inflation. "
    "Random global catastrophes, which can be switched off in Settings, strike from a chosen "
    "decade on, and a country can give aid to another that is close to going bust. The "
    "economics follow a researched model, with larger and shorter-term effects than in "
    "reality (hence decades); its top layer, the effects of priorities and taxes, can be "
    "changed by the players. World trade is a very simple fixed-total apportionment, and "
    "every calculation is adjusted at random by sampling a normal curve.",
    "@A turn",
    "Each player in turn taps the country card, chooses a first and a second priority (or "
    "spreads twenty boxes of 5% over the seven priorities with Detailed spend on), sets the "
    "four taxes and taps calculate. The app then shows the country's economy. When every "
    "player is done, the app plays the Sims and closes the decade.",
    "@Victory condition",
    "On the start screen you choose how the winner is named: the highest trade surplus, GDP "
    "or corporate profits, or the lowest cost of living or deficit. The game ends after the "
    "chosen number of decades, or at once when a country goes bust.",
    "@Three goals",
    "Besides the victory condition the game measures three goals. Economic Fairness looks at "
    "unemployment and the wealth gap, Industry at corporate profits and GDP, and Standard of "
    "Living at consumer spending against the cost of living. The leaders of each goal are "
    "shown with the results of every decade.",
    "@Catastrophes",
    "From the decade set in Settings a catastrophe may strike at the start of a decade, with "
    "the chance set there. It lasts one round and hits every country, softened by the "
    "mitigation named on its card.",
    "@Foreign aid",
    "After a warning or a catastrophe a country can give five percent of its spending to "
    "another country, which lifts that country's weakest indicator.",
    "@The economic model",
    "Settings opens the effects of priorities and taxes as two tables of arrows. Before a game "
    "you can tap any arrow to change its effect; during the game the tables can be viewed "
    "but not changed.",
};

namespace {

// The group and its close icon are separate children of the scene's view, so removing the group
// leaves the icon standing; whoever closes the help must clear both.
common::PanelGroup helpGroup;
common::PanelObject closeIcon;

// Puts a line break before and after each paragraph, so two neighbours end up with one empty line
// between them. Does nothing without a runtime, whose temporary folder it needs.
void dumpText() {
  engine::Runtime* rt = QV.runtime();
  if (!rt) return;
  std::string text;
  for (const auto& p : helpMessage) {
    text += '\n';
    text += helpParagraph(p).text;
    text += '\n';
  }
  // Written beside and renamed, so a full disk leaves the earlier dump whole.
  const auto file = rt->folders().temporary() / "help_text.txt";
  // A failed write is reported on the console and goes no further: showHelp calls this first and
  // must still open the screen.
  if (const auto written = engine::writeFileAtomic(file, text); !written)
    QV.console("help text not written: " + written.error());
}

} // namespace

// Works with nothing open as well: showHelp itself runs clearSlot on the two local slots while
// they are still empty.
void closeHelp() {
  common::clearSlot(BB.APPmask);
  common::clearSlot(helpGroup);
  common::clearSlot(closeIcon);
}

// Tests the handle before giving it out, so a caller gets empty rather than a group that no longer
// stands.
common::PanelGroup helpScreen() { return common::stands(helpGroup) ? helpGroup : nullptr; }

// The heading flag is taken from the untouched argument, before the marks are erased from the
// copy. "@A turn" gives "A turn" as a heading; "a@b" gives "ab" as plain text, so a paragraph
// cannot display an "@" at all.
HelpParagraph helpParagraph(const std::string& paragraph) {
  HelpParagraph out{paragraph, !paragraph.empty() && paragraph[0] == '@'};
  std::erase(out.text, '@');
  return out;
}

namespace {
common::PortSlot<HelpPort> port("the help");
} // namespace

void setHelpPort(HelpPort* p) { port.set(p); }
HelpPort& helpPort() { return port.get(); }

// Drops the handles without taking anything off the display and leaves BB.APPmask alone, unlike
// closeHelp, which removes what is shown.
void resetHelp() {
  helpGroup = nullptr;
  closeIcon = nullptr;
}

// Inserts the mask, the help group and the close icon into the current scene's view in that order,
// so that each lies above the one before. Without a display it returns empty; without a current
// scene it still builds the group but puts it in no view. A help group left from an earlier call
// is cleared first, so reopening replaces it.
common::PanelGroup showHelp(const engine::TapEvent* event) {
  engine::Display* dp = QV.display();
  if (!dp) return nullptr;
  engine::Display& d = *dp;
  if (common::device.isSimulator) dumpText();
  auto& scenes = d.scenes();
  auto scene = scenes.current().empty() ? nullptr : scenes.scene(scenes.current());
  auto mask = QV.maskTouch(0.4);
  BB.APPmask = mask;
  if (scene) scene->view()->insert(mask);
  if (event && event->target) QV.pressButton(event->target);
  QV.hideMenuBar();
  common::clearSlot(helpGroup);
  common::clearSlot(closeIcon);

  auto g = d.makeGroup();
  helpGroup = g;
  g->fields["view"] = "help";
  // Centred on the origin at twice the full size, it reaches from -FULLWID to FULLWID across. Its
  // listener does nothing but take the tap, so that the scene underneath does not react.
  auto back = d.makeRect(g, 0, 0, 2 * FULLWID, 2 * common::FULLHGT);
  back->setFillTint(0, 0, 0);
  back->addTapListener([](const engine::TapEvent&) { return true; });
  engine::ScrollViewOptions o;
  // From the visible area's top-left: on a wide screen a left edge of 0 would push the text past
  // the right edge.
  o.left = common::LEFTEDGE;
  o.top = -common::HEXTRA;
  o.width = FULLWID;
  o.height = common::FULLHGT;
  o.backgroundColor = engine::Color{0, 0, 0, 1};
  auto scroll = engine::ScrollView::create(d, g, o);
  const auto& c = scroll->content();
  auto header = d.makeText(c, {.text = "How to play Velbora",
                               .x = 0.5 * FULLWID,
                               .width = 0.8 * FULLWID,
                               .font = labelFontR,
                               .fontSize = 60,
                               .align = engine::Align::center});
  // With the pivot at the top, y is the upper edge and the wrapped height extends downwards. The
  // button position below and the paragraph loop rely on this.
  header->setPivotY(0);
  header->setY(100);
  // Acts on the tap itself: the tour then lies over the point and must not take the same tap.
  const double by = 100 + header->height() + 80;
  auto tourBtn = d.makeRoundRect(c, 0.5 * FULLWID, by, 352.5, 70.5, 14.1);
  tourBtn->setFillTint(0.3, 0.6, 0.8);
  auto tourLabel = d.makeText(c, {.text = "Walkthrough",
                                  .x = 0.5 * FULLWID,
                                  .y = by,
                                  .font = labelFontR,
                                  .fontSize = 48,
                                  .align = engine::Align::center});
  tourLabel->setFillTint(1, 1, 1);
  tourBtn->addTapListener([](const engine::TapEvent& e) {
    QV.pressButton(e.target);
    helpPort().startWalkthrough("menu");
    return true;
  });
  // Fixed, not derived from the header. The button's lower edge is at 100 + header height + 80 +
  // 35.25, so it clears the paragraphs while the header is at most 104.75 high; a longer title or
  // larger font needs a new value here.
  double top = 320;
  for (const auto& p : helpMessage) {
    const HelpParagraph shown = helpParagraph(p);
    auto t = d.makeText(c, {.text = shown.text,
                            .x = 0.5 * FULLWID,
                            .width = 0.7 * FULLWID,
                            .font = shown.heading ? common::labelFontB : labelFontR,
                            .fontSize = 48});
    t->setPivotY(0);
    t->setY(top);
    // Uses the height after wrapping: a text 58 high at 320 puts the next one at 428.
    top += t->height() + 50;
  }
  // Blank lines that extend the content, so the last paragraph can scroll up from the bottom edge.
  auto trailer = d.makeText(c, {.text = "\n\n", .x = 0.5 * FULLWID, .y = top, .fontSize = 48});
  trailer->setPivotY(0);
  scroll->refresh();

  // Added to the group and not to the scroll content, so the line stays in place while the
  // paragraphs move.
  if (const std::string feedback = helpPort().feedbackText(); !feedback.empty()) {
    auto fb = d.makeText(g, {.text = "feedback: " + feedback,
                             .x = common::halfW,
                             .width = 0.8 * FULLWID,
                             .font = labelFontR,
                             .fontSize = 42,
                             .align = engine::Align::center});
    fb->setPivotY(0);
    fb->setY(common::TOPEDGE + 20);
    fb->setFillTint(0.6, 0.6, 1);
    // The address is read once, when the screen is built. The rfind from position 0 matches at the
    // very start alone, so an address that contains the prefix further on is not opened; the tap
    // is taken either way.
    fb->addTapListener([url = helpPort().feedbackUrl()](const engine::TapEvent&) {
      // Only a secure address leaves the app.
      if (url.rfind("https://", 0) == 0) QV.openURL(url);
      return true;
    });
  }
  if (scene) scene->view()->insert(g);

  // Made without a parent and inserted after the group, or the black background would cover it.
  // Half its size is 70.5, so the offset of 90.5 leaves a margin of 20 to both edges.
  auto close = d.makeImage(nullptr, "common/pics/exit.png", engine::Dir::resource, 141, 141);
  close->setPosition(common::RIGHTEDGE - 90.5, common::TOPEDGE + 90.5);
  closeIcon = close;
  if (scene) scene->view()->insert(close);
  close->addTapListener([](const engine::TapEvent& e) {
    QV.pressButton(e.target);
    closeHelp();
    return true;
  });
  return g;
}

// The console line gives the requested context before the colon and the one used after it; nothing
// before the colon means the board step was used. A context without an entry still opens the
// alert, with a fallback text, and is logged through BB.ui if that is set.
void showContextHelpFor(const std::string& own) {
  const std::string context = !own.empty() ? own : model::toText(BB.step);
  QV.console("help for " + own + ":" + context);
  std::string text;
  auto it = common::contextHelp.find(context);
  if (it != common::contextHelp.end()) {
    text = it->second;
  } else {
    text = "No context-sensitive help";
    if (BB.ui) BB.ui->logglyLog("missing context-sensitive help: " + context);
  }
  QV.alertBig("Help for " + context + "\n", text);
}

// An event without a target, or no event, skips the click feedback and passes an empty context,
// which selects the board step.
bool showContextHelp(const engine::TapEvent* event) {
  const auto target = event ? event->target : nullptr;
  if (target) QV.pressButton(target);
  showContextHelpFor(target ? target->text("context") : "");
  return true;
}

} // namespace board
