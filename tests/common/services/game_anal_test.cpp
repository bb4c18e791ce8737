// The game-analytics plug-in: present only with its keys, set up from the app, keys never shown.
#include "common/services/game_anal.h"

#include "common/core/diagnostics/app_flags.h"
#include "tests/common/core/diagnostics/fixture.h"

using common::appAnalytics;

namespace {

// Builds the game-analytics plug-in from different service configurations and reads it back
// through describe(). The fixture reports the android platform, so the second test, which fills in
// just the Android pair, expects a successful initialisation with that pair. That test follows the
// plug-in from creation through appAnalytics.initGA() and a sent event, then searches its
// description and the captured log lines for the key and the secret.
class GameAnalTest : public ServicesTest {
protected:
  engine::SystemInfo system() override {
    engine::SystemInfo s;
    s.platform = "android";
    return s;
  }
};

TEST_F(GameAnalTest, OnlyACompleteKeyPairYieldsThePlugin) {
  struct Case {
    const char *keyI, *secretI, *keyA, *secretA;
    bool exists;
  } cases[] = {
      {"", "", "", "", false},
      {"kI", "", "", "sA", false},
      {"kI", "sI", "", "", true},
      {"", "", "kA", "sA", true},
  };
  for (const auto& c : cases) {
    common::ServiceConfig cfg;
    cfg.gameKeyIOS = c.keyI, cfg.gameSecretIOS = c.secretI;
    cfg.gameKeyAndroid = c.keyA, cfg.gameSecretAndroid = c.secretA;
    // Key and secret must belong to the same platform: kI with sA fills two fields and still
    // yields null, while kI with sI is enough although the fixture reports android.
    EXPECT_EQ(common::gameAnal(cfg) != nullptr, c.exists) << c.keyI << c.secretI << c.keyA;
  }
}

TEST_F(GameAnalTest, SetUpFromTheAppAndItsLogLinesNeverShowTheKeys) {
  common::VERSION = "1.23";
  common::lobal.set("UID", "VL1700000000123");
  common::ServiceConfig cfg;
  cfg.gameKeyAndroid = "gk-5e3f9a0c";
  cfg.gameSecretAndroid = "gs-77d1b2e4";
  auto plugin = common::gameAnal(cfg);
  ASSERT_TRUE(plugin);
  common::Json d = plugin->describe();
  EXPECT_EQ(d["build"], "1.23");
  EXPECT_EQ(d["userId"], "VL1700000000123");
  EXPECT_EQ(d["infoLog"], true);
  EXPECT_EQ(d["verboseLog"], true);
  // Creating the plug-in does not start it; the flag turns true after initGA() below.
  EXPECT_EQ(d["initialised"], false);

  // As the wrappers use it: the game kind, initialised with the platform's pair.
  appAnalytics.config = cfg;
  appAnalytics.QVga = plugin;
  appAnalytics.ANALENGINE = "game";
  appAnalytics.initGA();
  rt->advance(300);
  appAnalytics.sendEvent("Search", "typed", "red car");
  d = plugin->describe();
  EXPECT_EQ(d["initialised"], true);
  EXPECT_FALSE(d["events"].empty());
  EXPECT_TRUE(hasLine("GameAnalytics: initialised with a game key"));
  const std::string described = d.dump();
  for (const std::string& secret : {cfg.gameKeyAndroid, cfg.gameSecretAndroid}) {
    EXPECT_EQ(described.find(secret), std::string::npos);
    for (const auto& l : lines)
      EXPECT_EQ(l.find(secret), std::string::npos) << l;
  }
}

} // namespace
