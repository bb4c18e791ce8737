// CSV tables and JSON data files: the reader's cases as one table, names, and refusals.
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/core/data_file_io.h"
#include "common/core/qv.h"
#include "tests/testkit/toolkit.h"

using common::Json;
using Rec = std::map<std::string, std::string>;
using Recs = std::vector<Rec>;
namespace fs = std::filesystem;

namespace {
// Creates the parent folders first, because std::ofstream makes no folders and would fail without
// a word. Binary mode keeps line ends such as "\r\n" exactly as the test gives them.
void writeText(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f << s;
}
} // namespace

// The header line gives the keys and is not a record itself. A finished text yields one more empty
// record at its end, with or without a final line feed: "a,b\n1,2" gives the record and then {}.
// Only an unclosed quote or an empty file ends without it, so callers must expect a last record
// with no fields.
TEST(Csv, TheReaderTakesHeadersQuotesAndLineEndsAsWritten) {
  struct Case {
    const char* what;
    std::string text;
    // The keys are lower case because the loop passes false for keeping the header's case:
    // "SubTopic" is looked up as "subtopic".
    Recs want;
  };
  // A piece under three bytes counts as an empty record: "xy" gives {} while "foo" and "xyz" are
  // read. Fields beyond the header are dropped, and a header without a field gets no key, so "xyz"
  // under "a,b" has no "b" and at("b") would throw.
  const Case cases[] = {
      {"header and one record",
       "Topic,SubTopic,Priority\nTAX,,taxTop\n",
       {{{"topic", "TAX"}, {"subtopic", ""}, {"priority", "taxTop"}}, {}}},
      {"no final line feed", "a,b\n1,2", {{{"a", "1"}, {"b", "2"}}, {}}},
      {"line end inside quotes disappears",
       "a,b\n\"two\nlines\",x\n",
       {{{"a", "twolines"}, {"b", "x"}}, {}}},
      {"doubled quotes",
       "a,b\n\"say \"\"hi\"\"\",\"\"\"\"\n",
       {{{"a", "say \"hi\""}, {"b", "\""}}, {}}},
      {"quoted separator", "a,b\n\"x,y\",z\n", {{{"a", "x,y"}, {"b", "z"}}, {}}},
      {"blank line is an empty record",
       "a\nfoo\n\nbar\n",
       {{{"a", "foo"}}, {}, {{"a", "bar"}}, {}}},
      {"empty first line", "\nh1,h2\nv1,v2\n", {{{"h1", "v1"}, {"h2", "v2"}}, {}}},
      {"more and fewer fields than the header",
       "a,b\n1,2,3\nxyz\n",
       {{{"a", "1"}, {"b", "2"}}, {{"a", "xyz"}}, {}}},
      {"short pieces are empty records", "a\nxy\n", {{}, {}}},
      {"empty fields in the middle", "a,b,c\nq,,r\n", {{{"a", "q"}, {"b", ""}, {"c", "r"}}, {}}},
      {"carriage returns", "a,b\r\n1,2\r\n", {{{"a", "1"}, {"b", "2"}}, {}}},
      {"byte-order mark", "\xEF\xBB\xBFName\nval1\n", {{{"name", "val1"}}, {}}},
      {"unclosed quote keeps the rest",
       "a,b\nx,\"open field\n",
       {{{"a", "x"}, {"b", "open field"}}}},
      // The quoted field is cut at the mark: a 2-byte piece, then the rest as a record.
      {"record mark inside a field cuts it",
       "a,b\n\"p@##@q\",r\n",
       {{}, {{"a", "q\""}, {"b", "r"}}, {}}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::parseCSVText(c.text, false, false), c.want) << c.what;
  }
  // Header names keep their case when asked.
  EXPECT_EQ(common::parseCSVText("Topic\nXyz\n", true, false), (Recs{{{"Topic", "Xyz"}}, {}}));
}

TEST(Csv, SecondReaderMarksLineEnds) {
  // "@@" goes in front of a line that leaves a quote open, and replaces the carriage returns
  // of a closing line, header included.
  EXPECT_EQ(common::parseCSVText("a,b\n\"first\nsecond\",x\n", false, true),
            (Recs{{{"a", "@@\"firstsecond\""}, {"b", "x"}}, {}}));
  // Both lines end in a carriage return, so the key itself becomes "a@@" and a lookup by "a" would
  // find nothing.
  EXPECT_EQ(common::parseCSVText("a\r\nv\r\n", false, true), (Recs{{{"a@@", "v@@"}}, {}}));
}

TEST(Csv, ALineSplitsAtEachSeparatorAndSkipsTheCharacterAfterAQuote) {
  using V = std::vector<std::string>;
  EXPECT_EQ(common::parseCSVLine("a,,b"), (V{"a", "", "b"}));
  // A separator at the very end opens no further field: "a," gives one field, although the empty
  // field in the middle of "a,,b" is kept.
  EXPECT_EQ(common::parseCSVLine("a,"), (V{"a"}));
  // The closing quote ends "q" and the x is skipped as if it were the separator. The real comma
  // then ends an empty field, and y is the third.
  EXPECT_EQ(common::parseCSVLine("\"q\"x,y"),
            (V{"q", "", "y"})); // the character after a quote is skipped
  EXPECT_EQ(common::parseCSVLine("a\tb", '\t'), (V{"a", "b"}));
  // A lone quote still opens a field, so the result is one empty string; an empty line gives no
  // field at all.
  EXPECT_EQ(common::parseCSVLine("\""), (V{""}));
  EXPECT_TRUE(common::parseCSVLine("").empty());
}

TEST(Csv, FilesByNameFolderAndPrefix) {
  testkit::Toolkit tk;
  writeText(tk.documents() / "cards_list.csv", "n\nfirst\n");
  writeText(tk.resources() / "topics" / "Velbora.csv", "Topic,Cardnum\nCOUNTRY,1\n");
  // The name is trimmed, its inner space becomes an underscore and ".csv" is added, so this reads
  // cards_list.csv. The next call shows that a name already in that form is left as it is.
  EXPECT_EQ(QV.parseCSVFile(" cards list "), (Recs{{{"n", "first"}}, {}}));
  EXPECT_EQ(QV.parseCSVFile("cards_list.csv").size(), 2u);
  // The prefix goes in front of the file name to reach the subfolder, but the log line names only
  // the file.
  const auto cards = QV.parseCSVFile("Velbora.csv", engine::Dir::resource, "topics/");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].at("topic"), "COUNTRY");
  EXPECT_TRUE(tk.hasLine("loading file: Velbora.csv"));
  // Three lines are the header, the one card and the empty piece after the last line feed; the
  // result has two records because the header is not one.
  EXPECT_TRUE(tk.hasLine("lines in arr: 3"));
  EXPECT_TRUE(QV.parseCSVFile("missing").empty());
  EXPECT_TRUE(tk.hasLine("could not load data file: missing.csv"));
}

// The steps share the toolkit's folders, so their order counts: the saves make the files that are
// listed and copied later, and the temporary folder is listed before the copy puts a second file
// there.
TEST(DataFiles, SaveCopyAndList) {
  testkit::Toolkit tk;
  const Json v = {{"score", 3}, {"name", "A"}};
  // With no folder given the file goes to documents; the space becomes an underscore and
  // "_data.json" is added.
  EXPECT_TRUE(QV.saveDataFile("my scores", v));
  EXPECT_EQ(Json::parse(*engine::readFile(tk.documents() / "my_scores_data.json")), v);
  // The last argument leaves "_data" out of the file name, and std::nullopt keeps the default
  // folder.
  EXPECT_TRUE(QV.saveDataFile("my scores", v, std::nullopt, true));
  EXPECT_TRUE(fs::exists(tk.documents() / "my_scores.json"));
  EXPECT_TRUE(QV.saveDataFile("t", v, engine::Dir::temporary));
  EXPECT_TRUE(fs::exists(tk.temporary() / "t_data.json"));

  std::vector<std::pair<std::string, std::string>> alerts;
  QV.alertHook = [&](const std::string& h, const std::string& m) { alerts.emplace_back(h, m); };
  EXPECT_FALSE(QV.saveDataFile("", v));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0],
            (std::pair<std::string, std::string>{"Oops", "Filename missing for data file save"}));

  // In the resource folder the list comes from a text file named after the pattern, "images" plus
  // "_files.txt". Its lines are trimmed, carriage return included, and the blank line and the
  // two-letter "ab" are dropped.
  writeText(tk.resources() / "images_files.txt", "  a.png \nab\n\nlong_name.jpg\r\n");
  EXPECT_EQ(QV.getFileList("images", engine::Dir::resource),
            (std::vector<std::string>{"a.png", "long_name.jpg"}));
  EXPECT_TRUE(QV.getFileList("nothing", engine::Dir::resource).empty());
  // An empty pattern without a folder lists the temporary folder, which holds only t_data.json at
  // this point.
  const auto temp = QV.getFileList("");
  EXPECT_EQ(temp, (std::vector<std::string>{"t_data.json"}));
  // In any other folder the pattern is a subfolder.
  writeText(tk.documents() / "saves" / "game1.json", "{}");
  writeText(tk.documents() / "saves" / "x", "short names are dropped");
  EXPECT_EQ(QV.getFileList("saves", engine::Dir::documents),
            std::vector<std::string>{"game1.json"});
  EXPECT_TRUE(QV.getFileList("absent", engine::Dir::documents).empty());
  EXPECT_TRUE(QV.getFileList("../documents", engine::Dir::temporary).empty());

  EXPECT_TRUE(QV.copyFile("my_scores.json", engine::Dir::documents, engine::Dir::temporary));
  EXPECT_EQ(*engine::readFile(tk.temporary() / "my_scores.json"),
            *engine::readFile(tk.documents() / "my_scores.json"));
  EXPECT_FALSE(QV.copyFile("absent.json", engine::Dir::documents, engine::Dir::temporary));
}

TEST(DataFiles, PathsInNamesAreRefused) {
  testkit::Toolkit tk;
  writeText(tk.documents() / "secret.json", "{}");
  for (const char* name : {"../x", "a/b", "..", "sub\\x"}) {
    EXPECT_FALSE(QV.saveDataFile(name, Json(1))) << name;
    EXPECT_FALSE(QV.copyFile(name, engine::Dir::documents, engine::Dir::temporary)) << name;
    EXPECT_TRUE(QV.getFileList(name, engine::Dir::resource).empty()) << name;
  }
  EXPECT_FALSE(
      QV.copyFile("../documents/secret.json", engine::Dir::temporary, engine::Dir::resource));
  EXPECT_TRUE(tk.hasLineContaining("plain names only"));
  // Joined to the documents folder, "../x" with its "_data.json" ending would have landed here,
  // one level up.
  EXPECT_FALSE(fs::exists(tk.documents().parent_path() / "x_data.json"));
}

TEST(DataFiles, StepsFailWithTheirReasons) {
  testkit::Toolkit tk;
  const fs::path absent = tk.documents() / "absent.json";
  const auto copied = common::copyWholeFile(absent, tk.temporary() / "absent.json");
  EXPECT_EQ(copied.error(), "cannot open " + absent.string() + ": No such file or directory");
  // A copy that fails on its source must not leave an empty target behind.
  EXPECT_FALSE(fs::exists(tk.temporary() / "absent.json"));

  // A folder in the way of the write's temporary file.
  const fs::path target = tk.documents() / "blocked_data.json";
  // The write goes first to the target's name plus ".tmp" and the process id. A folder of that
  // name makes the creation fail even when the tests run as root, which a permission change would
  // not.
  fs::path blocker = target;
  blocker += ".tmp" + std::to_string(getpid());
  fs::create_directories(blocker);
  const auto written = common::writeDataFile(target, Json{{"a", 1}});
  EXPECT_EQ(written.error(),
            "cannot create a temporary file for " + target.string() + ": Is a directory");
  // The target's own name is not touched when the temporary file cannot be made, so a failed write
  // leaves no half-written data file.
  EXPECT_FALSE(fs::exists(target));

  struct Case {
    std::string text;
    // Asks for the text to be read as the inside of a list: objects parted by commas, where a
    // comma after the last one is accepted.
    bool makelist;
    bool ok;
    Json value;
  };
  // A null becomes 0, both as an object member and as a list element. Broken and empty texts are
  // refused with the same reason.
  const Case cases[] = {
      {"{\"a\": null, \"b\": 2}", false, true, Json{{"a", 0}, {"b", 2}}},
      {"{\"a\": 1}, {\"a\": 2},\n", true, true, Json::array({Json{{"a", 1}}, Json{{"a", 2}}})},
      {"[null, 1]", false, true, Json::array({0, 1})},
      {"{\"a\": 1", false, false, nullptr},
      {"", false, false, nullptr},
  };
  for (const Case& c : cases) {
    const auto r = common::decodeDataFile(c.text, c.makelist);
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    // The value is read only on success; a refused text has an error and no value to compare.
    if (r) {
      EXPECT_EQ(*r, c.value) << c.text;
    } else {
      EXPECT_EQ(r.error(), "not a JSON value") << c.text;
    }
  }
}
