// Tests of the batch-result analysis and the data-file reader it uses.
#include <gtest/gtest.h>

#include <fstream>

#include "fixture.h"
#include "game/model/data_file.h"
#include "game/model/extras/strategy.h"

using model::StrategyAnalysis;
using nlohmann::json;

namespace {

class StrategyTest : public ModelFixture {
protected:
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(resources() / "data");
    std::ofstream(resources() / "data" / name) << text;
  }
  // The console lines from the one that starts with `head` on, `n` lines.
  std::vector<std::string> block(const std::string& head, size_t n) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == head)
        return {lines.begin() + i, lines.begin() + std::min(lines.size(), i + n)};
    return {};
  }
};

} // namespace

TEST_F(StrategyTest, CountsTheFavouriteFirstPriorities) {
  // As the batch appends them: each record followed by a comma, no brackets.
  write("simWinners.json",
        "\n\n{\"compet\": [[\"science\",\"education\",\"taxCorp:30\"],[\"agriculture\",\"science\","
        "\"taxTop:35\"],[\"science\",\"healthcare\",\"taxCorp:30\"]],\n\"enlight\": null},"
        // one year each: the tie goes to the product listed first
        "\n\n{\"compet\": "
        "[[\"agriculture\",\"science\"],[\"security\",\"science\"]],\n\"enlight\": null},"
        // a winner named no country
        "\n\n{\"compet\": null,\n\"enlight\": null},"
        // years with a gap come back as a map
        "\n\n{\"compet\": {\"1\": [\"science\",\"education\"], \"3\": [\"science\",\"security\"]},"
        "\n\"enlight\": null},");

  StrategyAnalysis analysis;
  analysis.loadWinLoseData();
  ASSERT_TRUE(analysis.winners.is_array());
  EXPECT_EQ(analysis.winners.size(), 4u);
  EXPECT_TRUE(analysis.losers.is_null()); // no losers file
  EXPECT_TRUE(hasLine("could not load data file: data/simLosers.json"));

  EXPECT_TRUE(analysis.showWinDistribs("winners"));
  const std::vector<std::string> expected = {
      "winners: ",       "\tsecurity:\t\t1", "\thealthcare:\t0",  "\thumanities:\t0",
      "\teducation:\t0", "\tscience:\t\t2",  "\tagriculture:\t0", "\tmanufacturing:\t0"};
  EXPECT_EQ(block("winners: ", 8), expected);

  EXPECT_TRUE(analysis.showWinDistribs("losers"));
  auto losers = block("losers: ", 8);
  ASSERT_EQ(losers.size(), 8u);
  EXPECT_EQ(losers[5], "\tscience:\t\t0");
}

TEST(DataFileText, FragmentsBecomeAListAndEveryNullBeforeACommaBecomesZero) {
  struct Case {
    const char* text;
    bool makelist;
    const char* decoded;
  };
  const Case cases[] = {
      {"\n\n{\"a\": 1},\n\n{\"a\": 2},\n", true, R"([{"a":1},{"a":2}])"},
      {"", true, "[]"},
      {"{\"a\": null, \"b\": [null]}", false, R"({"a":0,"b":[null]})"},
      {"[\"null, too\"]", false, R"(["0, too"])"}, // inside texts as well
  };
  for (const Case& c : cases) {
    json value = json::parse(model::dataFileText(c.text, c.makelist), nullptr, false);
    EXPECT_EQ(value.dump(), c.decoded) << c.text;
  }
}
