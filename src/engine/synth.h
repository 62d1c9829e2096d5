// Small sound synthesis kit: the game's clips are made from these at start-up, so no audio files
// ship with it. Signals are mono float buffers at Synth::kSampleRate, nominally in [-1, 1].
// Everything here is deterministic: the same calls give the same samples, noise included (seeded).
// Must not depend on SDL or on anything of the game.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace wk {

using Signal = std::vector<float>;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// Attack-decay-sustain-release envelope; times in seconds, sustain a level in [0, 1].
struct Adsr {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.1f;
  /// Level at time t of a note lasting `length` seconds; the release ends at `length`.
  float At(float t, float length) const;
};

/// One partial of a struck or plucked tone: frequency ratio to the fundamental, amplitude, and
/// the time in seconds it takes to fall to 1/e.
struct Partial {
  float ratio = 1;
  float amp = 1;
  float decay = 0.3f;
};

/// One note of a sequence; times in seconds from the sequence start.
struct Note {
  float start = 0;
  float freq = 440;
  float length = 0.25f;
  float velocity = 1;
};

/// Renders one note: (frequency in Hz, length in seconds, velocity) -> samples. The voice may return
/// more samples than the length (a ringing tail).
using Voice = std::function<Signal(float freq, float length, float velocity)>;

struct Synth {
  static constexpr int kSampleRate = 44100;

  static int Samples(float seconds);
  static float Seconds(size_t samples);
  /// Equal-tempered pitch; 69 = A4 = 440 Hz, 60 = C4.
  static float MidiToHz(float midi);

  /// One sample of a waveform at phase in cycles (any real; only the fraction counts).
  /// Square and saw are naive here; Tone and Sweep band-limit them.
  static float Osc(Wave wave, double phase);

  /// A steady tone of `seconds`, amplitude `amp`. Noise is white, seeded by `seed`.
  static Signal Tone(Wave wave, float freq, float seconds, float amp = 1, uint32_t seed = 1);
  /// A tone gliding from f0 to f1 Hz over `seconds`; exponential glide sounds even over octaves.
  static Signal Sweep(Wave wave, float f0, float f1, float seconds, float amp = 1, bool exponential = true);
  /// White noise in [-amp, amp] from a fixed generator.
  static Signal Noise(float seconds, float amp = 1, uint32_t seed = 1);
  /// Sum of exponentially decaying sine partials: bells, marimba, plucks. Length `seconds`.
  static Signal Struck(float freq, float seconds, const std::vector<Partial>& partials, float amp = 1);

  /// Multiplies by the envelope, taking the buffer's length as the note length.
  static void ApplyAdsr(Signal& s, const Adsr& env);
  /// Linear fades at both ends (seconds), so a clip starts and ends at silence.
  static void Fade(Signal& s, float fadeIn, float fadeOut);
  /// Slow pitch-free tremolo: amplitude * (1 - depth/2 + depth/2 * cos).
  static void Tremolo(Signal& s, float rateHz, float depth);
  static void Gain(Signal& s, float gain);

  /// Adds `src` * gain into `dst` starting at `offset` seconds; grows `dst` as needed.
  static void Mix(Signal& dst, const Signal& src, float offset = 0, float gain = 1);
  /// Like Mix, but samples past the end of `dst` wrap to its start: for seamless loops.
  static void MixWrapped(Signal& dst, const Signal& src, float offset = 0, float gain = 1);

  /// One-pole low-pass (about 6 dB per octave); `cutoff` in Hz. Applied twice for a gentler top.
  static void LowPass(Signal& s, float cutoff, int passes = 1);
  /// One-pole high-pass; removes rumble and offset.
  static void HighPass(Signal& s, float cutoff);
  /// Low-pass that runs round a loop: the filter state at the start is the one the end leaves,
  /// so the seam stays continuous.
  static void LowPassLooped(Signal& s, float cutoff);

  /// Renders notes with a voice into one buffer. Notes sharing frequency, length and velocity
  /// are rendered once. The buffer ends where the last note's samples end, or at `minSeconds`.
  static Signal Sequence(const std::vector<Note>& notes, const Voice& voice, float minSeconds = 0);
  /// Renders notes into a loop exactly `loopSeconds` long; tails past the end wrap to the start.
  static Signal SequenceLoop(const std::vector<Note>& notes, const Voice& voice, float loopSeconds);

  /// SequenceLoop a note at a time, for work spread over frames: each Step mixes one note in
  /// (rendering it unless an equal note was); the loop is the same as SequenceLoop's.
  class LoopSequencer {
   public:
    LoopSequencer(std::vector<Note> notes, Voice voice, float loopSeconds);
    /// Mixes the next note in; true while notes are left after it.
    bool Step();
    bool done() const { return next_ >= notes_.size(); }
    /// The loop so far (the whole loop once done); leaves the sequencer empty.
    Signal Take() { return std::move(out_); }

   private:
    std::vector<Note> notes_;
    Voice voice_;
    Signal out_;
    size_t next_ = 0;
    std::map<std::tuple<float, float, float>, Signal> rendered_;
  };

  /// Scales so that the largest absolute sample is `peak` (silence stays silence).
  static void Normalise(Signal& s, float peak = 0.9f);
  static float Peak(const Signal& s);
  /// Root mean square level.
  static float Rms(const Signal& s);
};

}  // namespace wk
