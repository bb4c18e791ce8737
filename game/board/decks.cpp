// The board's decks from the card table, the step prompts, card faces and card layouts.
#include <algorithm>
#include <cctype>

#include "common/core/app_vars.h"
#include "common/core/metrics.h"
#include "common/ui/qv.h"
#include "engine/runtime/ascii.h"
#include "game/board/home_scene.h"
#include "game/model/lookups.h"

using model::BB;

using namespace common::layout;

namespace board {

namespace {

constexpr Prompt PROMPTS[] = {
    {"login", "Tap Your Country Card #\nto start your turn",
     "Scan Your Country Card\nto start your turn"},
    {"priorities", "Tap Your First PRIORITY Card #", "Scan Your First PRIORITY Card"},
    {"priorities2", "Tap Your Second PRIORITY Card #", "Scan Your Second PRIORITY Card"},
    {"taxes", "Tap Your Tax Selection Card #", "Scan Your Tax Selection Card"},
    {"calculate", "Tap the graph icon to calculate your changes and end your turn.",
     "Tap the graph icon to calculate your changes and end your turn."},
    {"setup", "Select (tap) the country for each player.",
     "Select (tap) the country for each player."},
    {"treaties", "To make a treaty, two players agree on one priority.",
     "To make a treaty, two players agree on one priority."},
    {"treaties2", "", ""},
    {"catastrophe", "Draw and type a CATASTROPHE card #.", "Draw and scan a CATASTROPHE card."},
    {"newyear",
     "Review the Global Economy (button lower right), then tap 'Start Decade' when you are ready "
     "to continue.",
     "Review the Global Economy (button lower right), then tap 'Start Decade' when you are ready "
     "to continue."},
    {"waiting", "Waiting for remote players to finish.", "Waiting for remote players to finish."},
};

// Takes the first three components as they are and sets alpha to 1, so the tint is fully opaque.
engine::Color colour(const model::RGB& c) { return {c[0], c[1], c[2], 1}; }
// The lookup result is dereferenced without a check, so appColors must keep an entry under
// "burnt"; makeCard needs it for every card.
engine::Color burnt() { return colour(*model::lookup(model::Blackboard::appColors, "burnt")); }

} // namespace

// Searches the table from the top and returns the first match. An unknown step gives nullptr, so
// callers must test the result before making a string of it. The pointer leads into the constant
// table and needs no freeing.
const char* promptFor(const std::string& step, bool scan) {
  for (const Prompt& p : PROMPTS)
    if (step == p.step) return scan ? p.scan : p.tap;
  return nullptr;
}

// Accepts letters, digits, space, underscore, hyphen and single dots, so a name can't add a folder
// to a picture path: "New Land" passes, "a/b" and "a..b" fail, and so does an empty name.
bool plainName(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' ||
           c == '.';
  });
}

// The key is lower-cased first, so case in the card's text doesn't matter. Text without an entry
// gives an empty string, not an error.
std::string inverseOf(const std::string& text) {
  const std::string_view* key =
      model::lookup(model::Blackboard::prodInverse, engine::asciiLower(text));
  return key ? std::string(*key) : std::string();
}

std::optional<model::Product> priorityOf(const std::string& text) {
  return model::fromKey<model::Product>(inverseOf(text));
}

// Sorts the card table into decks in one pass. The decks hold card numbers, not records, and
// follow table order.
Decks readDecks() {
  Decks d;
  std::vector<std::string> names;
  for (size_t i = 0; i < BB.cards.size(); ++i) {
    const model::CardRecord& c = BB.cards[i];
    // A card's number is its place in the whole table counted from 1, so the third record is card
    // 3 whatever its topic. Records of other topics still use up a number, and card n is found
    // again at BB.cards[n - 1].
    const int n = static_cast<int>(i) + 1;
    if (c.topic == "COUNTRY") {
      d.countryCards.push_back(n);
      names.push_back(c.subtopic);
    } else if (c.topic == "TAX" || c.topic == "TARIFF") {
      d.taxCards.push_back(n);
    } else if (c.topic == "CATASTROPHE") {
      d.catastropheCards.push_back(n);
    }
  }
  // The names choose picture paths, so only five plain ones replace the defaults.
  if (names.size() != NUMCOUNTRIES) {
    QV.console("card table: " + std::to_string(names.size()) +
               " COUNTRY records, keeping the default country names");
  } else if (!std::all_of(names.begin(), names.end(), plainName)) {
    QV.console("card table: a country name is not plain, keeping the default country names");
  } else {
    d.names = names;
  }
  return d;
}

// Treats 10 as the neutral rate: higher kinds go in the first line, lower ones in the second, and
// neutral ones are left out. With taxA at 12, taxB at 10 and taxC at 8 the result is "Tax up: A",
// a line break, then "Tax down: C". If every rate is 10 the result is empty.
std::string taxSummary(const model::TaxRates& rates) {
  std::string up, down;
  for (model::TaxKind k : model::Blackboard::taxOptions) {
    std::string key(model::keyName(k));
    // Only a leading "tax" is cut off; a key that starts otherwise is listed whole.
    if (key.rfind("tax", 0) == 0) key = key.substr(3);
    const double r = rates[k];
    std::string& list = r > 10 ? up : down;
    if (r == 10) continue;
    if (!list.empty()) list += ",";
    list += key;
  }
  std::string out;
  if (!up.empty()) out += "Tax up: " + up + "\n";
  if (!down.empty()) out += "Tax down: " + down;
  return out;
}

double Home::chgt() const { return 0.45 * FULLHGT; }
double Home::cwid() const { return CARDRAT * chgt(); }

// Counts places from 1. With five countries the test holds up to i = 3 (2.4 < 2.5), so cards 1 to
// 3 sit at -1, 0 and 1 card widths from the middle in the upper row, and cards 4 and 5 at -0.5 and
// 0.5 in the lower one.
engine::Point Home::loginPlace(int i) const {
  if (i - 0.6 < NUMCOUNTRIES / 2.0) return {halfW + (i - 2) * cwid(), halfH - 0.225 * FULLHGT};
  return {halfW + (i - 4.5) * cwid(), halfH + 0.25 * FULLHGT};
}

// The upper row takes places 1 to 3 as in loginPlace, but the lower row is centred between places
// 5 and 6, so 4 to 7 fall at -1.5, -0.5, 0.5 and 1.5 card widths.
engine::Point Home::priorityPlace(int i) const {
  if (i - 0.6 < NUMCOUNTRIES / 2.0) return {halfW + (i - 2) * cwid(), halfH - 0.27 * FULLHGT};
  return {halfW + (i - 5.5) * cwid(), halfH + 0.17 * FULLHGT};
}

engine::Point Home::taxSize() const {
  if (common::ASPRAT < 0.6) return {cwid(), chgt()};
  return {common::FULLWID / 5, 0.8 * chgt()};
}

double Home::taxX(int i) const {
  const double t = static_cast<double>(decks.taxCards.size());
  const double w2 = taxSize().x;
  return halfW - (t / 4 + 0.25) * w2 + i * w2;
}

// Builds the card around its group's origin, so the children's coordinates run from -w/2 to w/2
// and -h/2 to h/2, and moving the group moves the whole card. An empty picture means the path is
// derived from the value.
engine::GroupRef Home::makeCard(const std::string& kind, const std::string& value, double w,
                                double h, const std::string& picture) {
  engine::Display& d = display();
  engine::GroupRef g = d.makeGroup(nullptr);
  g->setPosition(halfW, halfH);
  const bool login = kind == "login";
  const int country = BB.countryIndex(value);
  const int player = BB.currentPlayer;
  auto frame = d.makeRoundRect(g, 0, 0, w, h, 50);
  // The player's colour is used only once currentPlayer is a real country; the isCountry test also
  // keeps the index into pcolors in range.
  frame->setFillTint(login || !model::isCountry(player)
                         ? burnt()
                         : colour(BB.pcolors[static_cast<size_t>(player)]));
  auto inner = d.makeRoundRect(g, 0, 0, w - 30, h - 16, 50);
  inner->setFillTint(login ? engine::Color{0.15, 0.15, 0.15, 1} : burnt());

  std::string label = value;
  std::string pic = picture;
  engine::Color labelColour{1, 1, 1, 1};
  if (login) {
    if (model::isCountry(country)) labelColour = colour(BB.pcolors[static_cast<size_t>(country)]);
    if (pic.empty()) pic = "images/" + engine::asciiLower(value) + ".jpg";
  } else {
    if (const std::string_view* dn =
            model::lookup(model::Blackboard::displayNames, engine::asciiLower(value)))
      label = std::string(*dn);
    if (pic.empty()) pic = "images/" + inverseOf(value) + ".jpg";
  }
  engine::TextOptions to;
  to.text = label;
  to.y = -0.4 * h;
  to.width = 0.9 * w;
  to.font = common::labelFontB;
  to.fontSize = 40;
  to.align = engine::Align::center;
  auto text = d.makeText(g, to);
  text->setPivot(0.5, 0);
  text->setFillTint(labelColour);

  auto image = d.makeImage(g, pic, engine::Dir::resource);
  // A picture without a size would make the scale divide by zero, so 1 stands in for it.
  const double iw = image->width() > 0 ? image->width() : 1;
  const double ih = image->height() > 0 ? image->height() : 1;
  // Fits the width first, then lets the height limit win, keeping the proportions. On a 400 by 600
  // card a 300 by 300 picture gets 1.2 from the width, but 360 exceeds the 330 allowed, so the
  // scale becomes 1.1.
  double s = 0.9 * w / iw;
  if (ih * s > 0.55 * h) s = 0.55 * h / ih;
  image->setWidth(iw * s);
  image->setHeight(ih * s);
  image->setPivot(0.5, 1);
  image->setPosition(0, 0.44 * h);
  // A long name would run into the picture at its size; it steps down until it fits above.
  const double room = 0.44 * h - ih * s - to.y;
  // In steps of 2 from 40, stopping at 28 even if the label is still too tall, so the loop always
  // ends.
  while (text->textSize().y > room && text->style().fontSize > 28)
    text->setFontSize(text->style().fontSize - 2);
  g->fields["kind"] = kind;
  g->fields["value"] = value;
  return g;
}

} // namespace board
