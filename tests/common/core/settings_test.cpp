// The settings store: defaults, stored values that look false, damaged files, failed saves.
#include <fstream>
#include <functional>
#include <utility>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/core/app_vars.h"
#include "common/core/qv.h"
#include "tests/testkit/toolkit.h"

using common::globalist;
using common::lobal;

using common::Json;
namespace fs = std::filesystem;

namespace {
// Any earlier content is replaced, and binary mode keeps damaged bytes exactly as given. The
// stream closes on return, so a load right afterwards sees the whole text.
void writeText(const fs::path& p, const std::string& s) {
  std::ofstream f(p, std::ios::binary);
  f << s;
}
// An absent file becomes a marker text, so a failed comparison shows what happened.
std::string readText(const fs::path& p) {
  auto s = engine::readFile(p);
  return s ? *s : std::string("<missing>");
}
// Parsing throws on invalid text, including the marker for a missing file, so such a file fails
// the calling test.
Json fileJson(const fs::path& p) { return Json::parse(readText(p)); }
} // namespace

TEST(Settings, FreshInstallHoldsAndWritesEveryDefault) {
  testkit::Toolkit tk;
  EXPECT_EQ(lobal.data(), globalist);
  // Spot checks from the defaults table, including keys no screen reads.
  EXPECT_EQ(lobal.number("whenCatTre"), 5);
  EXPECT_EQ(lobal.number("taxTop"), 39);
  EXPECT_EQ(lobal.number("execSalaries"), 300);
  EXPECT_TRUE(lobal.flag("remote"));
  // The fallback is the opposite of the expected value, which proves that false was really stored
  // and not just assumed for a missing key.
  EXPECT_FALSE(lobal.flag("useCards", true));
  EXPECT_EQ(lobal.text("winMetric"), "tradeBalance");
  EXPECT_TRUE(lobal.has("balanceExperience"));
  // The total is fixed at 46, so adding or dropping a default means changing this line too.
  EXPECT_EQ(globalist.size(), 28u + 18u);
  ASSERT_TRUE(saveDefaults());
  EXPECT_EQ(fileJson(tk.documents() / "Defaults.json"), globalist);
}

// Each fallback below differs from the stored value, so a read that took false, 0 or an empty text
// for a missing entry would return the fallback and fail. has reports presence, while truthy looks
// at the value, and the two disagree for a stored false.
TEST(Settings, StoredFalseZeroAndEmptyTextSurviveTheLoad) {
  testkit::Toolkit tk;
  writeText(
      tk.documents() / "Defaults.json",
      R"({"sound": false, "experience": 0, "currency": "", "alias": "Mia", "extra": [1, {"a": 2}]})");
  tk.load();
  EXPECT_FALSE(lobal.flag("sound", true));
  EXPECT_TRUE(lobal.has("sound"));
  EXPECT_FALSE(lobal.truthy("sound"));
  EXPECT_EQ(lobal.number("experience", 9), 0);
  EXPECT_EQ(lobal.text("currency", "x"), "");
  EXPECT_EQ(lobal.text("alias"), "Mia");
  EXPECT_EQ(lobal.table("extra"), (Json{1, {{"a", 2}}}));
  EXPECT_EQ(lobal.number("whenCatTre"), 5); // missing keys come from the defaults
}

// A stored false counts as missing and is replaced, whereas 0 and text count as present. After a
// removal the given default is stored, or 0 when none is given.
TEST(Settings, EnsureGlobalReplacesFalseButKeepsZeroAndText) {
  testkit::Toolkit tk;
  lobal.set("sound", false);
  QV.ensureGlobal("sound", true);
  EXPECT_TRUE(lobal.flag("sound"));

  lobal.set("whenCatTre", 5);
  QV.ensureGlobal("whenCatTre", 6);
  EXPECT_EQ(lobal.number("whenCatTre"), 5);
  lobal.remove("whenCatTre");
  QV.ensureGlobal("whenCatTre", 6);
  EXPECT_EQ(lobal.number("whenCatTre"), 6);

  lobal.set("experience", 0);
  QV.ensureGlobal("experience", 4);
  EXPECT_EQ(lobal.number("experience"), 0);
  lobal.remove("experience");
  QV.ensureGlobal("experience");
  EXPECT_EQ(lobal.data()["experience"], 0);

  QV.ensureGlobal("partner", "");
  EXPECT_EQ(lobal.data()["partner"], "");

  // With a third argument the value belongs to an entry inside the key's table. The first call
  // turns false into a map holding 3, and the second finds that entry and leaves it alone.
  lobal.set("prio", false);
  QV.ensureGlobal("prio", 3, "Alhambra");
  QV.ensureGlobal("prio", 4, "Alhambra");
  EXPECT_EQ(lobal.data()["prio"], (Json{{"Alhambra", 3}}));
}

// Setting null amounts to removing the key. Nulls inside nested maps are dropped on saving too,
// but the map that held them stays, here as an empty object. The next load fills the removed keys
// from the defaults.
TEST(Settings, RemovedKeyIsNotSavedAndComesBackWithItsDefault) {
  testkit::Toolkit tk;
  lobal.set("sound", nullptr);
  lobal.remove("alias");
  lobal["scratch"]; // touching an absent entry leaves "no value" behind, never saved
  lobal["nested"]["gone"] = nullptr;
  ASSERT_TRUE(saveDefaults());
  const Json saved = fileJson(tk.documents() / "Defaults.json");
  EXPECT_FALSE(saved.contains("sound"));
  EXPECT_FALSE(saved.contains("alias"));
  EXPECT_FALSE(saved.contains("scratch"));
  EXPECT_EQ(saved["nested"], Json::object());
  tk.load();
  EXPECT_TRUE(lobal.flag("sound"));
  EXPECT_EQ(lobal.text("alias"), "?");
}

TEST(Settings, UnreadableFilesGiveDefaultsAndAreKeptAside) {
  const std::string cases[] = {
      "",                                   // empty
      "[]",                                 // not a map
      "{\"sound\": false, \"alias\": \"Mi", // cut in the middle of a save
      "\x01\x02garbage",                    // damaged
      "42",
      std::string(100, '[') + std::string(100, ']'), // absurdly deep
      "{\"a\":" + std::string(70, '[') + std::string(70, ']') + "}",
  };
  // Each round has its own Toolkit and expects the first copy name to be free. The copy must match
  // the content byte for byte, and it must survive the save that then replaces the damaged file
  // with good defaults.
  for (const auto& content : cases) {
    testkit::Toolkit tk;
    writeText(tk.documents() / "Defaults.json", content);
    tk.load();
    EXPECT_EQ(lobal.data(), globalist) << content;
    EXPECT_EQ(readText(tk.documents() / "Defaults.json.bad"), content);
    ASSERT_TRUE(saveDefaults());
    EXPECT_EQ(fileJson(tk.documents() / "Defaults.json"), globalist);
    EXPECT_EQ(readText(tk.documents() / "Defaults.json.bad"), content); // still there
  }
}

// The damaged file is the sole record of the player's data here, so saving is refused until a copy
// exists. The refusal lasts across several saves and ends with a load that manages to make the
// copy.
TEST(Settings, ADamagedFileThatCannotBeKeptAsideIsNeverSavedOver) {
  testkit::Toolkit tk;
  const std::string damaged = "{\"alias\": \"Mia\", \"sound\": fal";
  writeText(tk.documents() / "Defaults.json", damaged);
  // Every name a copy could take is a folder.
  fs::create_directory(tk.documents() / "Defaults.json.bad");
  // Together with the folder above, these take all five names a copy may have, from .bad to
  // .bad.4.
  for (int i = 1; i < 5; ++i)
    fs::create_directory(tk.documents() / ("Defaults.json.bad." + std::to_string(i)));
  tk.load();
  EXPECT_EQ(lobal.data(), globalist);
  lobal.set("alias", "Changed");
  EXPECT_FALSE(saveDefaults());
  lobal.set("sound", true);
  EXPECT_FALSE(saveDefaults());
  EXPECT_EQ(readText(tk.documents() / "Defaults.json"), damaged);
  // Once a copy can be kept, the next start keeps it and saves again.
  fs::remove(tk.documents() / "Defaults.json.bad.3");
  // This load reads the damaged file again, so the alias changed in memory is lost and the save
  // below writes plain defaults.
  tk.load();
  EXPECT_EQ(readText(tk.documents() / "Defaults.json.bad.3"), damaged);
  EXPECT_TRUE(saveDefaults());
  EXPECT_EQ(fileJson(tk.documents() / "Defaults.json"), globalist);
}

// Every round damages the file, loads it and saves good settings over it. The copies fill the five
// names in order, and once all are taken the one with the oldest modification time gives way.
TEST(Settings, EachDamagedStartKeepsItsOwnCopyUpToFive) {
  testkit::Toolkit tk;
  const fs::path docs = tk.documents();
  // The names stand in the order in which they are used, so index i matches the text "damaged i".
  const std::string names[] = {"Defaults.json.bad", "Defaults.json.bad.1", "Defaults.json.bad.2",
                               "Defaults.json.bad.3", "Defaults.json.bad.4"};
  for (int i = 0; i < 5; ++i) {
    writeText(docs / "Defaults.json", "damaged " + std::to_string(i));
    tk.load();
    ASSERT_TRUE(saveDefaults());
    // Distinct times, oldest first, whatever the clock's grain.
    fs::last_write_time(docs / names[i],
                        fs::file_time_type::clock::now() - std::chrono::hours(10 - i));
  }
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(readText(docs / names[i]), "damaged " + std::to_string(i));
  // A sixth replaces the oldest copy only.
  writeText(docs / "Defaults.json", "damaged 5");
  tk.load();
  EXPECT_EQ(readText(docs / names[0]), "damaged 5");
  for (int i = 1; i < 5; ++i)
    EXPECT_EQ(readText(docs / names[i]), "damaged " + std::to_string(i));
}

// An out-of-range number is dropped by itself and the rest of the file is kept. At the top level
// its key takes the default, inside a map the entry disappears, and inside a list it becomes null
// so that later entries keep their places. The same digits inside a text are left alone.
TEST(Settings, NumbersOutOfRangeTakeTheirDefaultsAndKeepTheRest) {
  testkit::Toolkit tk;
  const std::string content =
      R"({"alias": "Mia", "sound": false, "simYears": 1e400, "note": "1e400",)"
      R"( "catasProb": )" +
      std::string(100000, '9') + R"(, "prio": {"a": -2E+999, "b": 3}, "list": [1, 1e999, 2]})";
  writeText(tk.documents() / "Defaults.json", content);
  tk.load();
  EXPECT_EQ(lobal.text("alias"), "Mia");
  EXPECT_FALSE(lobal.flag("sound", true));
  EXPECT_EQ(lobal.text("note"), "1e400");
  EXPECT_EQ(lobal.number("simYears"), 10);
  EXPECT_EQ(lobal.number("catasProb"), 0.33);
  EXPECT_EQ(lobal.table("prio"), (Json{{"b", 3}}));
  EXPECT_EQ(lobal.table("list"), (Json{1, nullptr, 2}));
  // The original is kept aside even though most of it loaded, since the next save would lose the
  // dropped numbers.
  EXPECT_EQ(readText(tk.documents() / "Defaults.json.bad"), content);
  // A file with nothing out of range is not kept aside.
  testkit::Toolkit fine;
  // 1e-400 is too small for a double and becomes 0. That counts as an ordinary value, so the
  // default is not used and no copy is made.
  writeText(fine.documents() / "Defaults.json", R"({"catasProb": 1e-400, "simYears": 12})");
  fine.load();
  EXPECT_EQ(lobal.number("simYears"), 12);
  EXPECT_EQ(lobal.number("catasProb", 5), 0);
  EXPECT_FALSE(fs::exists(fine.documents() / "Defaults.json.bad"));
}

// The limit counts characters, not bytes: 64 euro signs take 64 * 3 = 192 bytes and none is cut in
// half. Shorter names pass unchanged.
TEST(Settings, CurrencyAndNamesAreCutToSixtyFourCharacters) {
  testkit::Toolkit tk;
  std::string euros;
  for (int i = 0; i < 100; ++i)
    euros += "\u20ac";
  // The byte 0x80 can only continue a UTF-8 character, so a run of them contains no character
  // start to count.
  const std::string stray(1000, '\x80');
  Json file = {{"currency", std::string(10000, '$')}, {"alias", euros}, {"partner", "Ana"}};
  writeText(tk.documents() / "Defaults.json", file.dump());
  tk.load();
  EXPECT_EQ(lobal.text("currency"), std::string(64, '$'));
  EXPECT_EQ(lobal.text("alias").size(), 64u * 3); // 64 signs of three bytes each
  EXPECT_EQ(lobal.text("alias").substr(0, 3), "\u20ac");
  EXPECT_EQ(lobal.text("partner"), "Ana");
  // Bytes that are no characters at all are held to four a character.
  lobal.set("alias", stray);
  ASSERT_TRUE(saveDefaults());
  tk.load();
  // The bound is 64 characters of at most four bytes, 64 * 4 = 256.
  EXPECT_LE(lobal.text("alias").size(), 256u);
}

// Temporary files carry the process id of the save that made them. A child that has ended supplies
// an id whose process is known to be gone, which lets the load treat the file as left behind.
TEST(Settings, TheNextStartRemovesTemporaryFilesOfKilledSaves) {
  testkit::Toolkit tk;
  const pid_t child = fork();
  // _exit skips the exit handlers and buffered output that the child shares with the test program.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until the parent has waited for it, an ended child still occupies its process id and would
  // seem to exist.
  waitpid(child, nullptr, 0);
  const fs::path left = tk.documents() / ("Defaults.json.tmp" + std::to_string(child));
  writeText(left, std::string(1 << 20, 'x'));
  tk.load();
  EXPECT_FALSE(fs::exists(left));
}

// A save first writes a temporary file named after the current process. A folder under that name
// blocks it, so the save stops before it touches the real file.
TEST(Settings, AFailedSaveLeavesTheOldFileAndTheTable) {
  testkit::Toolkit tk;
  lobal.set("alias", "Old");
  ASSERT_TRUE(saveDefaults());
  const std::string before = readText(tk.documents() / "Defaults.json");
  // The temporary file of the next save cannot be created.
  fs::create_directories(tk.documents() / ("Defaults.json.tmp" + std::to_string(getpid())));
  lobal.set("alias", "New");
  const auto saved = saveDefaults();
  EXPECT_FALSE(saved);
  const std::string reason = "cannot create a temporary file for " +
                             (tk.documents() / "Defaults.json").string() + ": Is a directory";
  // The whole message is compared, including the target path and the system's reason at the end.
  EXPECT_EQ(saved.error(), reason);
  EXPECT_EQ(readText(tk.documents() / "Defaults.json"), before);
  EXPECT_EQ(lobal.text("alias"), "New");
}

// Once the handler is installed, suspend and exit write the table, while resume and start leave
// the disk untouched. The alias changes between the two saves to show that exit writes anew.
TEST(Settings, SavedOnSuspendAndExitOnly) {
  testkit::Toolkit tk;
  common::installSaveOnExit(*tk.rt);
  const fs::path file = tk.documents() / "Defaults.json";
  lobal.set("alias", "A");
  tk.rt->lifecycle().dispatch(engine::AppEvent::resume);
  tk.rt->lifecycle().dispatch(engine::AppEvent::start);
  EXPECT_FALSE(fs::exists(file));
  tk.rt->lifecycle().dispatch(engine::AppEvent::suspend);
  EXPECT_EQ(fileJson(file)["alias"], "A");
  EXPECT_TRUE(tk.hasLine("suspending"));
  lobal.set("alias", "B");
  tk.rt->lifecycle().dispatch(engine::AppEvent::exit);
  EXPECT_EQ(fileJson(file)["alias"], "B");
  EXPECT_TRUE(tk.hasLine("exiting"));
}

TEST(Settings, TypedReadsForgiveWrongTypesAndTextKeys) {
  testkit::Toolkit tk;
  writeText(tk.documents() / "Defaults.json",
            R"({"numPlayers": "three", "sound": 1, "alias": 7, "prio": 5,
                "scores": {"1": 10, "2": 20}, "list": [10, 20]})");
  tk.load();
  // Messages from the load are discarded, so that the count below covers just the five mistyped
  // reads: two of numPlayers and one each of sound, alias and prio.
  tk.lines.clear();
  EXPECT_EQ(lobal.number("numPlayers", 5), 5);
  EXPECT_EQ(lobal.integer("numPlayers", 5), 5);
  EXPECT_TRUE(lobal.flag("sound", true));
  EXPECT_EQ(lobal.text("alias", "?"), "?");
  EXPECT_EQ(lobal.table("prio"), Json::object());
  EXPECT_EQ(tk.lines.size(), 5u); // one console line per wrong type
  EXPECT_TRUE(tk.hasLineContaining("numPlayers"));
  // Unlike table, which hands back an empty map and leaves the stored 5 alone, map replaces the
  // stored value.
  EXPECT_EQ(lobal.map("prio"), Json::object()); // made a map for writing

  // byNumber finds entry 2 of a map under the text key "2". In a list it counts from 1, so place 1
  // is the first entry and place 0 gives a null pointer.
  const Json scores = lobal.table("scores");
  ASSERT_NE(common::byNumber(scores, 2), nullptr);
  EXPECT_EQ(*common::byNumber(scores, 2), 20);
  EXPECT_EQ(common::byNumber(scores, 3), nullptr);
  EXPECT_EQ(*common::byNumber(lobal.table("list"), 1), 10);
  EXPECT_EQ(common::byNumber(lobal.table("list"), 0), nullptr);
}

// The typed reads give what the look-ups give after every kind of write, of their own keys
// and of others, including writes that erase entries or replace the whole table.
TEST(Settings, TypedReadsAgreeWithTheLookUpsAfterEveryWrite) {
  testkit::Toolkit tk;
  common::Settings s;
  // The steps run in this order on one table, and each starts from what the previous one left.
  // Moving or removing a step changes what later steps exercise and the final values checked after
  // the loop.
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"nothing yet", [] {}},
      {"set each",
       [&] {
         s.set("decade", 3);
         s.set("numPlayers", 2u);
         s.set("catasProb", 0.25);
         s.set("isRHV", false);
         s.set("allPriorities", true);
       }},
      {"set again in place",
       [&] {
         s.set("decade", 4);
         s.set("catasProb", 1);
         s.set("allPriorities", false);
       }},
      {"other keys around them",
       [&] {
         // These names sort close to the typed keys, so adding them shifts the neighbours in the
         // table. A typed read that relied on an old position would now find the wrong entry.
         for (const char* k : {"decadeX", "decad", "a", "zzz", "isRHW", "catasPro"})
           s.set(k, 9);
       }},
      {"null removes",
       [&] {
         s.set("decade", Json());
         s.set("isRHV", Json());
       }},
      {"set after removal",
       [&] {
         s.set("decade", 6);
         s.set("isRHV", "yes");
       }},
      {"by reference",
       [&] {
         // Assigning through the reference happens after operator[] has returned, so the table
         // gets no call that tells it the new value. The typed reads must still see it.
         s["decade"] = 8;
         s["numPlayers"] = Json();
         s["catasProb"] = "half";
         s["allPriorities"] = 1;
       }},
      {"made a table", [&] { s.map("decade")["x"] = 1; }},
      {"wrong types by set",
       [&] {
         // Both ways of reading must cut 2.9 to 2.
         s.set("decade", 2.9);
         s.set("numPlayers", "two");
         s.set("allPriorities", "yes");
       }},
      {"removed",
       [&] {
         s.remove("catasProb");
         s.remove("decade");
       }},
      {"whole table",
       [&] {
         // Replacing drops keys that the new map lacks, so numPlayers and allPriorities fall back
         // to their defaults here.
         s.replace(Json{{"decade", 5}, {"catasProb", 0.75}, {"isRHV", 1}});
       }},
      {"erased through data()",
       [&] {
         s.data().erase("decade");
         s.data().erase("catasProb");
       }},
      {"written through data()",
       [&] {
         s.data()["decade"] = 11;
         s.data()["catasProb"] = 0.5;
       }},
      {"not a map any more", [&] { s.data() = Json::array(); }},
      {"a map again",
       [&] {
         s.replace(Json{{"numPlayers", 4}, {"allPriorities", true}});
       }},
      {"a copy taken, then written",
       [&] {
         // Writes to the copy must not reach the original. Its numPlayers stays 4 while the copy's
         // becomes 1, and that 1 is then stored as the original's decade.
         common::Settings copy = s;
         copy.set("numPlayers", 1);
         copy.remove("allPriorities");
         s.set("decade", copy.integer("numPlayers"));
       }},
      {"moved away and back",
       [&] {
         // The typed reads must follow the table into the new object and back again, together with
         // the 0.1 written in between.
         common::Settings other = std::move(s);
         other.set("catasProb", 0.1);
         s = std::move(other);
       }},
  };
  for (const auto& [what, write] : writes) {
    write();
    EXPECT_EQ(s.decade(), s.integer("decade", 1)) << what;
    EXPECT_EQ(s.numPlayers(), s.integer("numPlayers", 1)) << what;
    // Both sides are pointers, so they must lead to the very same entry, or both be null when the
    // key is absent.
    EXPECT_EQ(s.catasProb(), s.find("catasProb")) << what;
    // isRHV asks for presence alone, so a stored false or the text "yes" makes it true.
    EXPECT_EQ(s.isRHV(), s.has("isRHV")) << what;
    // Clearing the lines first makes the parity check work: a wrong type brings one line from each
    // of the two reads, and a right type brings none.
    tk.lines.clear();
    EXPECT_EQ(s.allPriorities(), s.flag("allPriorities")) << what;
    EXPECT_TRUE(tk.lines.size() % 2 == 0) << what << ": a wrong type says so on either read";
  }
  // The last steps fix these values: decade 1 came from the copy, numPlayers 4 and the true flag
  // from the last replace, and 0.1 from the moved object.
  EXPECT_EQ(s.decade(), 1);
  EXPECT_EQ(s.numPlayers(), 4);
  ASSERT_NE(s.catasProb(), nullptr);
  EXPECT_EQ(*s.catasProb(), 0.1);
  EXPECT_TRUE(s.allPriorities());
}

TEST(Settings, BadUtf8IsSavedReplacedNotThrown) {
  testkit::Toolkit tk;
  // 0xC3 starts a two-byte character that is not completed, and 0xFF cannot occur in UTF-8. Each
  // becomes one replacement character, written as the three bytes EF BF BD, and the saved file is
  // then valid and needs no copy aside.
  lobal.set("alias", std::string("Ma\xC3") + "\xFF" + "x");
  ASSERT_TRUE(saveDefaults());
  tk.load();
  EXPECT_EQ(lobal.text("alias"), "Ma\xEF\xBF\xBD\xEF\xBF\xBDx");
  EXPECT_FALSE(fs::exists(tk.documents() / "Defaults.json.bad"));
}

// A null becomes a map, and each named level is created if absent. Levels that exist are left as
// they are, so Laucatan keeps its entry while Alhambra gains the deeper one.
TEST(Settings, EnsureTableBuildsOnlyWhatIsMissing) {
  Json tab = nullptr;
  QV.ensureTable(tab, "treaties", "Alhambra");
  EXPECT_EQ(tab, (Json{{"treaties", {{"Alhambra", Json::object()}}}}));
  tab["treaties"]["Laucatan"] = {{"x", 1}};
  QV.ensureTable(tab, "treaties", "Alhambra", "inner");
  QV.ensureTable(tab, "treaties", "Laucatan");
  EXPECT_EQ(tab["treaties"]["Laucatan"], (Json{{"x", 1}}));
  EXPECT_EQ(tab["treaties"]["Alhambra"], (Json{{"inner", Json::object()}}));
}

TEST(Settings, LookupsFindEveryKeyWhateverItsBytes) {
  // Keys that share eight-byte runs, are prefixes of each other, or hold bytes above 0x7f all
  // sit in the table's own order; each must be found, and its near misses not.
  testkit::Toolkit tk;
  // Starting from an empty table leaves only the keys below, so no default can answer for one of
  // them.
  lobal.replace(Json::object());
  const std::string keys[] = {"",
                              "a",
                              "ab",
                              "abcdefgh",
                              "abcdefghi",
                              "abcdefgi",
                              "abcdefgh\x80",
                              "abcdefghZ",
                              std::string("d\xC3\xA9") + "cade",
                              "Z",
                              std::string("a\0b", 3),
                              "zzzzzzzzzzzzzzzzz",
                              "numPlayers",
                              "numStarted",
                              "decade"};
  // Each key stores its own index, so finding a neighbour instead shows up as a wrong number and
  // not just as a hit.
  for (size_t i = 0; i < std::size(keys); ++i)
    lobal.set(keys[i], static_cast<int>(i));
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(lobal.integer(keys[i], -1), static_cast<int64_t>(i)) << i;
    EXPECT_TRUE(lobal.has(std::string_view(keys[i]))) << i;
  }
  // The misses are near ones: a stored key with a character missing, added or changed, so a
  // comparison that stops early or ignores length would accept them.
  for (const char* miss : {"abcdefg", "abcdefgj", "abcdefghj", "numPlayer", "numPlayersX", "b",
                           "zzzzzzzzzzzzzzzz", "d\xC3\xA9"})
    EXPECT_FALSE(lobal.has(miss)) << miss;
  // The explicit length keeps the zero byte and what follows it. A search that stopped at the zero
  // would see just "a", which is stored.
  EXPECT_FALSE(lobal.has(std::string("a\0c", 3)));
  // A view into a longer text reads only its own bytes.
  EXPECT_EQ(lobal.integer(std::string_view("decadeXYZ", 6), -1), 14);
  // The view covers the ten characters of "numPlayers" and leaves out the X, so that key is the
  // one removed.
  lobal.remove(std::string_view("numPlayersX", 10));
  EXPECT_FALSE(lobal.has("numPlayers"));
  EXPECT_TRUE(lobal.has("numStarted"));
}

// The typed decade and player count follow the table whichever way it is written, and
// what they read is what the file gets.
TEST(Settings, TypedDecadeAndPlayersFollowEveryWriteOfTheTable) {
  common::Settings s;
  EXPECT_EQ(s.decade(), 1) << "absent: the game's first decade";
  EXPECT_EQ(s.numPlayers(), 1);
  s.set("decade", 4);
  EXPECT_EQ(s.decade(), 4);
  s["decade"] = 6;
  EXPECT_EQ(s.decade(), 6);
  s.data()["numPlayers"] = 3;
  EXPECT_EQ(s.numPlayers(), 3);
  s.remove("decade");
  EXPECT_EQ(s.decade(), 1);
  s.set("numPlayers", Json());
  EXPECT_EQ(s.numPlayers(), 1);
  // A stored 0 is returned as 0, because the default of 1 applies to a missing or mistyped entry
  // and not to zero.
  s.replace(Json{{"decade", 9}, {"numPlayers", 0}});
  EXPECT_EQ(s.decade(), 9);
  EXPECT_EQ(s.numPlayers(), 0);
  s.map("decade")["x"] = 1; // a table where a number belongs reads as the default
  EXPECT_EQ(s.decade(), 1);
  // Setting a plain number over the map made above restores normal reading.
  s.set("decade", 7.9);
  EXPECT_EQ(s.decade(), 7) << "a number, truncated, as integer reads it";
  EXPECT_EQ(s.data()["decade"], 7.9) << "the table keeps what was written";
}
