// Catastrophes: reading the card's effect and mitigation texts, applying them; treaties.
#include "game/model/cycle/catastrophes.h"

#include <cctype>

#include "common/core/qv.h"
#include "common/core/settings.h"
#include "engine/runtime/same_text.h"
#include "game/model/app_utils.h"
#include "game/model/model_ui.h"

namespace model::catastrophes {

namespace {

// Cuts the text at each separator and keeps empty pieces: "a; " gives "a" and "", and an empty
// text gives one empty piece, so the result is never empty. The pieces are views into the caller's
// text, which must outlive them.
std::vector<std::string_view> splitAll(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
}

std::string_view trimmed(std::string_view s) {
  // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
  // have.
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return s;
}

bool contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// Adds one target of inverseEcon to a side; a list target ("taxes") matches nothing.
void addTarget(const KeyList& target, EconSet& econ, KeySet<Product>& prod, bool& population) {
  if (target.list) return;
  const std::string_view key = target.first();
  if (key == "population") {
    population = true;
  } else if (auto e = fromKey<Econ>(key)) {
    econ.insert(*e);
  } else if (auto p = fromKey<Product>(key)) {
    prod.insert(*p);
  }
}

// A country without a stored population counts as 0 here, so callers need no check of their own.
double populationOf(int c) { return BB.populations[static_cast<size_t>(c)].value_or(0); }

// A mitigating indicator as the effect loop uses it.
struct EconMitigation {
  Econ key;
  bool deficit; // scales only when its factor is negative, by the factor's size
};

// A card's texts read once: the same few catastrophe cards come up game after game.
struct ParsedCard {
  std::string effects, mitigation; // the texts this was read from
  Changes changes;
  std::vector<Product> products;
  std::vector<EconMitigation> econs;
  std::optional<Product> treatyTopic;
};

// Finds the card by its two texts, not by its address, and parses them on the first meeting. The
// reference points into the cache, and a later call that adds a card may move or clear the
// entries, so don't hold it across another call.
const ParsedCard& parsed(const CardRecord& card) {
  static std::vector<ParsedCard> cache;
  for (const ParsedCard& p : cache)
    if (engine::sameText(p.effects, card.subtopic) && engine::sameText(p.mitigation, card.helper))
      return p;
  // A table has a few dozen cards; only texts made up on the fly could grow this without end.
  constexpr size_t MOST = 256;
  if (cache.size() >= MOST) cache.clear();
  ParsedCard p{card.subtopic, card.helper, parseEffects(card.subtopic), {}, {}, {}};
  Mitigations mit = parseMitigation(card.helper);
  p.products = std::move(mit.products);
  for (const std::string& e : mit.econs) {
    // Tax names are dropped even if they are keys, and the next line drops names that are no
    // indicator, so neither ever scales an effect.
    if (contains(e, "tax")) continue;
    if (const auto key = fromKey<Econ>(e)) p.econs.push_back({*key, contains(e, "deficit")});
  }
  // A topic that is no product key leaves treatyTopic empty, and applyCatastrophe then applies no
  // treaty factor to the indicators.
  if (!mit.treaty.empty()) p.treatyTopic = fromKey<Product>(mit.treaty.front());
  cache.push_back(std::move(p));
  return cache.back();
}

} // namespace

Changes parseEffects(std::string_view text) {
  Changes out;
  for (std::string_view item : splitAll(text, "; ")) {
    const auto words = splitAll(item, " ");
    // An item needs a verb and a target; words after the second are ignored.
    if (words.size() < 2) continue;
    std::string target;
    // Lower-cases the target to match the vocabulary keys and drops punctuation the "; " split
    // leaves behind, such as the last ";" of "increase unemployment;".
    for (char ch : words[1])
      if (ch != ',' && ch != ';')
        target += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const KeyList* found = lookup(Vocabulary::inverseEcon, target);
    if (!found) continue;
    // The verb is matched as a part of the word, so "increases" works too.
    if (contains(words[0], "increase"))
      addTarget(*found, out.upEcon, out.upProd, out.upPopulation);
    else if (contains(words[0], "decrease") || contains(words[0], "reduce"))
      addTarget(*found, out.downEcon, out.downProd, out.downPopulation);
  }
  return out;
}

Mitigations parseMitigation(std::string_view text) {
  Mitigations out;
  constexpr std::string_view MARK = "reduced by ";
  const size_t at = text.find(MARK);
  if (at == std::string_view::npos) return out;
  const std::string_view r = trimmed(text.substr(at + MARK.size()));
  // The name is looked up as written: only a lower-case name is a key.
  const KeyList* m = lookup(Vocabulary::inverseEcon, r);
  // The order of the tests below decides the kind: a product first, then a treaty, then a list
  // with all its keys, and last a single name, which is kept even when it is no key.
  const std::string_view item = m ? m->first() : r;
  if (auto p = fromKey<Product>(item)) {
    out.products.push_back(*p);
  } else if (contains(r, "treaty")) {
    std::string topic(r);
    // Each pass removes one "treaty", so the loop ends; "education treaty" becomes "education "
    // and is trimmed to "education".
    for (size_t pos; (pos = topic.find("treaty")) != std::string::npos;)
      topic.erase(pos, 6);
    out.treaty.emplace_back(trimmed(topic));
  } else if (m && m->list) {
    for (size_t i = 0; i < m->size; ++i)
      out.econs.emplace_back(m->keys[i]);
  } else {
    out.econs.emplace_back(item);
  }
  return out;
}

double applyCatastrophe(const CardRecord& card) {
  const double p = utils::getNormalVal(BB.CATASPCT) / 100;
  applyCatastrophe(card, p);
  return p;
}

void applyCatastrophe(const CardRecord& card, double p) {
  const ParsedCard& read = parsed(card);
  // A copy, because the population branches below add consumerSpend to it and the cached card must
  // stay as parsed.
  Changes ch = read.changes;
  const int d = utils::decade();
  const std::optional<Product> treatyTopic = read.treatyTopic;

  for (int c = 0; c < NUMCOUNTRIES; ++c) {
    const size_t ci = static_cast<size_t>(c);
    auto& pop = BB.populations[ci];
    if (ch.upPopulation) {
      // Assigned, not accumulated, so repeating it for each country gives one result: p = 0.2
      // makes it 120, or 80 in the other branch. If a card names both directions, up wins.
      BB.PCTAVAIL = 100 + 100 * p;
      if (pop) *pop += p * *pop;
      // Must come before the indicator loop, so that consumerSpend moves along with the population
      // from the first country on.
      ch.upEcon.insert(Econ::consumerSpend);
    } else if (ch.downPopulation) {
      BB.PCTAVAIL = 100 - 100 * p;
      if (pop) *pop -= p * *pop;
      ch.downEcon.insert(Econ::consumerSpend);
    }

    auto& values = BB.currentValues[ci];
    for (Product q : all<Product>()) {
      const bool up = ch.upProd.contains(q);
      if (!up && !ch.downProd.contains(q)) continue; // f would go unused
      double f = 1;
      // Compares the mitigating product with the population as already changed above: 75 against
      // 100 gives 1 - 25/50 = 0.5. Products are changed in place in product order, so a mitigator
      // placed before q has already moved if the card touches it.
      for (Product m : read.products)
        f *= 1 + (values[m] - populationOf(c)) / 50;
      if (BB.treaties[ci][q] != NOCOUNTRY) f *= TREATMITIG;
      if (up)
        values[q] += f * p * values[q];
      else
        values[q] -= f * p * values[q];
    }

    auto& E = BB.econState[ci];
    for (Econ k : all<Econ>()) {
      const bool up = ch.upEcon.contains(k);
      if (!up && !ch.downEcon.contains(k)) continue;
      double f = 1;
      for (const EconMitigation& e : read.econs) {
        // Reads the indicator at the current decade, including a change made earlier in this same
        // loop. For a deficit entry at -75, g is -0.5 and f is multiplied by 0.5; at -50 or above,
        // f is left alone.
        const double g = 1 + E[e.key][d] / 50;
        if (e.deficit) {
          if (g < 0) f *= -g;
        } else {
          f *= g;
        }
      }
      // Indicators look at the treaty topic named by the card, while the product loop above looks
      // for a treaty on the product being changed.
      if (treatyTopic && BB.treaties[ci][*treatyTopic] != NOCOUNTRY) f *= TREATMITIG;
      // A reference into the series: only the value at d changes. The change is proportional, so a
      // value of 0 stays 0.
      double& v = E[k].at(d);
      if (up)
        v += f * p * v;
      else
        v -= f * p * v;
    }
  }
}

// Each country stores the other as its partner, one partner per topic. checkBrokenTreaties relies
// on this symmetry when it clears both sides.
void makeTreaty(int country1, int country2, Product topic) {
  if (!isCountry(country1) || !isCountry(country2)) return;
  BB.treaties[static_cast<size_t>(country1)][topic] = country2;
  BB.treaties[static_cast<size_t>(country2)][topic] = country1;
}

void checkBrokenTreaties(int country, std::optional<Product> prio1, std::optional<Product> prio2) {
  if (!isCountry(country)) return;
  auto& mine = BB.treaties[static_cast<size_t>(country)];
  for (Product topic : all<Product>()) {
    // Copied by value, since the entry is cleared at the end of the pass while the banner and both
    // records still need the partner.
    const int partner = mine[topic];
    // An absent priority equals no topic, so it protects no treaty.
    if (partner == NOCOUNTRY || topic == prio1 || topic == prio2) continue;
    std::string label(Blackboard::label(topic));
    for (char& ch : label)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (BB.ui) BB.ui->microAlert("Broken treaty\n\n" + label + " with " + BB.countryName(partner));
    BB.brokenTreaties[static_cast<size_t>(country)][topic] = partner;
    if (isCountry(partner)) {
      BB.brokenTreaties[static_cast<size_t>(partner)][topic] = country;
      BB.treaties[static_cast<size_t>(partner)][topic] = NOCOUNTRY;
    }
    mine[topic] = NOCOUNTRY;
  }
}

} // namespace model::catastrophes
