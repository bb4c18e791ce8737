// The country choice scene and the country hub through the game binary in the simulator.
#include <fstream>

#include <gtest/gtest.h>

#include "tests/game/views/editor_run.h"

namespace {

// The centres of the five country slots, the groups as wide as a slot, in drawing order.
void slotCentres(const nlohmann::json& node, std::vector<std::pair<double, double>>& out) {
  if (node.value("kind", "") == "group" && std::abs(node.value("width", 0.0) - 1700.0 / 3) < 0.01)
    out.emplace_back(node["x"].get<double>(), node["y"].get<double>());
  if (node.contains("children"))
    for (const auto& c : node["children"])
      slotCentres(c, out);
}

TEST(HubRun, ChoiceSceneToTheHubAndBackToTheBoard) {
  const gamerun::GameRun r = gamerun::runScript("hub_run.txt", "--simulator");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("script passed"), std::string::npos) << r.out;

  std::ifstream in(std::string(VELBORA_BIN_DIR) + "/shots/editor/hub_simulate_dump.json");
  const auto dump = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(dump.is_object());
  std::vector<std::pair<double, double>> centres;
  slotCentres(dump["stage"], centres);
  // (W - 220) / 2 * 2/3 wide, (FULLHGT - 80) / 3 high, zigzagging from x = 110.
  const std::pair<double, double> want[] = {
      {393.33, 413.33}, {676.67, 786.67}, {960, 413.33}, {1243.33, 786.67}, {1526.67, 413.33}};
  ASSERT_EQ(centres.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(centres[i].first, want[i].first, 0.01) << i;
    EXPECT_NEAR(centres[i].second, want[i].second, 0.01) << i;
  }
}

} // namespace
