#include "game/screens/sound_clips.h"

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/warmup.h"

namespace whiskers {

using wk::Adsr;
using wk::Note;
using wk::Partial;
using wk::Signal;
using wk::Synth;
using wk::Wave;

namespace {

float Hz(float midi) { return Synth::MidiToHz(midi); }

// --- voices -------------------------------------------------------------------------------------
// Soft, rounded timbres: mallets and bells for melody, a filtered pad for harmony, a round bass.
// Each starts from silence within a couple of milliseconds, so sequences never click at onsets.

Signal Marimba(float f, float /*len*/, float vel) {
  Signal s = Synth::Struck(f, 0.9f, {{1, 1, 0.32f}, {3.93f, 0.22f, 0.05f}, {9.2f, 0.05f, 0.015f}}, vel);
  Synth::Fade(s, 0.002f, 0.05f);
  return s;
}

Signal Bell(float f, float /*len*/, float vel) {
  Signal s = Synth::Struck(f, 1.4f,
                           {{1, 1, 0.55f}, {2.0f, 0.3f, 0.3f}, {2.76f, 0.25f, 0.18f}, {5.4f, 0.08f, 0.07f}}, vel);
  Synth::Fade(s, 0.002f, 0.1f);
  return s;
}

Signal Pluck(float f, float /*len*/, float vel) {
  Signal s = Synth::Struck(f, 0.7f, {{1, 1, 0.22f}, {2, 0.45f, 0.11f}, {3, 0.2f, 0.06f}, {4, 0.08f, 0.04f}}, vel);
  Synth::Fade(s, 0.003f, 0.05f);
  return s;
}

Signal Pad(float f, float len, float vel) {
  // Two slightly detuned triangles and a quiet octave sine through two one-pole low-passes, in one
  // pass: the pads are most of the music's samples.
  const float total = len + 0.8f;
  const int n = Synth::Samples(total);
  Signal s(static_cast<size_t>(n));
  const Adsr env{0.45f, 0.4f, 0.8f, 0.9f};
  const double d1 = f / static_cast<double>(Synth::kSampleRate), d2 = d1 * 1.004;
  const float a = 1 - std::exp(-6.2831853f * 1400 / Synth::kSampleRate);
  double p1 = 0, p2 = 0;
  // The octave sine as a rotating phasor: no sin call per sample.
  const double w = 6.283185307179586 * 2 * d1, wc = std::cos(w), ws = std::sin(w);
  double re = 1, im = 0;
  float y1 = 0, y2 = 0;
  auto tri = [](double p) { return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p); };
  for (int i = 0; i < n; ++i) {
    const float x = 0.5f * (tri(p1) + tri(p2)) + 0.12f * static_cast<float>(im);
    const double nr = re * wc - im * ws;
    im = re * ws + im * wc;
    re = nr;
    y1 += a * (x - y1);
    y2 += a * (y1 - y2);
    s[static_cast<size_t>(i)] = y2 * vel * env.At(Synth::Seconds(static_cast<size_t>(i)), total);
    p1 += d1;
    if (p1 >= 1) p1 -= 1;
    p2 += d2;
    if (p2 >= 1) p2 -= 1;
  }
  return s;
}

Signal Bass(float f, float len, float vel) {
  const float total = len + 0.15f;
  Signal s = Synth::Tone(Wave::Sine, f, total, vel);
  Synth::Mix(s, Synth::Tone(Wave::Triangle, f * 2, total, 0.12f * vel));
  Synth::ApplyAdsr(s, Adsr{0.01f, 0.25f, 0.55f, 0.2f});
  return s;
}

Signal SoftLead(float f, float len, float vel) {
  Signal s = Synth::Tone(Wave::Triangle, f, len, vel);
  Synth::Mix(s, Synth::Tone(Wave::Sine, f * 2, len, 0.2f * vel));
  Synth::LowPass(s, 3000);
  Synth::ApplyAdsr(s, Adsr{0.01f, 0.08f, 0.6f, std::min(0.12f, len * 0.5f)});
  return s;
}

/// Last touches of every effect: starts and ends at silence, peak at `peak`.
Signal Finish(Signal s, float peak, float fadeOut = 0.012f) {
  Synth::HighPass(s, 40);
  Synth::Fade(s, 0.002f, fadeOut);
  Synth::Normalise(s, peak);
  return s;
}

// --- effects ------------------------------------------------------------------------------------

Signal Click() {
  Signal s = Synth::Struck(2100, 0.05f, {{1, 1, 0.012f}, {2.3f, 0.4f, 0.006f}});
  Signal n = Synth::Noise(0.012f, 0.3f, 7);
  Synth::LowPass(n, 4000);
  Synth::Mix(s, n);
  return Finish(s, 0.45f, 0.01f);
}

Signal PopupOpen() {
  Signal s = Synth::Sweep(Wave::Sine, 380, 920, 0.14f, 0.8f);
  Synth::ApplyAdsr(s, Adsr{0.02f, 0.05f, 0.7f, 0.06f});
  Synth::Mix(s, Bell(Hz(84), 0.2f, 0.35f), 0.1f);
  s.resize(static_cast<size_t>(Synth::Samples(0.42f)));
  return Finish(s, 0.55f, 0.12f);
}

Signal GetCoin() {
  auto coinVoice = [](float f, float len) {
    Signal t = Synth::Tone(Wave::Square, f, len, 0.5f);
    Synth::Mix(t, Synth::Tone(Wave::Sine, f, len, 0.6f));
    Synth::LowPass(t, 5000);
    Synth::ApplyAdsr(t, Adsr{0.003f, 0.05f, 0.55f, len * 0.7f});
    return t;
  };
  Signal s = coinVoice(Hz(83), 0.08f);          // B5
  Synth::Mix(s, coinVoice(Hz(88), 0.34f), 0.075f);  // E6
  return Finish(s, 0.5f);
}

Signal CatClick() {
  // A short rising "mrr-p": a chirp with a quick wobble, rounded off by a soft pluck.
  Signal s = Synth::Sweep(Wave::Triangle, 520, 880, 0.09f, 0.8f);
  Synth::Tremolo(s, 38, 0.35f);
  Synth::ApplyAdsr(s, Adsr{0.008f, 0.03f, 0.7f, 0.04f});
  Synth::Mix(s, Pluck(Hz(79), 0.1f, 0.35f), 0.02f);
  s.resize(static_cast<size_t>(Synth::Samples(0.25f)));
  return Finish(s, 0.6f, 0.08f);
}

Signal Blink() {
  Signal s;
  const float notes[] = {Hz(96), Hz(100), Hz(103)};  // C7 E7 G7: a sparkle
  for (int i = 0; i < 3; ++i) Synth::Mix(s, Bell(notes[i], 0.1f, 0.7f - 0.15f * i), 0.055f * i);
  s.resize(static_cast<size_t>(Synth::Samples(0.6f)));
  return Finish(s, 0.5f, 0.2f);
}

Signal Eat() {
  // "Nom": two quick bites falling in pitch, with a little crunch.
  auto bite = [](float f0, float f1) {
    Signal b = Synth::Sweep(Wave::Sine, f0, f1, 0.075f, 0.9f);
    Synth::Mix(b, Synth::Sweep(Wave::Triangle, f0 * 2, f1 * 2, 0.075f, 0.2f));
    Synth::ApplyAdsr(b, Adsr{0.004f, 0.03f, 0.6f, 0.03f});
    Signal n = Synth::Noise(0.03f, 0.25f, 11);
    Synth::LowPass(n, 2500);
    Synth::Fade(n, 0.002f, 0.02f);
    Synth::Mix(b, n);
    return b;
  };
  Signal s = bite(460, 280);
  Synth::Mix(s, bite(400, 240), 0.1f);
  return Finish(s, 0.6f);
}

Signal Hit() {
  Signal s = Synth::Sweep(Wave::Sine, 190, 70, 0.16f, 1.0f);
  Synth::ApplyAdsr(s, Adsr{0.002f, 0.05f, 0.6f, 0.1f});
  Signal n = Synth::Noise(0.05f, 0.5f, 3);
  Synth::LowPass(n, 900, 2);
  Synth::Fade(n, 0.001f, 0.04f);
  Synth::Mix(s, n);
  return Finish(s, 0.7f);
}

Signal AddTime() {
  // Two ticks, then a rising marimba run.
  Signal s;
  for (int i = 0; i < 2; ++i) {
    Signal t = Synth::Struck(2600, 0.04f, {{1, 1, 0.008f}, {1.6f, 0.5f, 0.006f}}, 0.6f);
    Synth::Mix(s, t, 0.09f * i);
  }
  const float run[] = {Hz(72), Hz(76), Hz(79), Hz(84)};
  for (int i = 0; i < 4; ++i) Synth::Mix(s, Marimba(run[i], 0.1f, 0.8f), 0.2f + 0.065f * i);
  s.resize(static_cast<size_t>(Synth::Samples(0.95f)));
  return Finish(s, 0.7f, 0.25f);
}

Signal Shrink() {
  // A falling "bwoop" that wobbles as it gets smaller.
  Signal s = Synth::Sweep(Wave::Triangle, 880, 240, 0.38f, 0.8f);
  Synth::Mix(s, Synth::Sweep(Wave::Sine, 440, 120, 0.38f, 0.5f));
  Synth::Tremolo(s, 14, 0.45f);
  Synth::LowPass(s, 3500);
  Synth::ApplyAdsr(s, Adsr{0.01f, 0.1f, 0.8f, 0.15f});
  return Finish(s, 0.6f);
}

Signal Magic() {
  // A shimmering glissando up a pentatonic scale, bells overlapping.
  Signal s;
  const int steps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24};
  for (int i = 0; i < 11; ++i) Synth::Mix(s, Bell(Hz(72.0f + steps[i]), 0.1f, 0.55f), 0.045f * i);
  Signal air = Synth::Noise(0.9f, 0.08f, 5);
  Synth::HighPass(air, 5000);
  Synth::ApplyAdsr(air, Adsr{0.3f, 0.2f, 0.6f, 0.4f});
  Synth::Mix(s, air);
  Synth::Tremolo(s, 9, 0.25f);
  s.resize(static_cast<size_t>(Synth::Samples(1.25f)));
  return Finish(s, 0.6f, 0.4f);
}

Signal Freeze() {
  // Ice: a glassy inharmonic bell cluster over a crackle of high noise.
  Signal s = Synth::Struck(Hz(91), 1.1f, {{1, 1, 0.5f}, {2.41f, 0.5f, 0.35f}, {3.87f, 0.3f, 0.2f}, {5.9f, 0.2f, 0.1f}});
  Synth::Mix(s, Synth::Struck(Hz(98), 0.9f, {{1, 0.6f, 0.35f}, {2.9f, 0.3f, 0.15f}}), 0.06f);
  Signal ice = Synth::Noise(0.5f, 0.35f, 9);
  Synth::HighPass(ice, 3500);
  Synth::ApplyAdsr(ice, Adsr{0.005f, 0.1f, 0.3f, 0.3f});
  Synth::Mix(s, ice);
  Synth::Fade(s, 0.002f, 0.3f);
  return Finish(s, 0.6f, 0.3f);
}

Signal Warning() {
  // Two gentle two-tone calls: alert without alarm.
  Signal s;
  const float hi = Hz(81), lo = Hz(76);  // A5, E5
  for (int i = 0; i < 2; ++i) {
    Synth::Mix(s, SoftLead(hi, 0.15f, 0.8f), 0.36f * i);
    Synth::Mix(s, SoftLead(lo, 0.17f, 0.8f), 0.36f * i + 0.16f);
  }
  return Finish(s, 0.6f, 0.05f);
}

Signal Win() {
  // A bright rising arpeggio landing on a ringing major chord.
  Signal s;
  const float run[] = {Hz(72), Hz(76), Hz(79), Hz(84)};
  for (int i = 0; i < 4; ++i) Synth::Mix(s, Marimba(run[i], 0.1f, 0.9f), 0.11f * i);
  for (float m : {72.0f, 76.0f, 79.0f, 84.0f, 88.0f}) Synth::Mix(s, Bell(Hz(m), 0.4f, 0.45f), 0.5f);
  Synth::Mix(s, Bass(Hz(48), 0.6f, 0.5f), 0.5f);
  s.resize(static_cast<size_t>(Synth::Samples(1.5f)));
  return Finish(s, 0.75f, 0.45f);
}

Signal Lose() {
  // A soft falling phrase with a little vibrato on the last note: a shrug, not a buzzer.
  Signal s;
  const float notes[] = {Hz(67), Hz(66), Hz(65)};
  for (int i = 0; i < 3; ++i) Synth::Mix(s, SoftLead(notes[i], 0.22f, 0.75f), 0.25f * i);
  Signal last = Synth::Tone(Wave::Triangle, Hz(64), 0.6f, 0.75f);
  Synth::Tremolo(last, 6, 0.3f);
  Synth::LowPass(last, 2500);
  Synth::ApplyAdsr(last, Adsr{0.02f, 0.1f, 0.7f, 0.35f});
  Synth::Mix(s, last, 0.75f);
  Synth::Mix(s, Bass(Hz(40), 0.6f, 0.4f), 0.75f);
  return Finish(s, 0.6f, 0.2f);
}

// --- music --------------------------------------------------------------------------------------
// Each track is a whole number of bars rendered with wrapped tails, then low-passed round the loop,
// so the last sample flows into the first.

struct Track {
  float bpm;
  int bars;
  float beats() const { return static_cast<float>(bars) * 4; }
  float beat() const { return 60.0f / bpm; }
  float seconds() const { return beats() * beat(); }
};

void Add(std::vector<Note>& out, const Track& t, float beat, float midi, float beats, float vel) {
  out.push_back({beat * t.beat(), Hz(midi), beats * t.beat(), vel});
}

/// A chord per bar: pad on the chord, bass on beats 1 and 3.
void Harmony(std::vector<Note>& pad, std::vector<Note>& bass, const Track& t,
             const std::vector<std::array<float, 4>>& chords) {
  for (int bar = 0; bar < t.bars; ++bar) {
    const auto& c = chords[static_cast<size_t>(bar) % chords.size()];
    for (int i = 1; i < 4; ++i) Add(pad, t, bar * 4.0f, c[static_cast<size_t>(i)], 3.6f, 0.35f);
    Add(bass, t, bar * 4.0f, c[0], 1.8f, 0.55f);
    Add(bass, t, bar * 4.0f + 2, c[0], 1.8f, 0.45f);
  }
}

/// What a track plays: the notes of each part and the lead's voice.
struct Score {
  Track t;
  std::vector<Note> pad, bass, lead;
  wk::Voice leadVoice;
  float leadGain = 0.5f;
};

/// A score mixed down a slice at a time (one note, or the last pass over the loop), so that music
/// can be made on the main loop without a long frame: pad, bass and lead, then the loop's filter.
class Mixdown {
 public:
  explicit Mixdown(Score score)
      : score_(std::move(score)), part_(score_.pad, Pad, score_.t.seconds()) {}

  /// One slice; true while work is left.
  bool Step() {
    const float len = score_.t.seconds();
    switch (stage_) {
      case 0:
        if (part_.Step()) return true;
        mix_ = part_.Take();
        Synth::Gain(mix_, 0.5f);
        part_ = Synth::LoopSequencer(score_.bass, Bass, len);
        break;
      case 1:
        if (part_.Step()) return true;
        Synth::MixWrapped(mix_, part_.Take(), 0, 0.45f);
        part_ = Synth::LoopSequencer(score_.lead, score_.leadVoice, len);
        break;
      case 2:
        if (part_.Step()) return true;
        Synth::MixWrapped(mix_, part_.Take(), 0, score_.leadGain);
        break;
      case 3:
        Synth::LowPassLooped(mix_, 5000);
        Synth::Normalise(mix_, 0.5f);
        break;
      default: return false;
    }
    return ++stage_ < 4;
  }
  Signal Take() { return std::move(mix_); }

 private:
  Score score_;
  Synth::LoopSequencer part_;
  Signal mix_;
  int stage_ = 0;
};

Signal MixedDown(Score score) {
  Mixdown m(std::move(score));
  while (m.Step()) {
  }
  return m.Take();
}

Score MusicHome() {
  // 80 BPM, four bars (12 s): C - Am - F - G under a lazy marimba tune.
  const Track t{80, 4};
  std::vector<Note> pad, bass, lead;
  Harmony(pad, bass, t, {{48, 64, 67, 72}, {45, 64, 69, 72}, {41, 65, 69, 72}, {43, 62, 67, 71}});
  const float tune[][3] = {  // beat, midi, beats
      {0, 76, 1}, {1, 79, 1}, {2, 81, 1.5f}, {3.5f, 79, 0.5f},
      {4, 76, 1}, {5, 74, 1}, {6, 72, 2},
      {8, 72, 1}, {9, 74, 1}, {10, 76, 1}, {11, 79, 1},
      {12, 81, 1}, {13, 79, 1}, {14, 74, 2}};
  for (auto& n : tune) Add(lead, t, n[0], n[1], n[2], 0.7f);
  return {t, pad, bass, lead, Marimba, 0.55f};
}

Score MusicLoading() {
  // 90 BPM, three bars (8 s): a slow bell arpeggio over Fmaj7 - Cmaj7 - G.
  const Track t{90, 3};
  std::vector<Note> pad, bass, lead;
  Harmony(pad, bass, t, {{41, 64, 69, 72}, {48, 64, 67, 71}, {43, 62, 67, 71}});
  const float arp[][4] = {{77, 81, 84, 88}, {72, 76, 79, 83}, {74, 79, 83, 86}};
  for (int bar = 0; bar < t.bars; ++bar)
    for (int i = 0; i < 8; ++i)
      Add(lead, t, bar * 4.0f + i * 0.5f, arp[bar][i % 4], 0.5f, i % 4 == 0 ? 0.6f : 0.42f);
  return {t, pad, bass, lead, Bell, 0.4f};
}

Score MusicGameplay() {
  // 120 BPM, eight bars (16 s): a light plucked ostinato over F - G - Em - Am, with a tune on top
  // every other pass.
  const Track t{120, 8};
  std::vector<Note> pad, bass, lead;
  Harmony(pad, bass, t, {{41, 65, 69, 72}, {43, 67, 71, 74}, {40, 64, 67, 71}, {45, 64, 69, 72}});
  const float ost[][4] = {{65, 69, 72, 77}, {67, 71, 74, 79}, {64, 67, 71, 76}, {69, 72, 76, 81}};
  for (int bar = 0; bar < t.bars; ++bar)
    for (int i = 0; i < 8; ++i) {
      const float m = ost[bar % 4][(i * 3) % 4];
      Add(lead, t, bar * 4.0f + i * 0.5f, m, 0.5f, i % 2 == 0 ? 0.55f : 0.38f);
    }
  const float tune[][3] = {
      {16, 84, 1}, {17, 83, 0.5f}, {17.5f, 81, 0.5f}, {18, 79, 2},
      {20, 79, 1}, {21, 81, 1}, {22, 83, 2},
      {24, 79, 1}, {25, 76, 1}, {26, 79, 2},
      {28, 81, 1}, {29, 79, 1}, {30, 76, 2}};
  for (auto& n : tune) Add(lead, t, n[0], n[1], n[2], 0.6f);
  return {t, pad, bass, lead, Pluck, 0.5f};
}

constexpr int kCount = static_cast<int>(TypeSound::WARNING) + 1;

struct Cache {
  std::mutex lock;
  std::array<wk::AudioClipPtr, kCount> clips;
  /// Music mixed down by PrepareInSteps, waiting for its clip to take it.
  std::array<std::optional<Signal>, kCount> staged;
  std::thread worker;
  bool inSteps = false;  // no thread could be started: the clips are warm-up work instead
  ~Cache() {
    if (worker.joinable()) worker.join();
  }
};

Cache& C() {
  static Cache c;
  return c;
}

bool Valid(TypeSound t) {
  const int v = static_cast<int>(t);
  return v >= 0 && v < kCount;
}

/// Cut or pad to the designed length; the last milliseconds fade so a cut never clicks.
Signal Fit(Signal s, float seconds) {
  const size_t n = static_cast<size_t>(Synth::Samples(seconds));
  if (s.size() > n) {
    s.resize(n);
    Synth::Fade(s, 0, 0.004f);
  }
  s.resize(n, 0.0f);
  return s;
}

Signal RenderRaw(TypeSound type) {
  switch (type) {
    case TypeSound::HOME: return MixedDown(MusicHome());
    case TypeSound::LOADING: return MixedDown(MusicLoading());
    case TypeSound::GAMEPLAY: return MixedDown(MusicGameplay());
    case TypeSound::WIN: return Win();
    case TypeSound::LOSE: return Lose();
    case TypeSound::CLICK: return Click();
    case TypeSound::POPUPOPEN: return PopupOpen();
    case TypeSound::GETCOIN: return GetCoin();
    case TypeSound::CATCLICK: return CatClick();
    case TypeSound::BLINK: return Blink();
    case TypeSound::EAT: return Eat();
    case TypeSound::HIT: return Hit();
    case TypeSound::ADDTIME: return AddTime();
    case TypeSound::SHRINK: return Shrink();
    case TypeSound::MAGIC: return Magic();
    case TypeSound::FREEZE: return Freeze();
    case TypeSound::WARNING: return Warning();
  }
  return {};
}

}  // namespace

float SoundClips::Length(TypeSound type) {
  static const float lengths[kCount] = {
      12.0f,  // music_home: 4 bars at 80 BPM
      8.0f,   // music_loading: 3 bars at 90 BPM
      16.0f,  // music_gameplay: 8 bars at 120 BPM
      1.5f, 1.5f, 0.05f, 0.42f, 0.42f, 0.25f, 0.6f, 0.18f, 0.16f, 0.95f, 0.38f, 1.25f, 1.1f, 0.7f};
  return Valid(type) ? lengths[static_cast<int>(type)] : 0;
}

wk::Signal SoundClips::Render(TypeSound type) {
  if (!Valid(type)) return {};
  Signal s = RenderRaw(type);
  // Loops are whole bars already; only effects are fitted.
  return static_cast<int>(type) <= static_cast<int>(TypeSound::GAMEPLAY) ? s : Fit(std::move(s), Length(type));
}

const char* SoundClips::ClipName(TypeSound type) {
  static const char* const names[kCount] = {
      "music_home", "music_loading", "music_gameplay", "Win",     "Lose",  "Click",
      "PopupOpen",  "GetCoin",       "CatClick",       "Blink",   "Eat",   "Hit",
      "AddTime",    "Shrink",        "Magic",          "Freeze",  "Warning"};
  return Valid(type) ? names[static_cast<int>(type)] : "";
}

wk::AudioClipPtr SoundClips::Get(TypeSound type) {
  if (!Valid(type)) return nullptr;
  Cache& c = C();
  std::lock_guard<std::mutex> g(c.lock);
  auto& slot = c.clips[static_cast<size_t>(type)];
  if (!slot)
    slot = wk::AudioClip::Deferred(ClipName(type), Length(type), [type] {
      Cache& cache = C();
      std::unique_lock<std::mutex> staged(cache.lock);
      if (auto& ready = cache.staged[static_cast<size_t>(type)]) {
        Signal s = std::move(*ready);
        ready.reset();
        return s;
      }
      staged.unlock();
      return Render(type);
    });
  return slot;
}

namespace {
/// Effects first (a tap may want one any moment), then the music in the order it is first heard.
std::vector<wk::AudioClipPtr> AllInRenderOrder() {
  std::vector<wk::AudioClipPtr> out;
  for (int v = static_cast<int>(TypeSound::WIN); v < kCount; ++v) out.push_back(SoundClips::Get(static_cast<TypeSound>(v)));
  for (TypeSound m : {TypeSound::HOME, TypeSound::GAMEPLAY, TypeSound::LOADING}) out.push_back(SoundClips::Get(m));
  return out;
}
}  // namespace

void SoundClips::Prepare() {
  for (auto& clip : AllInRenderOrder()) clip->Prepare();
}

void SoundClips::PrepareAsync() {
  Cache& c = C();
  auto clips = AllInRenderOrder();
  {
    std::lock_guard<std::mutex> g(c.lock);
    if (c.worker.joinable() || c.inSteps) return;
    try {
      c.worker = std::thread([clips = std::move(clips)] {
        for (auto& clip : clips) clip->Prepare();
      });
      return;
    } catch (const std::system_error&) {
      c.inSteps = true;  // a platform without threads
    }
  }
  PrepareInSteps();
}

namespace {
Score ScoreOf(TypeSound music) {
  switch (music) {
    case TypeSound::HOME: return MusicHome();
    case TypeSound::LOADING: return MusicLoading();
    default: return MusicGameplay();
  }
}

// One slice of a track's mixdown; queues the next behind the other work, and hands the track to
// its clip at the end.
struct MusicSlice {
  std::shared_ptr<Mixdown> mix;
  wk::AudioClipPtr clip;
  TypeSound type;
  void operator()() const {
    if (clip->prepared()) return;  // asked for before its turn, and made on the spot
    if (mix->Step()) {
      wk::Warmup::Add(*this);
      return;
    }
    {
      std::lock_guard<std::mutex> g(C().lock);
      C().staged[static_cast<size_t>(type)] = mix->Take();
    }
    clip->Prepare();
  }
};
}  // namespace

void SoundClips::PrepareInSteps() {
  // Behind the art the start-up screen paints (queued on its first frame): this first job queues
  // the clips only when its turn comes.
  wk::Warmup::Add([] {
    for (int v = static_cast<int>(TypeSound::WIN); v < kCount; ++v)
      wk::Warmup::Add([clip = Get(static_cast<TypeSound>(v))] { clip->Prepare(); });
    for (TypeSound m : {TypeSound::HOME, TypeSound::GAMEPLAY, TypeSound::LOADING})
      wk::Warmup::Add(MusicSlice{std::make_shared<Mixdown>(ScoreOf(m)), Get(m), m});
  });
}

void SoundClips::Clear() {
  Cache& c = C();
  std::thread w;
  {
    std::lock_guard<std::mutex> g(c.lock);
    w = std::move(c.worker);
  }
  if (w.joinable()) w.join();
  std::lock_guard<std::mutex> g(c.lock);
  for (auto& clip : c.clips) clip.reset();
  for (auto& s : c.staged) s.reset();
  c.inSteps = false;
}

}  // namespace whiskers
