// The level tools: sketches, the whole-cell move model, the solver and the generator.
#include <gtest/gtest.h>

#include <random>

#include "tools/level_tools.h"

namespace whiskers {
namespace {

// LevelFromSketch gets id 1 and 60 seconds here, so tests that care about the clock set time
// themselves. A sketch that does not parse is reported with EXPECT, because gtest's ASSERT macros
// cannot be used in a function that returns a value; the test then goes on with an empty
// LevelData.
LevelData Sketch(const std::string& rows) {
  std::string error;
  auto l = LevelFromSketch(rows, 1, 60, &error);
  EXPECT_TRUE(l) << error;
  return l ? *l : LevelData{};
}

/// Taps cat 0 once and returns the board's cells as a sketch of kinds: "." empty, "w" cat body,
/// "F" fruit, "A" arrow, "C" crab, "O" wool, "B" bone, "*" special fruit.
std::string AfterTap(const std::string& rows, TapOutcome* out = nullptr, int tap = 0,
                     SpecialFruitRule rule = SpecialFruitRule::Timed) {
  SimBoard b = SimBoard::FromLevel(Sketch(rows));
  TapOutcome o = b.Tap(tap, rule);
  if (out) *out = o;
  std::string s;
  for (int r = 0; r < b.rows; ++r) {
    for (int c = 0; c < b.cols; ++c) {
      // Cells lie row by row in one vector: on a board 4 wide, row 1 column 2 is cell 1 * 4 + 2 =
      // 6.
      const SimCell& cell = b.cells[static_cast<size_t>(r * b.cols + c)];
      // The cell kind's numeric value indexes this string, so its characters must stay in the
      // order of the enum; reordering the enum without it would garble the expected boards below.
      const char* k = ".FwOBAC*";
      s += k[static_cast<int>(cell.kind)];
    }
    // Rows are joined by "|" with none after the last, so a 2 x 3 board reads like "wwA|.F.".
    s += r + 1 < b.rows ? "|" : "";
  }
  return s;
}

TEST(LevelSketch, ReadsAndWritesEveryToken) {
  const std::string rows = "W1^ W2> W3v W4< S5^\nF9  *   O   B   .\nA^  A>  Av  A<  C\n";
  LevelData l = Sketch(rows);
  EXPECT_EQ(l.RowSize, 3);
  EXPECT_EQ(l.ColSize, 5);
  // The S token becomes the same colour name with a _SPECIAL suffix, and the second value is the
  // heading: 0 up, 1 right, 2 down, 3 left, as the next two checks show for ">" and "v".
  EXPECT_EQ(l.arrayData[4], (CellData{"W5_SPECIAL", 0}));
  EXPECT_EQ(l.arrayData[1], (CellData{"W2", 1}));
  EXPECT_EQ(l.arrayData[12], (CellData{"ARROW", 2}));
  EXPECT_EQ(SketchOf(l), "W1^ W2> W3v W4< S5^\nF9  *   O   B   .\nA^  A>  Av  A<  C\n");
  std::string error;
  // The second row is one cell shorter than the first; a ragged board must be refused, and the
  // message must say which row.
  EXPECT_FALSE(LevelFromSketch("W1^ .\n.\n", 1, 60, &error));
  EXPECT_NE(error.find("row 1"), std::string::npos);
  EXPECT_FALSE(LevelFromSketch("W0^\n", 1, 60, &error));
  EXPECT_FALSE(ParseSketchFile("W1^\n", &error)) << "cells before a level line";
  // Comment lines and blank lines between levels are skipped, and levels come back in file order,
  // not sorted by id: level 2 stays first.
  auto file = ParseSketchFile("# two\nlevel 2 time 30\nW1>\n\nlevel 1 time 40\n.\n", &error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(file->size(), 2u);
  EXPECT_EQ((*file)[0].id, 2);
  EXPECT_EQ((*file)[1].time, 40);
}

TEST(MoveModel, NormalCats) {
  struct Case {
    const char* name;
    const char* board;
    const char* after;
    // Cells walked on the board. The run over the edge is not counted, so a cat already at the
    // edge leaves with 0 steps.
    int steps;
    bool left;
  } cases[] = {
      {"runs off at once", "W1> ", "", 0, true},
      {"slides out over empty cells", "W1> . .", "...", 2, true},
      {"stops at another cat", "W1> . W2<", ".ww", 1, false},
      {"stops at an arrow", "W1> . A^", ".wA", 1, false},
      {"stops at a crab", "W1> C", "wC", 0, false},
      {"stops at fruit of another colour", "W1> F2", "wF", 0, false},
      {"eats its own fruit and grows, then leaves", "W1> F1 .", "...", 2, true},
      {"grown, its body stays behind when it stops", "W1> F1 . W2v", ".www", 2, false},
      {"slides over wool and bone", "W1> O B", "...", 2, true},
      {"never turns, even grown", "W1> F1 A^\n.  F1 .", "wwA|.F.", 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TapOutcome out;
    std::string after = AfterTap(k.board, &out);
    // An empty expectation stands for a single empty cell. The comparison below covers as many
    // characters as the expectation has, so a shortened one would leave the rest of the board
    // unchecked.
    const std::string want = *k.after ? k.after : ".";
    EXPECT_EQ(after.substr(0, want.size()), want);
    EXPECT_EQ(out.steps, k.steps);
    EXPECT_EQ(out.left, k.left);
  }
}

// A turn needs a blocked way ahead, at least one step already made, and something edible at the
// side. The boards change one of these at a time, and the clockwise side is tried before the
// other.
TEST(MoveModel, SpecialCatsTurnOnlyIntoWhatTheyAccept) {
  struct Case {
    const char* name;
    const char* board;
    const char* after;
    bool left;
  } cases[] = {
      {"no turn on the first step", "A^ .\nS1^ F1", "A.|wF", false},
      {"turns clockwise first", ".  A^ .\nF1 .  F1\n.  S1^ .", ".A.|F..|...", true},
      {"turns counter-clockwise when clockwise is closed", ".  A^ .\nF1 .  F2\n.  S1^ .", ".A.|..F|...", true},
      {"never turns into an empty cell", "A^ .\n.  .\nS1^ .", "A.|w.|..", false},
      {"straight on beats a turn", ".  .  .\nF1 .  F1\n.  S1^ .", "...|F.F|...", true},
      {"its own body ahead: bump, no turn", ".  .  .\n.  W2v .\nF1 S1^ F1", "...|.w.|FwF", false},
      {"turns into a bone", ".  A^ .\nB  .  .\n.  S1^ .", ".A.|...|...", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // In the body case the other cat is tapped first so that it stands in the way.
    const std::string b = k.board;
    // Cats are numbered in reading order, so on the board with W2v the special cat S1^ is number
    // 1; on the other boards the only cat is number 0.
    const int tap = b.find("W2v") != std::string::npos ? 1 : 0;
    TapOutcome out;
    EXPECT_EQ(AfterTap(k.board, &out, tap), k.after);
    EXPECT_EQ(out.left, k.left);
  }
}

TEST(MoveModel, SpecialFruitTimedOrEaten) {
  // Right before it, the cat eats it (the player waited for its colour); farther off it stops.
  EXPECT_EQ(AfterTap("W1> * ."), "...");
  // The cat was not beside the special fruit when tapped, so under the default rule it walks one
  // cell and stops in front of it. EatAny, in the next check, lets it eat on the way and leave.
  EXPECT_EQ(AfterTap("W1> . * ."), ".w*.");
  EXPECT_EQ(AfterTap("W1> . * .", nullptr, 0, SpecialFruitRule::EatAny), "....");
}

TEST(MoveModel, MovesTakeAsLongAsInTheGame) {
  // Frames from the tap until the cat is counted out or still, as measured in the game (the
  // replay of the shipped levels checks every move of theirs too). Corners and growth make the
  // rule of thumb miss by a few frames; the timed board counts them point by point.
  struct Case {
    const char* board;
    // Counted at 60 frames a second. For "W1> ." that is 12 frames for the one cell and 52 for
    // running off, 64 together.
    int frames;
  } cases[] = {
      {"W1> .", 64},
      {"W1> . . . . . . .", 136},
      {"W1> F1 . .", 98},
      {"W1> F1 F1 F1 F1 .", 158},
      {"W1> . . . W2^", 58},
      {"W1> F1 F1 . W2^ .", 58},
      {"W1> W2^", 24},
      {"W1> B . .", 88},
      {". . .\n. . .\n. W1v .", 54},
      {". . . .\nS1> . A^ .\n. F1 . .\n. F1 . .", 108},
      {". S1v .\nF1 . .\n. A^ .\n. . .", 86},
      {". S1v . .\n. . F1 .\n. A^ . .\n. . . .", 102},
      {". S1v . .\n. . O .\n. A^ . .\n. . . .", 92},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.board);
    TimedBoard timed(SimBoard::FromLevel(Sketch(k.board)));
    // The timed board has to hit the frame count exactly; the estimate from SimBoard below may be
    // up to 8 frames off.
    EXPECT_NEAR(timed.Tap(0).seconds * 60, k.frames, 1e-6);
    TapOutcome rough;
    AfterTap(k.board, &rough);
    EXPECT_NEAR(rough.seconds * 60, k.frames, 8) << "the rule of thumb";
  }
  TapOutcome crab;
  // Taps address cats first and crabs after them, so on a board without cats the crab is number 0.
  // It walks the two empty cells up to the arrow.
  AfterTap("C . . A^", &crab, 0);
  EXPECT_EQ(crab.seconds, 2) << "a cell a second";
}

TEST(MoveModel, BoostersShrinkAndRecolour) {
  // The red cat eats two fruit and stops at the green one: three cells long.
  SimBoard b = SimBoard::FromLevel(Sketch("W1> F1 F1 W2v\n. . F3 ."));
  b.Tap(0);
  // The body is listed from the tail cell to the head, which is why shrinking below leaves cell 0
  // and not cell 2.
  ASSERT_EQ(b.cats[0].body, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(b.Shrink());
  EXPECT_EQ(b.cats[0].body, (std::vector<int>{0}));
  EXPECT_EQ(b.cats[0].dir, 1) << "faces the way it left its tail cell";
  EXPECT_EQ(b.cells[1].kind, TypeCell::NONE) << "eaten fruit stays eaten";
  EXPECT_FALSE(b.Shrink()) << "nobody covers more than a cell";
  // Magic changes both cats and the fruit left on the board, here the F3 in cell 6, to the one
  // colour given.
  b.Magic(5);
  EXPECT_EQ(b.cats[0].colour, 5);
  EXPECT_EQ(b.cats[1].colour, 5);
  EXPECT_EQ(b.cells[6].colour, 5);
}

TEST(MoveModel, CrabsWalkAlongTheirRowAndTurnWhenBlocked) {
  SimBoard b = SimBoard::FromLevel(Sketch(". C . F1\nW1^ . . ."));
  // The crab comes first in reading order but is still number 1, since the one cat takes number 0.
  const int crab = 1;
  TapOutcome out = b.Tap(crab);
  EXPECT_EQ(out.steps, 1) << "walks right to the fruit";
  EXPECT_EQ(b.cells[2].kind, TypeCell::CRAB);
  out = b.Tap(crab);
  EXPECT_TRUE(out.turned);
  EXPECT_EQ(out.steps, 2) << "blocked on the right: turns and walks left to the edge";
  EXPECT_EQ(b.cells[0].kind, TypeCell::CRAB);
  EXPECT_FALSE(b.Tap(0).left) << "now the crab stands in the cat's way";
  SimBoard stuck = SimBoard::FromLevel(Sketch("F1 C F2"));
  out = stuck.Tap(0);
  EXPECT_TRUE(out.turned);
  EXPECT_EQ(out.steps, 0);
  // Turning on the spot counts as a change though no cell was walked: the next tap starts from the
  // other heading.
  EXPECT_TRUE(out.Changed());
}

TEST(Solver, FindsAShortestOrder) {
  const SolveResult r = SolveLevel(Sketch(". W3^ .\nW1> W2^ .\n. . ."));
  ASSERT_TRUE(r.solvable());
  EXPECT_TRUE(r.shortest);
  // This is the only order that works in three taps: W3 (0) stands above W2 (2), and W2 stands in
  // front of W1 (1).
  EXPECT_EQ(r.taps, (std::vector<int>{0, 2, 1}));
}

// Each case must end in Unsolvable, which is a proof, and not in Unknown, which only means that
// the search stopped early. A board without cats is not won by default, and a crab that moves
// along the cat's own row can never clear it.
TEST(Solver, RecognisesLevelsThatCannotBeWon) {
  struct Case {
    const char* name;
    const char* board;
  } cases[] = {
      {"two cats facing each other", "W1> W2<"},
      {"a cat behind an arrow", "W1> A^"},
      {"fruit nobody eats", "W1> F2"},
      {"no cat at all", ". F1"},
      {"a crab in a cat's row", "W1> C ."},
  };
  for (const Case& k : cases) EXPECT_EQ(SolveLevel(Sketch(k.board)).verdict, SolveResult::Verdict::Unsolvable) << k.name;
}

TEST(Solver, TapsTheCrabAsideWhenItMustAndCountsBones) {
  const SolveResult r = SolveLevel(Sketch(". W1v .\n. C .\n. B ."));
  ASSERT_TRUE(r.solvable());
  // The crab, number 1, has to leave the middle column before cat 0 can run down over the bone and
  // out.
  EXPECT_EQ(r.taps, (std::vector<int>{1, 0}));
  EXPECT_EQ(r.bones, 1);
}

TEST(Solver, SpecialFruitMustWorkBothWays) {
  // Eaten, it makes the cat long enough to block its neighbour for good.
  EXPECT_TRUE(SolveLevelRobust(Sketch("W1> * .")).solvable());
  EXPECT_FALSE(SolveLevelRobust(Sketch("W1> . * A^")).solvable());
}

TEST(Solver, GivesUpAtItsLimitInsteadOfRunningOn) {
  SolveOptions o;
  // Three states are far too few to follow 25 cats off the board, so the search must stop at the
  // limit and answer Unknown instead of claiming either verdict.
  o.stateLimit = 3;
  o.prune = false;
  GenerateOptions g;
  g.rows = g.cols = 10;
  g.cats = 25;
  LevelRandom rng(5);
  const SolveResult r = SolveLevel(GenerateLevel(g, rng), o);
  EXPECT_EQ(r.verdict, SolveResult::Verdict::Unknown);
}

TEST(Solver, PruningNeverChangesTheShortestOrderOrTheVerdict) {
  // Small random boards, many of them full of traps or unwinnable: the pruned search must agree
  // with the plain one on every verdict and every shortest length.
  LevelRandom rng(77);
  const char* heads = "^>v<";
  int solvable = 0, pieces = 0;
  for (int round = 0; round < 160; ++round) {
    const int R = 3 + rng.Below(3), C = 3 + rng.Below(3);
    std::string rows;
    for (int r = 0; r < R; ++r) {
      for (int c = 0; c < C; ++c) {
        // One draw out of 100 picks the piece: 8 special cats, 22 normal cats, 12 fruit, 3 arrows,
        // 4 crabs, 2 bones, 2 wool and the other 47 empty. The colour is drawn even where it goes
        // unused, so changing the draws changes the boards that follow from the seed.
        const int k = rng.Below(100), colour = 1 + rng.Below(2);
        std::string t = ".";
        if (k < 30) t = std::string(k < 8 ? "S" : "W") + std::to_string(colour) + heads[rng.Below(4)];
        else if (k < 42) t = "F" + std::to_string(colour);
        else if (k < 45) t = std::string("A") + heads[rng.Below(4)];
        else if (k < 49) t = "C";
        else if (k < 51) t = "B";
        else if (k < 53) t = "O";
        rows += t + " ";
      }
      rows += "\n";
    }
    SCOPED_TRACE(rows);
    const LevelData l = Sketch(rows);
    SolveOptions plain;
    plain.prune = false;
    plain.stateLimit = 200000;
    const SolveResult a = SolveLevel(l), b = SolveLevel(l, plain);
    // The plain search is the yardstick, so it must have finished; an Unknown here would make the
    // comparison meaningless.
    ASSERT_NE(b.verdict, SolveResult::Verdict::Unknown);
    ASSERT_EQ(a.verdict, b.verdict);
    if (!a.solvable()) continue;
    ++solvable;
    pieces += a.pieces > 1;
    // Lengths are compared and not the taps, since a board can have several shortest orders.
    EXPECT_EQ(a.taps.size(), b.taps.size());
    EXPECT_LE(a.states, b.states);
    // The order found must also win when played on a fresh board, because an equal length alone
    // would not show that its taps work.
    SimBoard replay = SimBoard::FromLevel(l);
    for (int t : a.taps) replay.Tap(t);
    EXPECT_TRUE(replay.Won());
  }
  // Guards the test itself: if the random boards were nearly all unwinnable or in one piece, the
  // loop above would prove little.
  EXPECT_GT(solvable, 20);
  EXPECT_GT(pieces, 5);
}

TEST(Solver, SolvesApartWhatNeverMeetsAndHonoursTheTutorialsFirstTap) {
  // Left and right halves never meet: two pieces, and the lengths add up.
  const LevelData l = Sketch("W1v . A^ W3v .\nC . A^ W4> .\n. . A^ . .");
  const SolveResult r = SolveLevel(l);
  ASSERT_TRUE(r.solvable());
  EXPECT_EQ(r.pieces, 2);
  // Crab and W1 take two taps on the left, W4 and W3 two on the right.
  EXPECT_EQ(r.taps.size(), 4u) << "the crab walks aside first: a tap more than the cats";
  SolveOptions first;
  first.firstTaps = {2};
  const SolveResult f = SolveLevel(l, first);
  ASSERT_TRUE(f.solvable());
  EXPECT_EQ(f.taps.front(), 2);
  EXPECT_EQ(f.taps.size(), 4u);
  first.firstTaps = {5};
  EXPECT_FALSE(SolveLevel(Sketch("W1> ."), first).solvable()) << "no such tap";
}

TEST(Solver, CountsTheWalkAndTheBonesAgainstTheClock) {
  LevelData l = Sketch(". W1v .\n. B .\n. . .");
  const SolveResult r = SolveLevel(l);
  ASSERT_TRUE(r.solvable());
  EXPECT_EQ(r.bones, 1);
  // Two cells and the run off: (2 * 12 + 2 * (2 + 24)) frames.
  EXPECT_NEAR(r.walkSeconds, (2 * 12 + 52) / 60.0, 1e-9);
  l.time = 60;
  // One bone costs 10 seconds and the single tap half a second of reaction: 60 - 10 - 0.5 - 1.27
  // leaves about 48.2. The solution is reused after changing time, since only ClockLeft sets it
  // against the clock.
  EXPECT_NEAR(ClockLeft(l, r, 0.5), 60 - 10 - 0.5 - r.walkSeconds, 1e-9);
  l.time = 10;
  EXPECT_LE(ClockLeft(l, r, 0.5), 0) << "the bone alone empties the clock";
}

TEST(Traps, CountsStatesThatCanNoLongerBeWon) {
  // Tapping the red cat first parks it in the blue cat's column for good.
  const TrapReport t = FindTraps(Sketch(". W2v .\nW1> F2 A^\n. . ."));
  // The count of dead ends means something only if the search saw all reachable states.
  ASSERT_TRUE(t.complete);
  EXPECT_GT(t.deadEnds, 0);
  EXPECT_EQ(FindTraps(Sketch("W1> .")).deadEnds, 0);
}

TEST(Generator, LevelsAreSoundAndSolvableByConstruction) {
  std::mt19937 rng(42);
  // The options cycle with different periods, so the 25 rounds mix sizes from 5 x 4 up to 10 rows
  // or 8 columns with changing pieces and chain values from 0 to 80.
  for (int k = 0; k < 25; ++k) {
    GenerateOptions o;
    o.rows = 5 + k % 6;
    o.cols = 4 + k % 5;
    o.cats = 3 + k % 8;
    o.fruit = k % 4;
    o.arrows = k % 3;
    o.crabs = k % 2;
    o.blockers = k % 3;
    o.chain = 20 * (k % 5);
    o.wool = k % 2;
    o.bones = k % 2;
    o.specialFruit = k % 2;
    o.id = k + 1;
    const LevelData l = GenerateLevel(o, rng);
    SCOPED_TRACE(SketchOf(l));
    // Comparing with an empty list, and not just asking whether it is empty, makes a failure print
    // the faults.
    EXPECT_EQ(ValidateLevel(l), std::vector<std::string>{});
    EXPECT_EQ(l.id, k + 1);
    EXPECT_TRUE(SolveLevelRobust(l).solvable());
  }
}

}  // namespace
}  // namespace whiskers
