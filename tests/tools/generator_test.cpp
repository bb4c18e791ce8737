// The generators' run: the stamp the build relies on, the inputs they read, the names they accept.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/art/generator.h"

namespace fs = std::filesystem;

namespace {

// Runs the generators against a scratch folder and checks their exit status, the pictures they
// leave and the stamp that lists them. Most tests call art::runGenerator in this process with a
// small drawing callback, and the last one starts the built board generator through the shell. The
// fixture gives each test an empty folder, where run() puts the pictures under res and the stamp
// beside it, write() lays down input files and read() fetches the stamp back.
class GeneratorRun : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("velbora-art-" + std::to_string(::getpid()) + "-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Process ids come round again, and files left by an earlier run would let the exists checks
    // pass on old pictures.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Builds the command line a generator gets: program name, picture folder, stamp, then the
  // inputs. The result is the generator's exit status.
  int run(const std::function<void(art::Output&)>& draw, std::vector<std::string> inputs = {}) {
    std::vector<std::string> args{"gen", (dir / "res").string(), stamp().string()};
    args.insert(args.end(), inputs.begin(), inputs.end());
    // The pointers reach into the strings of args, so args must be complete before the first one
    // is taken.
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    return art::runGenerator(static_cast<int>(argv.size()), argv.data(), "gen", draw);
  }
  fs::path stamp() const { return dir / "gen.stamp"; }
  // A missing file reads as an empty string.
  std::string read(const fs::path& f) const {
    std::ifstream in(f);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces a file of the same name. The unnamed stream closes at the end of its statement, so
  // the text is on disk before the path is returned.
  fs::path write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  fs::path dir;
};

TEST_F(GeneratorRun, TheStampListsWhatWasWritten) {
  EXPECT_EQ(run([](art::Output& out) {
              out.save(art::Canvas(4, 4, {1, 0, 0, 1}), "pics/a.png");
              out.save(art::Canvas(4, 4, {0, 1, 0, 1}), "cards/b.jpg");
            }),
            0);
  // Paths are relative to the picture folder, one to a line, in the order they were saved.
  EXPECT_EQ(read(stamp()), "pics/a.png\ncards/b.jpg\n");
  EXPECT_TRUE(fs::exists(dir / "res/pics/a.png"));
  EXPECT_TRUE(fs::exists(dir / "res/cards/b.jpg"));
}

TEST_F(GeneratorRun, AFailedPictureFailsTheRunAndRemovesTheOldStamp) {
  // There must be an old stamp to begin with, or its absence at the end would prove nothing.
  write("gen.stamp", "old\n");
  // A file where a folder must go: the picture cannot be written.
  fs::create_directories(dir / "res");
  write("res/pics", "not a folder");
  EXPECT_EQ(run([](art::Output& out) {
              out.save(art::Canvas(4, 4), "pics/a.png");
              out.save(art::Canvas(4, 4), "b.png");
            }),
            1);
  EXPECT_FALSE(fs::exists(stamp())) << "the build would take the run for done";
  EXPECT_TRUE(fs::exists(dir / "res/b.png")) << "the other pictures are still drawn";
}

TEST_F(GeneratorRun, InputsByFileName) {
  const auto table = write("Velbora.csv", "topic,cardnum\nCATASTROPHE,50\n\nCOUNTRY,8\n");
  const auto manifest = write("topics.txt", "# comment\nTrade|trade\r\n\nTaxes\n");
  std::vector<std::map<std::string, std::string>> cards;
  std::vector<std::string> lines;
  EXPECT_EQ(run(
                [&](art::Output& out) {
                  cards = out.cards();
                  lines = out.lines("topics.txt");
                },
                {table.string(), manifest.string()}),
            0);
  // Read as the game reads it: a blank line is an empty record and keeps its place.
  ASSERT_GE(cards.size(), 3u);
  EXPECT_EQ(cards[0].at("cardnum"), "50");
  EXPECT_EQ(cards[2].at("topic"), "COUNTRY");
  // The comment and the blank line are dropped, and the carriage return after "Trade|trade" is
  // gone.
  EXPECT_EQ(lines, (std::vector<std::string>{"Trade|trade", "Taxes"}));
}

TEST_F(GeneratorRun, AMissingInputFailsTheRun) {
  EXPECT_EQ(run([](art::Output& out) { EXPECT_TRUE(out.cards().empty()); }), 1);
  // Here the path is given but the file was not written; above, no input was named at all.
  EXPECT_EQ(run([](art::Output& out) { out.lines("topics.txt"); }, {(dir / "topics.txt").string()}),
            1);
  EXPECT_FALSE(fs::exists(stamp()));
}

// Two dots in a row are refused even inside a name, as in "x..y", while single dots and spaces
// pass. Bytes outside ASCII are refused too.
TEST(PlainName, OnlyPlainNamesChooseFiles) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"Alhambra", true}, {"Interest Rates", true}, {"a_b-c.d", true}, {"", false},
               {"../x", false},    {"a/b", false},           {"a\\b", false},   {"..", false},
               {"x..y", false},    {"caf\xc3\xa9", false}};
  for (const auto& c : cases)
    EXPECT_EQ(art::plainName(c.name), c.plain) << c.name;
}

} // namespace

// The board's generator run on a card table of its own: a new catastrophe record gets its face
// with no other change; a record without a plain number, or countries the board would not use,
// cost a log line, not the build.
TEST_F(GeneratorRun, BoardArtFollowsTheCardTable) {
  // Four countries shared by both tables below; each table adds its own fifth.
  const std::string countries = "COUNTRY,Alhambra,,VL01,1,\nCOUNTRY,Laucatan,,VL02,2,\n"
                                "COUNTRY,Sinhasa,,VL03,3,\nCOUNTRY,Bucillo,,VL04,4,\n";
  const auto table =
      write("Velbora.csv", "topic,subtopic,priority,qrcode,cardnum,helper\n" + countries +
                               "COUNTRY,Nordia,,VL05,5,\n"
                               "CATASTROPHE,decrease gdp,Meteor,VL61,61,Harm reduced by luck\n"
                               "CATASTROPHE,decrease gdp,Odd,VL62,6x,\n");
  const std::string gen = std::string(VELBORA_BIN_DIR) + "/tools/board_art/velbora_board_art";
  const std::string cmd = gen + " " + (dir / "res").string() + " " + stamp().string() + " ";
  ASSERT_EQ(std::system((cmd + table.string()).c_str()), 0);
  EXPECT_TRUE(fs::exists(dir / "res/cards/Velbora_61.jpg"));
  EXPECT_TRUE(fs::exists(dir / "res/images/nordia.jpg"));
  EXPECT_TRUE(fs::exists(dir / "res/pics/economy_Nordia.png"));
  // The record numbered "6x" is passed over while the run still ends with 0.
  EXPECT_EQ(read(stamp()).find("Velbora_6x"), std::string::npos);

  // A name that could leave its folder: the default names are drawn instead.
  fs::remove_all(dir / "res");
  // Overwrites the first table under the same path, so the command differs in nothing but the
  // table's content.
  const auto unsafe = write("Velbora.csv", "topic,subtopic,priority,qrcode,cardnum,helper\n" +
                                               countries + "COUNTRY,../x,,VL05,5,\n");
  ASSERT_EQ(std::system((cmd + unsafe.string()).c_str()), 0);
  EXPECT_TRUE(fs::exists(dir / "res/images/xingha.jpg"));
  // "images/" + "../x" + ".jpg" would land here, one folder above images.
  EXPECT_FALSE(fs::exists(dir / "res/x.jpg"));
  EXPECT_FALSE(fs::exists(dir / "x.jpg"));
}
