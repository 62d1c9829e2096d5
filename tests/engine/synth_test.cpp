/*
 * Checks sound generation by measuring the samples it returns: pitch by zero crossings, loudness
 * by peak and RMS, and silence at the edges where a jump would click. Sequence and SequenceLoop
 * are given Pluck as their instrument, so their tests cover how rendered notes are placed and
 * joined. The loop tests look at the seam, where the end of a signal meets its own start. Expected
 * values come from arithmetic on the inputs, not from stored recordings.
 */
#include "engine/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wk {
namespace {

// Renders half a second more than the note's length, so that notes overlap and ring past a loop's
// end. The short fades bring both edges to zero.
Signal Pluck(float f, float len, float vel) {
  Signal s = Synth::Struck(f, len + 0.5f, {{1, 1, 0.3f}, {2, 0.4f, 0.1f}}, vel);
  Synth::Fade(s, 0.002f, 0.01f);
  return s;
}

TEST(Synth, SameCallsGiveSameSamples) {
  const std::vector<Note> notes = {{0, 440, 0.2f, 1}, {0.1f, 660, 0.2f, 0.5f}, {0.3f, 440, 0.2f, 1}};
  // The last argument seeds the noise: the same seed must repeat it sample for sample, and another
  // seed must not.
  EXPECT_EQ(Synth::Noise(0.1f, 1, 42), Synth::Noise(0.1f, 1, 42));
  EXPECT_NE(Synth::Noise(0.1f, 1, 42), Synth::Noise(0.1f, 1, 43));
  EXPECT_EQ(Synth::Tone(Wave::Square, 300, 0.1f), Synth::Tone(Wave::Square, 300, 0.1f));
  EXPECT_EQ(Synth::Sweep(Wave::Saw, 200, 800, 0.1f), Synth::Sweep(Wave::Saw, 200, 800, 0.1f));
  EXPECT_EQ(Synth::Sequence(notes, Pluck), Synth::Sequence(notes, Pluck));
  EXPECT_EQ(Synth::SequenceLoop(notes, Pluck, 0.5f), Synth::SequenceLoop(notes, Pluck, 0.5f));
}

TEST(Synth, ToneHasItsPitchAndLength) {
  const Signal s = Synth::Tone(Wave::Sine, 441, 1.0f, 0.5f);
  ASSERT_EQ(s.size(), static_cast<size_t>(Synth::kSampleRate));
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  // A sine crosses zero twice per cycle, so 441 cycles in one second give 882. The margin of 2
  // covers the two ends.
  EXPECT_NEAR(crossings, 882, 2);
  EXPECT_NEAR(Synth::Peak(s), 0.5f, 1e-3f);
  // The RMS of a sine is its peak divided by the square root of 2, here about 0.354.
  EXPECT_NEAR(Synth::Rms(s), 0.5f / std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(Synth::MidiToHz(69), 440, 1e-3);
  // Twelve semitones above note 69 is one octave, which doubles 440 to 880.
  EXPECT_NEAR(Synth::MidiToHz(81), 880, 1e-3);
}

TEST(Synth, EnvelopeStartsAndEndsAtSilence) {
  struct Case {
    Adsr env;
    float length;
  };
  const Case cases[] = {
      {{0.01f, 0.1f, 0.7f, 0.1f}, 1.0f},    // every stage has room
      {{0.2f, 0.3f, 0.5f, 0.4f}, 0.25f},    // shorter than its stages
      {{0, 0, 1, 0}, 0.5f},                 // no stages at all
      {{0.05f, 0.05f, 0, 0.05f}, 0.3f},     // decays to nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // With an attack the envelope has to start at zero. Without one it may start at full level, so
    // only the upper bound holds.
    EXPECT_LE(c.env.At(0, c.length), c.env.attack > 0 ? 1e-6f : 1.0f);
    EXPECT_EQ(c.env.At(c.length, c.length), 0);
    EXPECT_EQ(c.env.At(-0.1f, c.length), 0);
    float prevTail = 1;
    for (float t = 0; t < c.length; t += 0.001f) {
      const float v = c.env.At(t, c.length);
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 1);
      // The release takes the last part of the note, or all of it when the note is shorter: 1.0 -
      // 0.1 = 0.9 in the first case, 0.25 - 0.25 = 0 in the second. The extra millisecond steps
      // over rounding at its start.
      if (t > c.length - std::min(c.env.release, c.length) + 0.001f) {
        EXPECT_LE(v, prevTail + 1e-6f);  // the release only falls
        prevTail = v;
      }
    }
  }
  // Applied to a full-scale signal the first and last samples are silent.
  Signal s(static_cast<size_t>(Synth::Samples(0.3f)), 1.0f);
  Synth::ApplyAdsr(s, Adsr{0.01f, 0.05f, 0.6f, 0.1f});
  EXPECT_EQ(s.front(), 0);
  EXPECT_LT(std::abs(s.back()), 1e-3f);
  // The middle lies at 0.15 s, after attack and decay end at 0.06 s and before the release starts
  // at 0.2 s, so the level is the sustain of 0.6.
  EXPECT_NEAR(s[s.size() / 2], 0.6f, 1e-3f);
}

TEST(Synth, FadeEndsAtSilence) {
  for (float fade : {0.0005f, 0.01f, 1.0f /* longer than the signal */}) {
    Signal s(static_cast<size_t>(Synth::Samples(0.1f)), -0.8f);
    Synth::Fade(s, fade, fade);
    EXPECT_EQ(s.front(), 0) << fade;
    EXPECT_EQ(s.back(), 0) << fade;
    for (float x : s) EXPECT_LE(std::abs(x), 0.8f);
  }
  Signal empty;
  // An empty signal has no first or last sample to scale, and must come back empty.
  Synth::Fade(empty, 0.1f, 0.1f);
  EXPECT_TRUE(empty.empty());
}

TEST(Synth, MixWrappedFoldsTailsToTheStart) {
  Signal loop(100, 0.0f);
  const Signal burst(30, 1.0f);
  // 30 samples placed at 80 in a loop of 100: 20 fit before the end and the other 10 wrap to
  // positions 0 to 9.
  Synth::MixWrapped(loop, burst, Synth::Seconds(80));
  for (size_t i = 0; i < 100; ++i) EXPECT_EQ(loop[i], (i >= 80 || i < 10) ? 1.0f : 0.0f) << i;
  Signal grown;
  // Unlike the wrapped form, Mix lengthens its target: 5 silent samples and 30 of the burst make
  // 35, scaled by the gain of 0.5.
  Synth::Mix(grown, burst, Synth::Seconds(5), 0.5f);
  ASSERT_EQ(grown.size(), 35u);
  EXPECT_EQ(grown[4], 0);
  EXPECT_EQ(grown[5], 0.5f);
}

TEST(Synth, SequenceLoopIsExactlyTheLoopAndKeepsTails) {
  const float loop = 1.0f;
  const std::vector<Note> notes = {{0.9f, 330, 0.2f, 1}};  // rings on past the loop's end
  const Signal s = Synth::SequenceLoop(notes, Pluck, loop);
  ASSERT_EQ(s.size(), static_cast<size_t>(Synth::Samples(loop)));
  const Signal straight = Synth::Sequence(notes, Pluck);
  // The part past the end lands at the start.
  const size_t n = s.size();
  // The only note starts at 0.9 s, so the start of the loop holds nothing but its folded tail.
  for (size_t i = 0; i < 2000; ++i) EXPECT_NEAR(s[i], straight[n + i], 1e-6f);
}

TEST(Synth, LoopedLowPassHasNoSeam) {
  // A square wave whose period divides the loop: the filtered loop must join up without a step.
  Signal s = Synth::Tone(Wave::Square, 100, 0.5f);
  Signal plain = s;
  Synth::LowPassLooped(s, 300);
  Synth::LowPass(plain, 300);
  float maxStep = 0;
  for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
  // The step across the seam may be no larger than the largest one inside the loop, with one
  // percent for rounding.
  EXPECT_LE(std::abs(s.front() - s.back()), maxStep * 1.01f);
  // The ordinary filter starts from rest and so leaves a jump at the seam.
  EXPECT_GT(std::abs(plain.front() - plain.back()), maxStep * 2);
}

TEST(Synth, NormaliseSetsPeakAndLeavesSilence) {
  Signal s = Synth::Tone(Wave::Triangle, 200, 0.1f, 0.2f);
  Synth::Normalise(s, 0.9f);
  EXPECT_NEAR(Synth::Peak(s), 0.9f, 1e-5f);
  Signal quiet(10, 0.0f);
  // Silence has a peak of 0, so scaling by target over peak would divide by zero; the signal must
  // stay as it is.
  Synth::Normalise(quiet);
  EXPECT_EQ(Synth::Peak(quiet), 0);
  EXPECT_EQ(Synth::Rms({}), 0);
}

TEST(Synth, StruckRingsDownAndStaysInRange) {
  // The last partial would lie at 40 * 880 = 35200 Hz. The other two add up to 0.6 + 0.3 = 0.9,
  // the bound checked next.
  const Signal s = Synth::Struck(880, 1.0f, {{1, 0.6f, 0.2f}, {2.76f, 0.3f, 0.05f}, {40, 1, 1}});
  EXPECT_LE(Synth::Peak(s), 0.9f + 1e-4f);  // the partial above the band is left out
  EXPECT_EQ(s.front(), 0);
  EXPECT_EQ(s.back(), 0);
  const size_t q = s.size() / 4;
  const Signal head(s.begin(), s.begin() + static_cast<long>(q));
  const Signal tail(s.end() - static_cast<long>(q), s.end());
  EXPECT_GT(Synth::Rms(head), 20 * Synth::Rms(tail));
}

}  // namespace
}  // namespace wk
