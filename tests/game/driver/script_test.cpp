/*
 * Feeds literal text to the two parsers in front of a headless run: ParseScript, which turns timed
 * lines into ScriptLine records, and ParseOptions, which turns command-line words into
 * GameOptions. Both hand back a result with ok() and an error, so a test checks ok() first and
 * then reads the parsed fields. No game is started and the tests share no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include "game/driver/options.h"
#include "game/driver/script.h"

namespace whiskers {
namespace {

TEST(Script, ParsesEveryCommandAndSkipsCommentsAndBlanks) {
  auto s = ParseScript(
      "# a comment\n"
      "\n"
      "0.5 tap-cell 2 3\n"
      "1 tap -100 250.5\n"
      "1.5 press PopupWin/_btnNext\n"
      "2 screenshot out.png\r\n"
      "2 state\n"
      "3 offline on\n"
      "3.5 offline off\n"
      "4 key escape\n"
      "5 background\n"
      "6 foreground\n"
      "7 bot 500\n"
      "9 quit\n");
  ASSERT_TRUE(s.ok()) << s.error;
  // Fourteen text lines less the comment and the blank one leave twelve. The assertion stops the
  // test here, because the fixed indexes below would otherwise read past the vector.
  ASSERT_EQ(s.lines.size(), 12u);
  EXPECT_EQ(s.lines[0].kind, ScriptLine::Kind::TapCell);
  EXPECT_EQ(s.lines[0].row, 2);
  EXPECT_EQ(s.lines[0].col, 3);
  EXPECT_EQ(s.lines[0].lineNumber, 3);
  EXPECT_FLOAT_EQ(s.lines[1].x, -100);
  EXPECT_FLOAT_EQ(s.lines[1].y, 250.5f);
  EXPECT_EQ(s.lines[2].text, "PopupWin/_btnNext");
  // This line ends in \r\n in the script, so the exact match also shows that the carriage return
  // is kept out of the file name.
  EXPECT_EQ(s.lines[3].text, "out.png");
  EXPECT_TRUE(s.lines[5].on);
  EXPECT_FALSE(s.lines[6].on);
  EXPECT_EQ(s.lines[7].kind, ScriptLine::Kind::Key);
  EXPECT_EQ(s.lines[8].kind, ScriptLine::Kind::Background);
  EXPECT_EQ(s.lines[9].kind, ScriptLine::Kind::Foreground);
  EXPECT_EQ(s.lines[10].kind, ScriptLine::Kind::Bot);
  EXPECT_EQ(s.lines[10].count, 500);
  EXPECT_EQ(s.lines[11].kind, ScriptLine::Kind::Quit);
}

TEST(Script, AdsLinesNameAFormatASettingAndAValue) {
  auto s = ParseScript(
      "1 ads inter fill 0\n"
      "1 ads backfill fail-load 0.25\n"
      "1 ads rewarded fail-display 1\n"
      "1 ads appopen delay 3\n"
      "1 ads banner revenue-micros 1500\n"
      "1 ads inter throw 1\n"
      "2 ads mode Disable\n"
      "2 ads noads on\n");
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.lines.size(), 8u);
  for (const auto& l : s.lines) EXPECT_EQ(l.kind, ScriptLine::Kind::Ads);
  EXPECT_EQ(s.lines[1].text, "backfill");
  EXPECT_EQ(s.lines[1].setting, "fail-load");
  EXPECT_DOUBLE_EQ(s.lines[1].value, 0.25);
  EXPECT_EQ(s.lines[4].setting, "revenue-micros");
  // "mode" and "noads" stand where a format would, and so land in text. The word after "mode" goes
  // to setting, while the one after "noads" becomes the on flag.
  EXPECT_EQ(s.lines[6].text, "mode");
  EXPECT_EQ(s.lines[6].setting, "Disable");
  EXPECT_EQ(s.lines[7].text, "noads");
  EXPECT_TRUE(s.lines[7].on);
}

TEST(Script, LinesRunInTimeOrderKeepingFileOrderForTies) {
  // The quit is written first but is due at 2, so it ends up last. State and screenshot tie at 1
  // and must keep their written order, which an unstable sort would not guarantee.
  auto s = ParseScript("2 quit\n1 state\n1 screenshot a.png\n");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.lines[0].kind, ScriptLine::Kind::State);
  EXPECT_EQ(s.lines[1].kind, ScriptLine::Kind::Screenshot);
  EXPECT_EQ(s.lines[2].kind, ScriptLine::Kind::Quit);
}

TEST(Script, MalformedLineNamesItsNumber) {
  struct Case { const char* text; const char* needle; };
  const Case cases[] = {
      {"0 state\nx tap 1 2\n", "line 2:"},
      {"1 tap-cell 2\n", "line 1:"},
      {"1 tap-cell a b\n", "line 1:"},
      {"\n\n1 jump\n", "line 3: unknown command 'jump'"},
      {"1 offline maybe\n", "line 1:"},
      {"-1 state\n", "line 1:"},
      {"1\n", "missing command"},
      {"1 tap 1e300 0\n", "line 1: tap needs x and y"},
      {"1 bot 0\n", "line 1: bot needs a number of level starts"},
      {"1 quit now\n", "line 1:"},
      {"1 key space\n", "line 1:"},
      {"1 background now\n", "line 1:"},
      {"1 ads popup fill 1\n", "ads needs a format"},
      {"1 ads inter fill 1.5\n", "a chance runs from 0 to 1"},
      {"1 ads inter fill\n", "ads needs a format"},
      {"1 ads rewarded speed 2\n", "unknown setting 'speed'"},
      {"1 ads banner delay -1\n", "cannot be negative"},
      {"1 ads rewarded throw 1\n", "only the mediation interstitial"},
      {"1 ads mode Off\n", "Enable, Disable or TestMode"},
      {"1 ads noads yes\n", "on or off"},
  };
  for (const Case& c : cases) {
    auto s = ParseScript(c.text);
    EXPECT_FALSE(s.ok()) << c.text;
    EXPECT_NE(s.error.find(c.needle), std::string::npos) << s.error;
    // One bad line voids the whole script: in the first case the valid "0 state" before it is
    // dropped as well.
    EXPECT_TRUE(s.lines.empty());
  }
}

TEST(Options, ParsesFlagsAndRejectsBadValues) {
  auto r = ParseOptions({"--headless", "--frames", "10", "--dt", "0.02", "--data-dir", "d",
                         "--levels", "l.json", "--screenshot", "s.png", "--at", "1.5",
                         "--script", "x.txt", "--offline", "--seed", "7", "--play-level", "4",
                         "--frame-stats", "f.csv", "--window", "--debug-keys"});
  ASSERT_TRUE(r.ok()) << r.error;
  const GameOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 10);
  EXPECT_FLOAT_EQ(o.dt, 0.02f);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.levelsFile, "l.json");
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_FLOAT_EQ(o.screenshotAt, 1.5f);
  EXPECT_EQ(o.script, "x.txt");
  EXPECT_TRUE(o.offline);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.playLevel, 4);
  EXPECT_EQ(o.frameStats, "f.csv");
  EXPECT_TRUE(o.window);
  EXPECT_TRUE(o.debugKeys);
  EXPECT_FALSE(ParseOptions({}).options.debugKeys) << "off unless asked for";

  // The bad values cover a flag missing its value, an unknown flag, a wrong sign, a fraction, a
  // word for a number, and magnitudes past the integer types, such as 99999999999 against a limit
  // of 2147483647.
  for (auto bad : std::vector<std::vector<std::string>>{
           {"--frames"}, {"--frames", "-1"}, {"--frames", "2.5"}, {"--dt", "0"}, {"--dt", "x"},
           {"--play-level", "-3"}, {"--frame-stats"}, {"--what"}, {"--at", "-1"}, {"--play-level", "99999999999"},
           {"--frames", "1e10"}, {"--seed", "1e20"}, {"--dt", "-1"}, {"--at", "1e300"}}) {
    EXPECT_FALSE(ParseOptions(bad).ok()) << bad[0];
  }
}

}  // namespace
}  // namespace whiskers
