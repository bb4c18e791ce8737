// The shipped card table: the layout the board relies on, and catastrophe texts the model reads.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/core/qv.h"
#include "engine/runtime/files.h"
#include "game/model/blackboard.h"
#include "game/model/card_table.h"
#include "game/model/cycle/catastrophes.h"

namespace {

using namespace model;
using Records = common::QVTable::Records;

// VELBORA_TEST_DIR is a build-time path, so the shipped CSV is found relative to the tests
// whatever the working directory. A missing file fails an expectation but does not stop the test;
// the caller gets empty Records, so a test that indexes rows must first assert their number.
Records table() {
  const auto text =
      engine::readFile(std::string(VELBORA_TEST_DIR) + "/../../../resources/topics/Velbora.csv");
  EXPECT_TRUE(text) << "card table missing";
  return text ? common::parseCSVText(*text, false, false) : Records{};
}

std::string field(const std::map<std::string, std::string>& r, const char* k) {
  auto it = r.find(k);
  return it == r.end() ? "" : it->second;
}

std::string lower(std::string s) {
  // Going through unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Turns a printed card text into the model's key by way of its lower-case form, so capitals in the
// table do not matter. A text without an entry gives an empty view, which the callers then expect
// to fail as a key.
std::string_view inverse(const std::string& text) {
  const auto* k = lookup(Vocabulary::prodInverse, lower(text));
  return k ? *k : std::string_view{};
}

TEST(CardTable, NumbersCountriesPriorityAndTaxCardsAsTheBoardReadsThem) {
  const Records rows = table();
  // This has to be an ASSERT, because rows[48] is read below without another check.
  ASSERT_GT(rows.size(), 49u);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].empty()) continue; // the reader's closing empty record
    char code[32];
    // Row numbers start at 0 and card numbers at 1: row 0 must carry VL01 and cardnum 1, row 48
    // VL49 and cardnum 49.
    std::snprintf(code, sizeof code, "VL%02zu", i + 1);
    EXPECT_EQ(field(rows[i], "qrcode"), code);
    EXPECT_EQ(field(rows[i], "cardnum"), std::to_string(i + 1));
  }
  int countries = 0, taxCards = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string topic = field(rows[i], "topic");
    if (topic == "TAX" || topic == "TARIFF") ++taxCards;
    if (topic != "COUNTRY") continue;
    // The row index is unsigned, so i - 7 would wrap round to a huge number for a country among
    // the first seven rows.
    ASSERT_GE(i, 7u);
    // The position among the COUNTRY rows is the country's index, so moving those rows in the
    // table would rename the players.
    EXPECT_EQ(field(rows[i], "subtopic"),
              Vocabulary::DEFAULTCOUNTRYNAMES[static_cast<size_t>(countries)]);
    // The seven rows just before a COUNTRY row are its priority cards: for a country at row 7
    // these are rows 0 to 6. Because a set drops duplicates, a size of 7 shows that no priority is
    // repeated.
    KeySet<Product> deck;
    for (size_t j = i - 7; j < i; ++j) {
      const auto key = fromKey<Product>(inverse(field(rows[j], "priority")));
      ASSERT_TRUE(key) << field(rows[j], "priority");
      deck.insert(*key);
    }
    EXPECT_EQ(deck.size(), 7u) << "one card per priority";
    ++countries;
  }
  EXPECT_EQ(countries, NUMCOUNTRIES);
  EXPECT_EQ(taxCards, 9) << "nine tax cards centre the tax row";
  // Row 48 is card VL49. Its priority must name a tax and its subtopic a direction of change.
  const auto& selection = rows[48];
  EXPECT_TRUE(fromKey<TaxKind>(inverse(field(selection, "priority"))));
  const auto change = inverse(field(selection, "subtopic"));
  EXPECT_TRUE(change == "increase" || change == "decrease" || change == "noChange") << change;
}

TEST(CardTable, CatastrophesMoveSomethingAndCoverEveryKindOfMitigation) {
  // The flags gather over the whole deck and are checked after the loop, so a single card may
  // leave most of them false.
  int count = 0;
  bool population = false, product = false, indicator = false;
  bool byProduct = false, byIndicator = false, bySocialContract = false, byTreaty = false;
  for (const auto& r : table()) {
    if (field(r, "topic") != "CATASTROPHE") continue;
    ++count;
    const auto ch = catastrophes::parseEffects(field(r, "subtopic"));
    const auto m = catastrophes::parseMitigation(field(r, "helper"));
    EXPECT_TRUE(!ch.upEcon.empty() || !ch.downEcon.empty() || !ch.upProd.empty() ||
                !ch.downProd.empty() || ch.upPopulation || ch.downPopulation)
        << field(r, "subtopic");
    population = population || ch.upPopulation || ch.downPopulation;
    product = product || !ch.upProd.empty() || !ch.downProd.empty();
    indicator = indicator || !ch.upEcon.empty() || !ch.downEcon.empty();
    // parseMitigation passes on a word it does not know as if it were an indicator, so a misspelt
    // card shows up here as a key that fromKey cannot resolve.
    for (const auto& e : m.econs)
      EXPECT_TRUE(fromKey<Econ>(e)) << field(r, "helper");
    for (const auto& t : m.treaty)
      EXPECT_TRUE(fromKey<Product>(t)) << field(r, "helper");
    EXPECT_FALSE(m.products.empty() && m.econs.empty() && m.treaty.empty()) << field(r, "helper");
    byProduct = byProduct || !m.products.empty();
    byIndicator = byIndicator || m.econs.size() == 1;
    // Two indicators stand for the social contract, which is read as unempl and gap. The overall
    // tax rate gives three and so counts for neither of these flags.
    bySocialContract = bySocialContract || m.econs.size() == 2;
    byTreaty = byTreaty || !m.treaty.empty();
  }
  EXPECT_GE(count, 8);
  EXPECT_TRUE(population && product && indicator);
  EXPECT_TRUE(byProduct && byIndicator && bySocialContract && byTreaty);
}

TEST(CardTable, ATableThatCannotNameTheCountriesSaysWhatIsWrong) {
  const std::string header = "topic,subtopic,priority,qrcode,cardnum,helper\n";
  // An empty name gives five nameless COUNTRY rows; any other is numbered, from Land0 to Land4.
  auto countries = [](const std::string& name) {
    std::string rows;
    for (int i = 0; i < 5; ++i)
      rows += "COUNTRY," + (name.empty() ? name : name + std::to_string(i)) + ",,,,\n";
    return rows;
  };
  // A "Land" row is 18 characters with its newline, so the first 40 hold two whole rows and the
  // stub "COUN", which is not a COUNTRY topic. Hence the count of 2 in that case.
  const std::pair<std::string, std::string> cases[] = {
      {"", "holds no cards"},
      {header, "holds no cards"},
      {"\x01\x02\xff garbage\n\x7f more\n", "has no topic column"},
      {"topic,priority\nCOUNTRY,x\nCOUNTRY,y\n", "has no subtopic column"},
      {header + countries(""), "has a COUNTRY card without a name (card 1)"},
      {header + "TAX,Up,,,,\n" + countries("Land").substr(0, 40), "has 2 COUNTRY cards, not 5"},
      {header + countries("Land"), ""},
  };
  for (const auto& [text, problem] : cases) {
    const Records rows = common::parseCSVText(text, false, false);
    EXPECT_EQ(cardTableProblem(rows, cardsFromRows(rows)), problem) << text;
  }
  EXPECT_EQ(cardTableProblem(table(), cardsFromRows(table())), "");
}

TEST(CardTable, TextsAreCutToWhatACardCanShowOnACharacterBoundary) {
  std::string longName;
  for (int i = 0; i < 50000; ++i)
    longName += "\u00e9"; // two bytes each
  // The name is 50000 characters but 100000 bytes, so a cut that counted bytes would give a
  // different length from one that counts characters.
  const Records rows = {
      {{"topic", "COUNTRY"}, {"subtopic", longName}, {"helper", std::string(5000, 'h')}},
      {{"topic", "TAX"}, {"subtopic", std::string(100000, 's')}},
  };
  const auto cards = cardsFromRows(rows);
  ASSERT_EQ(cards.size(), 2u);
  // A country's name keeps 64 characters, here 128 bytes, while the helper and the subtopic of the
  // TAX card keep 1000.
  EXPECT_EQ(cards[0].subtopic, longName.substr(0, 64 * 2));
  EXPECT_EQ(cards[0].helper, std::string(1000, 'h'));
  EXPECT_EQ(cards[1].subtopic, std::string(1000, 's'));
}

} // namespace
