// Difficulty measures, the curve's rules and the curve's picture.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/level_stats.h"

namespace whiskers {
namespace {

// Builds a board from text, with rows split by line breaks and cells by spaces. A sketch that does
// not parse records a failure with the parser's message and yields an empty level, so the caller
// never dereferences a missing one.
LevelData Sketch(const std::string& rows, int id = 1, int time = 60) {
  std::string error;
  auto l = LevelFromSketch(rows, id, time, &error);
  EXPECT_TRUE(l) << error;
  return l ? *l : LevelData{};
}

// The special cat needs the fruit to turn at the arrow; the normal cat eats it on its way out
// if it goes first: one of the two first taps loses.
const char* kTrap = ". A^ W1v\n. . F1\n. S1^ .";

TEST(LevelStats, TheLosingShareIsExactOrSampledAndTheyAgree) {
  bool exact = false;
  EXPECT_NEAR(LoseShare(Sketch(kTrap), 1000, 0, &exact), 0.5, 1e-9);
  EXPECT_TRUE(exact);
  // A limit of 1 is too small for the exact count, so the share is estimated from 2000 samples.
  // For independent samples the standard deviation near 0.5 is about 0.011, which leaves the 0.05
  // tolerance more than four deviations wide.
  const double sampled = LoseShare(Sketch(kTrap), 1, 2000, &exact);
  EXPECT_FALSE(exact);
  EXPECT_NEAR(sampled, 0.5, 0.05);
  EXPECT_EQ(LoseShare(Sketch("W1> .\n. W2^"), 1000, 0, &exact), 0);
}

TEST(LevelStats, TrapsTimeAndWorkRaiseTheDifficulty) {
  const LevelStats easy = MeasureLevel(Sketch("W1> . .\n. . .\n. W2v ."));
  ASSERT_TRUE(easy.solvable);
  EXPECT_EQ(easy.par, 2);
  EXPECT_EQ(easy.loseShare, 0);
  const LevelStats trap = MeasureLevel(Sketch(kTrap));
  EXPECT_GT(trap.difficulty, easy.difficulty + 15);
  // The same board as the easy one with 5 seconds instead of 60, so only the time can account for
  // the difference.
  const LevelStats rushed = MeasureLevel(Sketch("W1> . .\n. . .\n. W2v .", 1, 5));
  EXPECT_GT(rushed.timeShare, 0.5);
  EXPECT_GT(rushed.difficulty, easy.difficulty + 5);
  // The fixed seed gives the generator the same random sequence on each run.
  LevelRandom rng(3);
  GenerateOptions big;
  big.rows = big.cols = 10;
  big.cats = 20;
  big.time = 400;
  const LevelStats many = MeasureLevel(GenerateLevel(big, rng));
  EXPECT_GE(many.par, 20);
  EXPECT_GT(many.difficulty, easy.difficulty + 5);
  EXPECT_FALSE(MeasureLevel(Sketch("W1> A^")).solvable);
}

/// Stats with the given difficulties for levels 1.., hard on every fifth.
std::vector<LevelStats> Curve(const std::vector<double>& d) {
  std::vector<LevelStats> out;
  for (size_t i = 0; i < d.size(); ++i) {
    LevelStats s;
    s.id = static_cast<int>(i) + 1;
    s.hard = s.id % 5 == 0;
    s.solvable = true;
    s.difficulty = d[i];
    out.push_back(s);
  }
  return out;
}

/// As many different boards: a cat with more room each time.
std::vector<LevelData> Boards(size_t n) {
  std::vector<LevelData> out;
  std::string row = "W1>";
  for (size_t i = 0; i < n; ++i) {
    // Each board is one cell wider than the last, so no two are equal and the twin rule stays
    // quiet while the difficulties are tested.
    row += " .";
    out.push_back(Sketch(row, static_cast<int>(i) + 1));
  }
  return out;
}

TEST(LevelStats, TheCurveRulesCatchSpikesFlatHardLevelsMissingRestsDipsAndTwins) {
  // Every fifth value is a peak followed by a drop, as in 8, 20, 8 around level 5, to match the
  // hard flags that Curve sets.
  const std::vector<double> good = {5, 6, 7, 8, 20, 8, 9, 10, 11, 24, 10, 11, 12, 13, 28, 12, 13, 14, 15, 30,
                                    14, 15, 16, 17, 32, 16, 17, 18, 19, 34, 18, 19, 20, 21, 36, 20, 21, 22, 23, 38};
  EXPECT_EQ(CurveFaults(Boards(good.size()), Curve(good)), std::vector<std::string>{});

  struct Case {
    const char* name;
    size_t level;  // 1-based, changed to `value`
    double value;
    const char* fault;
  } cases[] = {
      {"a spike", 7, 30, "level 7 is much harder"},
      {"a flat hard level", 10, 10, "hard level 10 (10) is not harder than"},
      {"no rest", 11, 23, "level 11 (23) is no rest after hard level 10"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Starting from a fresh copy leaves one changed value per case. For the spike, level 7 is
    // index 6, where 9 becomes 30.
    std::vector<double> d = good;
    d[k.level - 1] = k.value;
    const auto faults = CurveFaults(Boards(d.size()), Curve(d));
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults[0].find(k.fault), std::string::npos) << faults[0];
  }
  std::vector<double> dip = good;
  // Levels 21 to 40 repeat the first twenty, each 2 lower: level 21 gets 5 - 2 = 3. The peaks and
  // rests keep their shape while the whole block sinks.
  for (size_t i = 20; i < 40; ++i) dip[i] = good[i - 20] - 2;
  const auto dipFaults = CurveFaults(Boards(dip.size()), Curve(dip));
  ASSERT_FALSE(dipFaults.empty());
  EXPECT_NE(dipFaults.back().find("levels 21-40"), std::string::npos) << dipFaults.back();

  // The same board, and the same board mirrored (headings mirrored with it).
  std::vector<LevelData> twins = {Sketch("W1> . F2\n. W2^ .", 1), Sketch("F2 . W1<\n. W2^ .", 2),
                                  Sketch("W1> . F2\n. W2v .", 3)};
  const auto twinFaults = CurveFaults(twins, Curve({1, 1, 1}));
  // The third board differs from the first only in the heading of W2, so it must not count as a
  // twin.
  ASSERT_EQ(twinFaults.size(), 1u);
  EXPECT_EQ(twinFaults[0], "level 2 has the same board as level 1");
}

/// Decodes a zlib stream of fixed-code deflate blocks, as the plot writes.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& z) {
  size_t bit = 16;  // past the zlib header
  // Plain numbers are stored lowest bit first: the bits 1, 1, 0 read in order give 3.
  auto get = [&](int n) {
    int v = 0;
    for (int i = 0; i < n; ++i, ++bit) v |= ((z[bit / 8] >> (bit % 8)) & 1) << i;
    return v;
  };
  // Huffman codes are stored highest bit first: the same bits 1, 1, 0 give 6 here.
  auto code = [&](int n) {
    int v = 0;
    for (int i = 0; i < n; ++i, ++bit) v = (v << 1) | ((z[bit / 8] >> (bit % 8)) & 1);
    return v;
  };
  // Fixed codes are 7, 8 or 9 bits long, and the value read so far tells whether another bit is
  // needed. For the byte 65, the first seven bits give 0x38, the eighth makes it 0x71, and 0x71 -
  // 0x30 is 65.
  auto symbol = [&]() {
    int v = code(7);
    if (v <= 0x17) return 256 + v;
    v = (v << 1) | code(1);
    if (v >= 0x30 && v <= 0xBF) return v - 0x30;
    if (v >= 0xC0 && v <= 0xC7) return 280 + v - 0xC0;
    v = (v << 1) | code(1);
    return 144 + v - 0x190;
  };
  // Lengths and distances are a base plus the value of some extra bits. Symbol 266 has index 9,
  // base 13 and one extra bit, so it means length 13 or 14.
  static const int kLenBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int kLenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static const int kDistBase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static const int kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  std::vector<uint8_t> out;
  for (bool last = false; !last;) {
    last = get(1);
    EXPECT_EQ(get(2), 1) << "fixed codes";
    for (int s = symbol(); s != 256; s = symbol()) {
      if (s < 256) {
        out.push_back(static_cast<uint8_t>(s));
        continue;
      }
      const int len = kLenBase[s - 257] + get(kLenExtra[s - 257]);
      // Distance codes in these blocks are a fixed five bits, read as a code, while their extra
      // bits are read as a plain number.
      const int di = code(5);
      const int dist = kDistBase[di] + get(kDistExtra[di]);
      // Copies one byte at a time because the source may overlap what is being written: distance 1
      // with length 4 repeats the last byte four times.
      for (int i = 0; i < len; ++i) out.push_back(out[out.size() - static_cast<size_t>(dist)]);
    }
  }
  return out;
}

TEST(LevelStats, ThePlotIsAPngOfTheCurve) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "whiskers-curve.png";
  std::vector<LevelStats> stats = Curve({5, 10, 15, 20, 60, 10});
  ASSERT_TRUE(PlotCurve(stats, path.string()));
  std::ifstream f(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_GT(png.size(), 100u);
  EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
  auto be32 = [&](size_t at) {
    return static_cast<uint32_t>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
  };
  // The header's data starts after the 8-byte signature, a 4-byte length and a 4-byte type, so
  // width is at 16 and height at 20.
  const uint32_t w = be32(16), h = be32(20);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  // The 25 bytes are length 4, type 4, data 13 and checksum 4.
  size_t at = 8 + 25;  // past the header chunk
  ASSERT_EQ(std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8), "IDAT");
  const std::vector<uint8_t> z(png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + be32(at)));
  const std::vector<uint8_t> raw = Inflate(z);
  // Each row is one filter byte followed by three bytes per pixel. The pixel lookup steps over
  // that byte and takes the rest as colours, which holds only for unfiltered rows.
  ASSERT_EQ(raw.size(), static_cast<size_t>(h) * (w * 3 + 1));
  auto pixel = [&](uint32_t x, uint32_t y) {
    const size_t p = y * (w * 3 + 1) + 1 + x * 3;
    return std::array<int, 3>{raw[p], raw[p + 1], raw[p + 2]};
  };
  EXPECT_EQ(pixel(2, 2), (std::array<int, 3>{255, 255, 255})) << "white paper";
  // The hard level's bar, near the foot of the plot in the fifth of six columns, is red.
  const std::array<int, 3> bar = pixel(90 + (4 * 2 + 1) * (w - 120) / 12, h - 90);
  // Six columns make twelve half-columns, and the centre of the fifth is at 9/12 of the plot's
  // width. Loose bounds accept any clearly red shade.
  EXPECT_GT(bar[0], 150);
  EXPECT_LT(bar[1], 120);
}

}  // namespace
}  // namespace whiskers
