// Tests of the developer batch run: whole games, their result files, losers, "enlightened".
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "common/core/diagnostics/app_flags.h"
#include "fixture.h"
#include "game/model/cycle/calculations.h"
#include "game/model/cycle/turns.h"
#include "game/model/data_file.h"
#include "game/model/extras/batch.h"
#include "game/model/model_ui.h"
#include "tests/full_disk.h"

using model::BB;

using common::lobal;
using common::NUMSIMS;

using model::Econ;
using model::Product;
using namespace model::calculations;
using nlohmann::json;

namespace {

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

class BatchTest : public ModelFixture {
protected:
  void SetUp() override { start("simulator", true); }
  void TearDown() override {
    NUMSIMS = 20;
    model::turns::setCloseObserver(nullptr);
    ModelFixture::TearDown();
  }
  void gameLength(int decades) {
    BB.MAXCYCLES = decades;
    lobal.set("simYears", decades);
  }
  // Alhambra's unemployment at 10 in decade 1 busts it at the first close of every game.
  void bustEveryGame() {
    auto bust = [] { BB.econState[0][Econ::unempl].set(1, 10); };
    bust();
    rt->bus().listenFor("resetGame", [bust](const engine::Event&) {
      bust();
      return false;
    });
  }
  std::string file(const char* name) const {
    return engine::readFile(temporary() / name).value_or("");
  }
  void runToEnd() {
    for (int i = 0; i < 2000 && NUMSIMS > 0; ++i)
      rt->advance(50);
    rt->advance(5000);
  }
};

} // namespace

TEST_F(BatchTest, TwentyBustedGamesAppendTwentyRecordsThenStop) {
  gameLength(10);
  bustEveryGame();
  NUMSIMS = 20;
  EXPECT_TRUE(simulate());
  runToEnd();
  EXPECT_EQ(NUMSIMS, 0);
  EXPECT_TRUE(hasLine("sim remaining: 0"));

  const std::string winners = file(SIMWINNERS), losers = file(SIMLOSERS);
  EXPECT_EQ(count(winners, "\n\n{\"compet\": "), 20u);
  EXPECT_EQ(count(losers, "\n\n{\"compet\": "), 20u);
  EXPECT_EQ(count(winners, "\n\"enlight\": null},"), 20u);

  // Read back as the analysis does: the trailing comma does not stop the decoder.
  std::filesystem::create_directories(temporary() / "data");
  std::filesystem::copy_file(temporary() / SIMWINNERS, temporary() / "data" / SIMWINNERS);
  auto records = model::loadDataFile("data/simWinners", engine::Dir::temporary, true, true);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 20u);
  for (const json& r : *records)
    EXPECT_TRUE(r["enlight"].is_null());
  // Each game ended at its first close: one year, two priorities and the highest tax.
  const json& year = (*records)[0]["compet"][0];
  ASSERT_EQ(year.size(), 3u);
  EXPECT_NE(year[2].get<std::string>().find(':'), std::string::npos);

  rt->advance(10000);
  EXPECT_EQ(count(file(SIMWINNERS), "{\"compet\""), 20u);
}

TEST_F(BatchTest, EachYearIsADecadeWithOneClose) {
  gameLength(3);
  NUMSIMS = 1;
  BB.npcPriorities[0] = model::Strategy::security;
  std::vector<double> militSpend;
  model::turns::setCloseObserver(
      [&] { militSpend.push_back(BB.deltas[0][model::Coef::militSpend]); });

  simulate();
  EXPECT_EQ(militSpend.size(), 3u) << "one close a year";
  EXPECT_EQ(lobal.integer("decade"), 3);
  // The priority effects reach every year: the security weight moves militSpend each time.
  ASSERT_EQ(militSpend.size(), 3u);
  EXPECT_NE(militSpend[0], 0);
  EXPECT_NE(militSpend[1], militSpend[0]);
  EXPECT_NE(militSpend[2], militSpend[1]);
  // A game that ends without a bust still writes its result.
  EXPECT_EQ(count(file(SIMWINNERS), "{\"compet\""), 1u);

  // The security strategy in decade 1 without warnings: its major pair and taxes 10/25/40/15.
  json alhambra = choicesJson(0);
  ASSERT_EQ(alhambra.size(), 3u);
  EXPECT_EQ(alhambra[0], json({"security", "manufacturing", "taxCorp:40"}));
  EXPECT_EQ(BB.countries[0].tax, (std::array<std::string, 2>{"taxCorp", "40"}));
  EXPECT_TRUE(choicesJson(model::NOCOUNTRY).is_null());
}

TEST_F(BatchTest, UnderTheChoiceRulesEachYearClosesAndRebalancesOnceWithOneSummary) {
  gameLength(3);
  NUMSIMS = 1;
  model::RecordingModelUi ui;
  BB.ui = &ui;
  model::turns::useRules(model::turns::Rules::choice);
  model::PerCountry<model::ByKey<model::Product, double>> atClose{};
  int closes = 0;
  model::turns::setCloseObserver([&] {
    ++closes;
    atClose = BB.currentValues;
  });

  simulate();
  EXPECT_EQ(closes, 3);
  EXPECT_EQ(BB.currentValues, atClose) << "the year was rebalanced again after its close";
  int winner = 0, gameOver = 0;
  for (const auto& c : ui.calls) {
    winner += c.starts_with("alertBig Winner|") ? 1 : 0;
    gameOver += c.starts_with("alertBig Game Over") ? 1 : 0;
  }
  EXPECT_EQ(winner, 1);
  EXPECT_EQ(gameOver, 0);
  EXPECT_EQ(count(file(SIMWINNERS), "{\"compet\""), 1u);
  EXPECT_EQ(count(file(SIMLOSERS), "{\"compet\""), 1u);
  EXPECT_EQ(NUMSIMS, 0);
  rt->advance(5000);
  EXPECT_EQ(count(file(SIMWINNERS), "{\"compet\""), 1u);
  BB.ui = nullptr;
}

TEST_F(BatchTest, NothingIsRecordedOffTheSimulatorOrUnderTheStrategyTest) {
  gameLength(2);
  NUMSIMS = 1;
  model::TESTSTRAT = true;
  simulate();
  EXPECT_TRUE(hasLine("NOT saving simulation result"));
  EXPECT_FALSE(std::filesystem::exists(temporary() / SIMWINNERS));
  EXPECT_EQ(NUMSIMS, 1);

  start("device", true);
  model::TESTSTRAT = false;
  gameLength(2);
  simulate();
  EXPECT_FALSE(std::filesystem::exists(temporary() / SIMWINNERS));
  EXPECT_FALSE(BB.choices[0].get(1));
  EXPECT_FALSE(hasLine("NOT saving simulation result"));
}

TEST_F(BatchTest, HighestTaxNamesTheFirstOfTheLargestRates) {
  struct Case {
    model::TaxRates rates;
    std::string kind;
    double rate;
  };
  const Case cases[] = {
      {model::rates(10, 25, 40, 10), "taxCorp", 40},
      {model::rates(10, 10, 10, 10), "taxMid", 10}, // the first met
      {model::rates(0, 0, 0, 0), "none", 0},
  };
  for (const Case& c : cases) {
    BB.taxChoices[1] = c.rates;
    EXPECT_EQ(highestTax(1), std::make_pair(c.kind, c.rate));
  }
}

TEST_F(BatchTest, TheEnlightenedAndTheLosersAreFoundAndTiesGoToTheEarlierCountry) {
  lobal.set("decade", 2);
  for (auto& country : BB.econState)
    for (auto& history : country)
      history.set(2, 5);
  EXPECT_EQ(enlightened(), std::make_pair(std::string("none"), 0));

  BB.econState[0][Econ::unempl].set(2, 4.9);
  BB.econState[0][Econ::gap].set(2, 4.9);
  BB.econState[2][Econ::unempl].set(2, 4.9); // gap still 5: not enlightened
  EXPECT_EQ(enlightened(), std::make_pair(std::string("Alhambra"), 1));

  // Every trade balance is 0 after a reset; Sinhasa short of manufacturing is 5 lower.
  BB.currentValues[2][Product::manufacturing] = 15;
  BB.econState[3][Econ::unempl].set(2, 7);
  BB.econState[3][Econ::gap].set(2, 6);
  auto [trade, misery] = findLosers();
  EXPECT_EQ(trade, (Winner{-5, 2}));
  EXPECT_EQ(misery, (Winner{13, 3}));

  // Ties keep the earlier country.
  BB.currentValues[2][Product::manufacturing] = 20;
  EXPECT_EQ(findLosers().first, (Winner{0, 0}));
}

TEST_F(BatchTest, RunBatchReportsTheAnalysisOfItsGames) {
  gameLength(2);
  std::ostringstream report;
  EXPECT_EQ(runBatch(*rt, 3, report), 0);
  const std::string text = report.str();
  EXPECT_NE(text.find("winners: \n\tsecurity:\t\t"), std::string::npos) << text;
  EXPECT_NE(text.find("losers: \n"), std::string::npos);
  EXPECT_NE(text.find("batch: 3 games recorded in "), std::string::npos);

  // Every losers' record names a country, so the losers' favourites add up to the games
  // (unless a country put no product first, which a played year never does).
  int total = 0;
  std::istringstream lines(text.substr(text.find("losers: ")));
  std::string line;
  std::getline(lines, line);
  for (int i = 0; i < 7 && std::getline(lines, line); ++i)
    total += std::stoi(line.substr(line.rfind('\t') + 1));
  EXPECT_EQ(total, 3);
}

TEST_F(BatchTest, RunBatchSaysWhenAGameCannotEnd) {
  BB.MAXCYCLES = 5;
  lobal.set("simYears", 2); // two years of a five-decade game: no close ends it
  std::ostringstream report;
  EXPECT_EQ(runBatch(*rt, 2, report), 1);
  EXPECT_NE(report.str().find("a game did not end"), std::string::npos);
}

TEST_F(BatchTest, AFullDiskKeepsTheEarlierRecordsWholeAndFailsTheRun) {
  gameLength(2);
  std::ostringstream first;
  ASSERT_EQ(runBatch(*rt, 2, first), 0);
  const std::string winners = file(SIMWINNERS), losers = file(SIMLOSERS);
  ASSERT_EQ(count(winners, "\n\n{\"compet\": "), 2u);

  // A new batch after a reset, with room for a few more bytes, not for a record.
  rt->bus().broadcast(engine::Event("resetGame", {{"action", "reset"}}));
  std::ostringstream report;
  {
    testkit::FullDisk full(std::min(winners.size(), losers.size()) + 8);
    EXPECT_EQ(runBatch(*rt, 1, report), 1);
  }
  EXPECT_EQ(file(SIMWINNERS), winners);
  EXPECT_EQ(file(SIMLOSERS), losers);
  const std::string text = report.str();
  EXPECT_NE(text.find("batch: the records of 1 of 1 games could not be written: "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("tally reads 2 records: 0 of this run, 2 of earlier runs"), std::string::npos)
      << text;
  EXPECT_NE(text.find("batch: 0 games recorded in "), std::string::npos) << text;
}

TEST_F(BatchTest, AResultFileThatCannotBeWrittenIsReportedNotCountedAsRecorded) {
  gameLength(2);
  std::filesystem::create_directories(temporary() / SIMLOSERS); // a folder in the way
  std::ostringstream report;
  EXPECT_EQ(runBatch(*rt, 3, report), 1);
  const std::string text = report.str();
  EXPECT_NE(text.find("batch: the records of 3 of 3 games could not be written: "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("batch: 0 games recorded in "), std::string::npos) << text;
  // The other file has every game's record.
  EXPECT_EQ(count(file(SIMWINNERS), "\n\n{\"compet\": "), 3u);
}
