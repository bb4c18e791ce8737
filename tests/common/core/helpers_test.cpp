// The list, text, number and colour helpers of the utility table, case by case.
#include <cmath>

#include <gtest/gtest.h>

#include "common/core/qv.h"
#include "tests/testkit/toolkit.h"

using common::Json;

// Halves move toward positive infinity, so 0.125 gives 0.13 but -0.125 gives -0.12, and -2.5 gives
// -2. The double nearest to 1.005 lies just below it, which is why two places give 1.
TEST(Numbers, DecimalPlacesRoundsHalvesUpInBinary) {
  struct Case {
    double num;
    int places;
    double want;
  };
  // The value 0.49999999999999994 is the largest double below one half. Adding 0.5 to it in double
  // arithmetic yields exactly 1, so a plain floor(x + 0.5) would fail this row.
  const Case cases[] = {
      {0.125, 2, 0.13},
      {-0.125, 2, -0.12},
      {1.005, 2, 1},
      {2.5, 0, 3},
      {-2.5, 0, -2},
      {1234.5678, 1, 1234.6},
      {0.49999999999999994, 0, 0},
      {7, 2, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QV.decimalPlaces(c.num, c.places), c.want) << c.num << " to " << c.places;
    EXPECT_EQ(rnd(c.num, c.places), c.want);
  }
  EXPECT_EQ(rnd(0.125), 0.13); // two places by default
}

// A third prints with fourteen significant digits, and whole doubles lose their decimal point.
// Grouping applies to the whole part alone, so the .891 stays ungrouped.
TEST(Numbers, NumbersPrintWithoutTrailingZerosAndWithThousandsCommas) {
  EXPECT_EQ(str(5.0), "5");
  EXPECT_EQ(str(12.3), "12.3");
  EXPECT_EQ(str(0.075), "0.075");
  EXPECT_EQ(str(1.0 / 3), "0.33333333333333");
  EXPECT_EQ(str(true), "true");
  EXPECT_EQ(str(42), "42");
  EXPECT_EQ(QV.commasNum(1234567.891), "1,234,567.891");
  EXPECT_EQ(QV.commasNum(-1234), "-1,234");
  EXPECT_EQ(QV.commasNum(999), "999");
  EXPECT_EQ(QV.plur(1), "");
  EXPECT_EQ(QV.plur(2), "s");
  EXPECT_EQ(QV.zero(0), "no");
  EXPECT_EQ(QV.zero(3), "3");
  // The text "12" is compared as the number 12 and then held to the upper bound of 10.
  EXPECT_EQ(QV.forceRange(Json("12"), Json(0), Json(10)), 10);
  EXPECT_EQ(QV.forceRange(-3.0, 0.0, 10.0), 0);
  EXPECT_EQ(QV.forceRange(4.5, 0.0, 10.0), 4.5);
}

// A text with n separators gives n + 1 pieces, so "a;;b;;" gives three with an empty last one, and
// an empty text gives one empty piece. An empty separator yields no value instead of a list.
TEST(Texts, SplitCutsAtEveryLiteralSeparatorAndRefusesAnEmptyOne) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text, sep;
    V want;
  };
  const Case cases[] = {
      {"a;;b;;", ";;", {"a", "b", ""}}, {"abc", ",", {"abc"}},
      {"a,b,", ",", {"a", "b", ""}},    {"", ",", {""}},
      {",,", ",", {"", "", ""}},        {"a.b", ".", {"a", "b"}}, // literal, not a pattern
  };
  for (const auto& c : cases) {
    auto got = QV.split(c.text, c.sep);
    // The check must stop the test here, because the next line dereferences the optional.
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(*got, c.want) << c.text << " by " << c.sep;
  }
  EXPECT_FALSE(QV.split("abc", "").has_value());
}

TEST(Texts, TrimsAndEncodingsGiveTheirStandardFormsAndInvalidCodePointsNothing) {
  EXPECT_EQ(QV.trim("  two words \n"), "two words");
  EXPECT_EQ(QV.trim("\t\r\f x y \t"), "x y");
  EXPECT_EQ(QV.trim("   "), "");
  // A line feed is encoded as the pair CR LF, and decoding below turns that pair back into one
  // line feed. The two encoders differ on "-_.~": urlEncode escapes them and url_encode leaves
  // them.
  EXPECT_EQ(QV.urlEncode("a b;c\n"), "a+b%3Bc%0D%0A");
  EXPECT_EQ(QV.urlEncode("x-y_z.~"), "x%2Dy%5Fz%2E%7E");
  EXPECT_EQ(QV.url_encode("x-y_z.~ w"), "x-y_z.~+w");
  EXPECT_EQ(QV.url_decode("a+b%3Bc%0D%0A%zz"), "a b;c\n%zz");
  // The alphabet is the URL form, with "_" where standard base64 has "/". Decoding also accepts
  // text without its padding, as the third case shows.
  EXPECT_EQ(QV.encode64("hello?>"), "aGVsbG8_Pg==");
  EXPECT_EQ(QV.decode64("aGVsbG8_Pg=="), "hello?>");
  EXPECT_EQ(QV.decode64("aGV s\nbG8_Pg"), "hello?>"); // foreign characters are dropped first
  // Nested brackets are matched in balance, so "<x<y>z>" goes as one piece, while "<open" has no
  // closing bracket and stays.
  EXPECT_EQ(QV.stripHTML("a<b>c</b>d<x<y>z>e<open"), "acde<open");
  EXPECT_EQ(QV.isUpper("abCd"), 3u);
  EXPECT_FALSE(QV.isUpper("abc").has_value());
  EXPECT_EQ(QV.trimString("abcdef", 3), "abc");
  EXPECT_EQ(QV.getUTF8(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(QV.getUTF8(0x1F600), "\xF0\x9F\x98\x80");
  // 55296 is 0xD800, the first surrogate, and 1114112 is 0x110000, one past the last code point.
  // Neither has a UTF-8 form.
  EXPECT_FALSE(QV.getUTF8(55296).has_value());
  EXPECT_FALSE(QV.getUTF8(1114112).has_value());
}

// secondsToClock pads all three parts: 3725 is 1 hour, 2 minutes and 5 seconds. sec2HMS drops
// leading parts that are zero, so 65 gives "1:05" and 5 gives "5". Safe counts rows from 1, so row
// 2 of a one-row list is missing.
TEST(Texts, SecondsPrintAsClocksAndMissingRowFieldsFallBackToPlaceholders) {
  EXPECT_EQ(QV.secondsToClock(0), "00:00:00");
  EXPECT_EQ(QV.secondsToClock(3725), "01:02:05");
  EXPECT_EQ(QV.sec2HMS(65), "1:05");
  EXPECT_EQ(QV.sec2HMS(5), "5");
  EXPECT_EQ(QV.sec2HMS(3700), "01:01:40");
  EXPECT_EQ(QV.sec2HMS(600), "10:00");
  EXPECT_EQ(QV.sec2HMS(Json("x")), "0");
  EXPECT_EQ(QV.convertToTime(125), "02:05");
  const Json rows = Json::array({{{"name", "A"}, {"image", ""}}});
  EXPECT_EQ(QV.Safe(rows, 1, "name"), "A");
  EXPECT_EQ(QV.Safe(rows, 1, "image"), "default_icon.png");
  EXPECT_EQ(QV.Safe(rows, 2, "name"), "[...]");
}

// Places count from 1, which leaves 0 free to mean absent, and numbers match across integer and
// floating types. Removal walks forward: taking place 2 out of {1, 2, 2, 3} slides the second 2
// into place 2 while the walk moves on to place 3, so it survives.
TEST(Lists, MembershipGivesTheLastPlaceAndRemovalSkipsTheEntryAfterARemovedOne) {
  EXPECT_EQ(QV.isInArray(Json{"x", "y", "x"}, "x"), 3);
  EXPECT_EQ(QV.isInArray(Json::array(), "x"), 0);
  EXPECT_EQ(QV.isInArray(Json("x"), "x"), 0);
  EXPECT_EQ(QV.isInArray(Json{1, 2.0}, 2), 2);
  EXPECT_EQ(QV.isInArray(std::vector<std::string>{"x", "y", "x"}, "x"), 3);
  EXPECT_EQ(QV.isInArray(std::vector<int>{}, 1), 0);

  Json a = {1, 2, 2, 3};
  EXPECT_EQ(QV.removeItemFromSet(a, 2), (Json{1, 2, 3}));
  Json b = {"a", "a", "a"};
  EXPECT_EQ(QV.deleteFromArray(b, "a"), (Json{"a"}));
  std::vector<int> va = {1, 2, 2, 3};
  EXPECT_EQ(QV.removeItemFromSet(va, 2), (std::vector<int>{1, 2, 3}));
  std::vector<std::string> vb = {"a", "a", "a"};
  EXPECT_EQ(QV.deleteFromArray(vb, "a"), (std::vector<std::string>{"a"}));
  // Both false and 0 stand right after a removed entry, so their survival says nothing about
  // whether they would count as empty elsewhere in a list.
  Json e = {"", false, "k", Json::array(), 0};
  EXPECT_EQ(QV.removeEmpties(e), (Json{false, "k", 0})); // the entry after a removed one is skipped
}

TEST(Lists, KeysSkipTheEmptyNameCopiesAreDeepAndQueuesAreFirstInFirstOut) {
  Json keys = QV.getKeys(Json{{"b", 1}, {"", 2}, {"a", 3}});
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (Json{"a", "b"}));
  EXPECT_EQ(QV.getKeys(Json(5)), Json::array());
  EXPECT_EQ((QV.getKeys(std::map<std::string, int>{{"x", 1}, {"", 2}})),
            std::vector<std::string>{"x"});
  EXPECT_TRUE(QV.emptySet(Json::object()));
  EXPECT_TRUE(QV.emptySet(Json::array()));
  EXPECT_FALSE(QV.emptySet(Json{false}));
  EXPECT_FALSE(QV.emptySet(Json(5)));
  EXPECT_TRUE(QV.emptySet(std::vector<int>{}));

  Json src = {{"shared", {1, 2}}, {"n", 1}};
  Json copy = QV.copyArray(src);
  // The push goes into a nested list, since a shallow copy would pass a check on top-level
  // entries.
  copy["shared"].push_back(3);
  EXPECT_EQ(src["shared"].size(), 2u);

  Json q = Json::array();
  for (const char* v : {"a", "b", "c"})
    QV.queuePush(q, v);
  EXPECT_EQ(QV.queuePop(q), "a");
  EXPECT_EQ(QV.queuePop(q), "b");
  EXPECT_EQ(QV.queuePop(q), "c");
  EXPECT_TRUE(QV.queuePop(q).is_null());
  std::vector<int> vq;
  QV.queuePush(vq, 1);
  QV.queuePush(vq, 2);
  EXPECT_EQ(QV.queuePop(vq), 1);

  EXPECT_EQ(QV.removeDuplicates(Json{3, 1, 3, 2, 1}), (Json{3, 1, 2}));
  EXPECT_EQ(QV.sumArray(Json{1, "2.5", 3}), 6.5);
  // The average of no entries is NaN, which does not equal itself, hence isnan rather than a
  // comparison.
  EXPECT_TRUE(std::isnan(QV.getAve(Json::array())));
  EXPECT_EQ(QV.table2String(Json{1, "a", true}), "1, a, true");
  EXPECT_TRUE(QV.equalArrays(Json{3, 1, 2}, Json{1, 2, 3}));
  EXPECT_FALSE(QV.equalArrays(Json{1, 2}, Json{1, 2, 3}));
  // Both bounds count from 1 and are included, so 2 to 3 takes two entries.
  EXPECT_EQ(QV.subsetArray(Json{1, 2, 3, 4}, 2, 3), (Json{2, 3}));
  Json m = {5, 1, 4};
  EXPECT_EQ(QV.min(m), 1);
  EXPECT_EQ(m, (Json{1, 4, 5})); // sorted in place
  EXPECT_EQ(QV.merge(Json{1}, Json{2, 3}), (Json{1, 2, 3}));
  EXPECT_EQ(QV.mergeDict(Json{{"a", 1}}, Json{{"a", 2}, {"b", 3}}), (Json{{"a", 2}, {"b", 3}}));
}

TEST(Colours, HexTextsConvertWithMissingDigitsAsZeroAndDarknessFollowsBrightness) {
  const auto c = QV.convHexColor("26bbf9");
  EXPECT_NEAR(c[0], 38.0 / 255, 1e-12);
  EXPECT_NEAR(c[1], 187.0 / 255, 1e-12);
  EXPECT_NEAR(c[2], 249.0 / 255, 1e-12);
  EXPECT_EQ(c[3], 1);
  EXPECT_NEAR(c[0], 0.149, 5e-4);
  // A pair that is not hexadecimal counts as 0, and the second argument becomes the alpha.
  EXPECT_EQ(QV.convHexColor("zz0000", 0.5), (common::RGBA{0, 0, 0, 0.5}));
  EXPECT_EQ(QV.hColSet(), (common::RGBA{0, 0, 0, 1}));
  EXPECT_EQ(QV.convHexColor("ff00"), (common::RGBA{1, 0, 0, 1})); // the missing pair counts 0
  EXPECT_EQ(QV.convHexColor("ff0000aa")[3], 1);                   // alpha digits are ignored

  // A plain mean of the channels could not give these answers: the first colour averages 0.4 and
  // is dark, while the second averages about 0.38 and is not.
  EXPECT_TRUE(QV.isDark(std::vector<double>{0.2, 0.2, 0.8}));
  EXPECT_FALSE(QV.isDark(std::vector<double>{0.95, 0.1, 0.1}));
  EXPECT_FALSE(QV.isDark(std::string("EEEEEE")));
  EXPECT_TRUE(QV.isDark(std::string("101050")));

  // A character that is no hex digit becomes F, and the last digit is repeated to fill up to six,
  // or to eight when there are seven. Longer texts are cut to eight.
  EXPECT_EQ(QV.ensureColorHex("9g3"), "9F3333");
  EXPECT_EQ(QV.ensureColorHex("1234567"), "12345677");
  EXPECT_EQ(QV.ensureColorHex("123456789"), "12345678");
  EXPECT_EQ(QV.convDecimal2HexColor({1, 0, 0.5}), "ff07f");
  EXPECT_EQ(QV.convRGBColor({255, 0, 51}), (common::RGBA{1, 0, 0.2, 1}));
}

// The clock moves only by the milliseconds given to advance, so nothing here waits in real time.
// Stopping returns the seconds, stores them in numSecs and ends the run, so a second stop gives 0.
TEST(Stopwatch, MeasuresWholeSecondsOfTheRuntimeClock) {
  testkit::Toolkit tk;
  QV.startTimer();
  tk.rt->advance(5000);
  EXPECT_EQ(QV.stopTimer(), 5);
  EXPECT_EQ(common::numSecs, 5);
  EXPECT_EQ(QV.stopTimer(), 0);
  QV.startTimer();
  tk.rt->advance(2000);
  QV.startTimer(); // a running stopwatch keeps its start
  tk.rt->advance(1000);
  EXPECT_EQ(QV.stopTimer(), 3);
}

TEST(OpenURL, OnlyHttpAndHttpsReachTheBrowser) {
  testkit::Toolkit tk;
  std::vector<std::string> opened;
  // The hook stands in for the browser and records what reaches it. The count of two at the end
  // therefore shows that none of the refused texts got through.
  QV.browserHook = [&](const std::string& u) {
    opened.push_back(u);
    return true;
  };
  EXPECT_TRUE(QV.openURL("https://example.org/a?b=c"));
  EXPECT_TRUE(QV.openURL("HTTP://example.org"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://x",
                          "https://x\n; rm -rf /", "example.org"})
    EXPECT_FALSE(QV.openURL(bad)) << bad;
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(tk.hasLineContaining("openURL: refused"));
}
