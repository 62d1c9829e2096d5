/*
 * Builds mono sample buffers by arithmetic alone. Generators size a Signal with Samples and fill
 * it, shapers and filters then change it in place, and the mixers add one buffer into another at
 * an offset in seconds. The sequencers sit on top: they call a voice once for each distinct note
 * and mix the cached result wherever that note recurs. Phase, filter and noise state lives inside
 * a call; only a LoopSequencer carries progress from one call to the next. Mixing never limits the
 * sum, so a bounded level needs Normalise afterwards.
 */
#include "engine/synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace wk {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Floor, not truncation, keeps negative phases in the cycle: -0.25 gives 0.75.
double Frac(double x) { return x - std::floor(x); }

/// xorshift32: tiny, fast, and the same on every platform.
struct Rng {
  uint32_t s;
  // A zero state would stay zero through the shifts and give -1 forever, so seed 0 is swapped for
  // a fixed non-zero one.
  explicit Rng(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  float Next() {  // [-1, 1)
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The top 24 bits fit a float exactly: 0 to 16777215 divided by 8388608 is below 2, so the
    // result stays below 1.
    return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
  }
};

/// Polynomial band-limited step: removes most of the aliasing of the square and saw edges.
double PolyBlep(double t, double dt) {
  // The correction rises from -1 to 0 in the sample after the wrap and from 0 to 1 in the one
  // before it. With dt at or below zero neither branch is entered, so nothing divides by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

/// One sample of a band-limited oscillator at phase p (0..1) advancing dt cycles per sample.
float BandLimited(Wave wave, double p, double dt, Rng& rng) {
  switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
    // The triangle jumps only in slope, not in value, so it goes without the step correction.
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Wave::Saw: return static_cast<float>(2 * p - 1 - PolyBlep(p, dt));
    case Wave::Square: {
      double v = p < 0.5 ? 1.0 : -1.0;
      v += PolyBlep(p, dt);
      // The square falls at p = 0.5. Shifting the phase by half a cycle puts that edge at the wrap
      // PolyBlep expects, and the sign is turned because the edge goes down.
      v -= PolyBlep(Frac(p + 0.5), dt);
      return static_cast<float>(v);
    }
    case Wave::Noise: return rng.Next();
  }
  return 0;
}

}  // namespace

// The release is counted back from the end and fades from whatever level was held when it began.
// With the default envelope and length 0.25, it starts at 0.15 from level 0.7, so t = 0.2 gives
// 0.7 * (1 - 0.05 / 0.1) = 0.35.
float Adsr::At(float t, float length) const {
  if (t < 0 || t >= length) return 0;
  const float relStart = std::max(0.0f, length - release);
  auto held = [&](float u) {
    if (attack > 0 && u < attack) return u / attack;
    u -= attack;
    if (decay > 0 && u < decay) return 1 + (sustain - 1) * (u / decay);
    return sustain;
  };
  if (t < relStart) return held(t);
  const float relLen = length - relStart;
  return relLen > 0 ? held(relStart) * (1 - (t - relStart) / relLen) : 0;
}

// Rounds to the nearest sample (0.25 s is 11025). Zero and negative times give 0, which the casts
// to size_t elsewhere rely on.
int Synth::Samples(float seconds) {
  return seconds > 0 ? static_cast<int>(std::lround(static_cast<double>(seconds) * kSampleRate)) : 0;
}

float Synth::Seconds(size_t samples) { return static_cast<float>(static_cast<double>(samples) / kSampleRate); }

float Synth::MidiToHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

float Synth::Osc(Wave wave, double phase) {
  const double p = Frac(phase);
  switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
    case Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Wave::Saw: return static_cast<float>(2 * p - 1);
    case Wave::Noise: {
      // A hash of the phase, so the same phase always gives the same value.
      uint64_t bits = static_cast<uint64_t>(p * 4294967296.0);
      bits ^= bits >> 33;
      bits *= 0xff51afd7ed558ccdULL;
      // The multiply carries the input into the high bits; this shift brings them down into the 24
      // bits read next.
      bits ^= bits >> 33;
      return static_cast<float>(bits & 0xffffff) / 8388608.0f - 1.0f;
    }
  }
  return 0;
}

Signal Synth::Tone(Wave wave, float freq, float seconds, float amp, uint32_t seed) {
  const int n = Samples(seconds);
  Signal s(static_cast<size_t>(n));
  Rng rng(seed);
  const double dt = static_cast<double>(freq) / kSampleRate;
  if (wave == Wave::Sine) {
    // Rotating phasor: one complex multiply per sample instead of a sin call.
    const double c = std::cos(kTwoPi * dt), sn = std::sin(kTwoPi * dt);
    // The imaginary part is the sine, so the tone starts at zero. Rounding in the multiplies would
    // slowly change the phasor's length, and the loudness with it, hence the correction every 1024
    // samples.
    double re = 1, im = 0;
    for (int i = 0; i < n; ++i) {
      s[static_cast<size_t>(i)] = static_cast<float>(im) * amp;
      const double nr = re * c - im * sn;
      im = re * sn + im * c;
      re = nr;
      if ((i & 1023) == 1023) {  // keep the phasor on the unit circle
        const double m = 1.0 / std::sqrt(re * re + im * im);
        re *= m;
        im *= m;
      }
    }
    return s;
  }
  double p = 0;
  for (int i = 0; i < n; ++i) {
    s[static_cast<size_t>(i)] = BandLimited(wave, p, dt, rng) * amp;
    // Wrapping keeps p in the range PolyBlep needs and stops precision fading in long tones.
    p = Frac(p + dt);
  }
  return s;
}

// Adds up phase from the frequency of the moment, so the glide has no phase jumps. Halfway from
// 200 to 800 Hz the exponential glide is at 400 and the linear one at 500. The logarithm needs
// positive ends; otherwise the glide is linear.
Signal Synth::Sweep(Wave wave, float f0, float f1, float seconds, float amp, bool exponential) {
  const int n = Samples(seconds);
  Signal s(static_cast<size_t>(n));
  Rng rng(1);
  const bool expo = exponential && f0 > 0 && f1 > 0;
  const double ratio = expo ? std::log(static_cast<double>(f1) / f0) : 0;
  double p = 0;
  for (int i = 0; i < n; ++i) {
    const double u = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
    const double f = expo ? f0 * std::exp(ratio * u) : f0 + (f1 - f0) * u;
    const double dt = f / kSampleRate;
    s[static_cast<size_t>(i)] = BandLimited(wave, p, dt, rng) * amp;
    p = Frac(p + dt);
  }
  return s;
}

Signal Synth::Noise(float seconds, float amp, uint32_t seed) {
  Signal s(static_cast<size_t>(Samples(seconds)));
  Rng rng(seed);
  for (float& x : s) x = rng.Next() * amp;
  return s;
}

Signal Synth::Struck(float freq, float seconds, const std::vector<Partial>& partials, float amp) {
  const int n = Samples(seconds);
  Signal s(static_cast<size_t>(n), 0.0f);
  for (const Partial& pt : partials) {
    const double f = static_cast<double>(freq) * pt.ratio;
    if (f <= 0 || f >= kSampleRate * 0.45) continue;  // above the band: would only alias
    const double w = kTwoPi * f / kSampleRate;
    // Decay per sample: after pt.decay seconds the product of these factors is 1/e. A decay of
    // zero leaves the partial silent.
    const double fall = pt.decay > 0 ? std::exp(-1.0 / (static_cast<double>(pt.decay) * kSampleRate)) : 0;
    // Decaying phasor: rotation and decay folded into one complex multiply.
    const double c = std::cos(w) * fall, sn = std::sin(w) * fall;
    double re = static_cast<double>(pt.amp) * amp, im = 0;
    for (int i = 0; i < n; ++i) {
      s[static_cast<size_t>(i)] += static_cast<float>(im);
      const double nr = re * c - im * sn;
      im = re * sn + im * c;
      re = nr;
      // Both parts are tested because im alone passes through zero twice a cycle, even while the
      // partial is loud.
      if (std::abs(re) + std::abs(im) < 1e-7) break;
    }
  }
  // A few milliseconds of fade at the cut, so a ringing partial never ends in a click.
  const int tail = std::min(n, Samples(0.004f));
  for (int i = 0; i < tail; ++i) s[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / tail;
  return s;
}

void Synth::ApplyAdsr(Signal& s, const Adsr& env) {
  const float len = Seconds(s.size());
  for (size_t i = 0; i < s.size(); ++i) s[i] *= env.At(Seconds(i), len);
}

// Each ramp is cut to the buffer's length. On a short clip the two may overlap, and their factors
// then multiply.
void Synth::Fade(Signal& s, float fadeIn, float fadeOut) {
  const size_t n = s.size();
  if (n == 0) return;
  const size_t in = std::min(n, static_cast<size_t>(Samples(fadeIn)));
  const size_t out = std::min(n, static_cast<size_t>(Samples(fadeOut)));
  for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void Synth::Tremolo(Signal& s, float rateHz, float depth) {
  const double w = kTwoPi * rateHz / kSampleRate;
  for (size_t i = 0; i < s.size(); ++i)
    s[i] *= static_cast<float>(1 - depth / 2 + depth / 2 * std::cos(w * static_cast<double>(i)));
}

void Synth::Gain(Signal& s, float gain) {
  for (float& x : s) x *= gain;
}

// A negative offset counts as 0. With an offset, dst and src must be different buffers, because
// the loop reads src.size() after dst has grown.
void Synth::Mix(Signal& dst, const Signal& src, float offset, float gain) {
  const size_t off = static_cast<size_t>(Samples(offset));
  if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[off + i] += src[i] * gain;
}

void Synth::MixWrapped(Signal& dst, const Signal& src, float offset, float gain) {
  if (dst.empty()) {
    Mix(dst, src, offset, gain);
    return;
  }
  const size_t n = dst.size();
  // Handles offsets beyond the loop. With n = 10, start 8 and five samples, the writes go to 8, 9,
  // 0, 1, 2.
  size_t j = static_cast<size_t>(Samples(offset)) % n;
  for (size_t i = 0; i < src.size(); ++i) {
    dst[j] += src[i] * gain;
    if (++j == n) j = 0;
  }
}

void Synth::LowPass(Signal& s, float cutoff, int passes) {
  const float a = static_cast<float>(1 - std::exp(-kTwoPi * cutoff / kSampleRate));
  for (int p = 0; p < passes; ++p) {
    float y = 0;
    for (float& x : s) {
      y += a * (x - y);
      x = y;
    }
  }
}

void Synth::HighPass(Signal& s, float cutoff) {
  const double rc = 1.0 / (kTwoPi * cutoff);
  const double dt = 1.0 / kSampleRate;
  const float a = static_cast<float>(rc / (rc + dt));
  // Starting prev at the first sample makes a constant offset give zeros from the outset instead
  // of a decaying thump. The cutoff must be above zero.
  float y = 0, prev = s.empty() ? 0 : s[0];
  for (float& x : s) {
    const float in = x;
    y = a * (y + in - prev);
    prev = in;
    x = y;
  }
}

void Synth::LowPassLooped(Signal& s, float cutoff) {
  if (s.empty()) return;
  const double a = 1 - std::exp(-kTwoPi * cutoff / kSampleRate);
  // The state after one lap from y0 is end0 + (1-a)^N * y0; the loop is seamless when that equals
  // y0, which fixes y0 exactly.
  double y = 0;
  for (float x : s) y += a * (x - y);
  // keep is the share of the starting state left after a lap. For a constant 0.5 the first lap
  // ends at 0.5 * (1 - keep), so the division gives y0 = 0.5. A cutoff of 0 makes keep 1, which
  // must not reach the division.
  const double keep = std::pow(1 - a, static_cast<double>(s.size()));
  y = keep < 1 ? y / (1 - keep) : 0;
  for (float& x : s) {
    y += a * (x - y);
    x = static_cast<float>(y);
  }
}

namespace {
using NoteKey = std::tuple<float, float, float>;
}

// The cache key is frequency, length and velocity, so a voice must depend on nothing else. Notes
// may come in any order, as Mix grows the buffer.
Signal Synth::Sequence(const std::vector<Note>& notes, const Voice& voice, float minSeconds) {
  Signal out(static_cast<size_t>(Samples(minSeconds)), 0.0f);
  std::map<NoteKey, Signal> rendered;
  for (const Note& n : notes) {
    auto key = NoteKey{n.freq, n.length, n.velocity};
    auto it = rendered.find(key);
    if (it == rendered.end()) it = rendered.emplace(key, voice(n.freq, n.length, n.velocity)).first;
    Mix(out, it->second, n.start);
  }
  return out;
}

Signal Synth::SequenceLoop(const std::vector<Note>& notes, const Voice& voice, float loopSeconds) {
  LoopSequencer seq(notes, voice, loopSeconds);
  while (seq.Step()) {
  }
  return seq.Take();
}

// At least one sample, so MixWrapped never meets an empty buffer and the loop keeps its length.
Synth::LoopSequencer::LoopSequencer(std::vector<Note> notes, Voice voice, float loopSeconds)
    : notes_(std::move(notes)), voice_(std::move(voice)),
      out_(static_cast<size_t>(std::max(1, Samples(loopSeconds))), 0.0f) {}

// The call that mixes the last note already returns false; further calls do nothing.
bool Synth::LoopSequencer::Step() {
  if (done()) return false;
  const Note& n = notes_[next_++];
  auto key = NoteKey{n.freq, n.length, n.velocity};
  auto it = rendered_.find(key);
  if (it == rendered_.end()) it = rendered_.emplace(key, voice_(n.freq, n.length, n.velocity)).first;
  MixWrapped(out_, it->second, n.start);
  return !done();
}

void Synth::Normalise(Signal& s, float peak) {
  const float p = Peak(s);
  if (p > 0) Gain(s, peak / p);
}

float Synth::Peak(const Signal& s) {
  float p = 0;
  for (float x : s) p = std::max(p, std::abs(x));
  return p;
}

float Synth::Rms(const Signal& s) {
  if (s.empty()) return 0;
  // Summed in double so that small squares are not lost in a long buffer.
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

}  // namespace wk
