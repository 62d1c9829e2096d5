// Sound playback: clips made from synthesised signals, audio sources on nodes, and the mixer.
//
//   wk::Audio::Init();                                    // once, after SDL_Init
//   auto clip = wk::AudioClip::FromSignal("Click", signal);
//   auto* src = node->AddComponent<wk::AudioSource>();
//   src->PlayOneShot(clip, 1);
//
// Without a usable device (no audio hardware, SDL_AUDIODRIVER=dummy, or the mixer failing to open)
// the module runs silent: every call still works and sources report playback as if they played,
// timed on the frame clock (Time::unscaledTime), so game logic that waits on a sound behaves the
// same with and without speakers. Playback ignores Time::timeScale, as a device's would.
// The header is free of SDL; only audio.cpp talks to SDL's audio device (it mixes the sounds itself).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/synth.h"

namespace wk {

/// A sound held in memory, ready to play. Immutable once made; shared by every source playing it.
class AudioClip {
 public:
  /// Takes a mono signal at Synth::kSampleRate in [-1, 1] (clipped beyond) and stores it as 16-bit
  /// stereo. Works in silent mode too.
  static std::shared_ptr<AudioClip> FromSignal(std::string name, const Signal& mono);
  /// A clip of `seconds` whose samples are made only when first needed: the first play with a
  /// device open, pcm(), or Prepare(). Silent runs never pay for the synthesis. The rendered
  /// signal is cut or padded with silence to `seconds`.
  static std::shared_ptr<AudioClip> Deferred(std::string name, float seconds, std::function<Signal()> render);

  const std::string& name() const { return name_; }
  /// Seconds (known without rendering).
  float length() const { return length_; }
  /// Sample frames (one frame = left + right).
  size_t frames() const { return frames_; }
  /// Interleaved 16-bit stereo at Synth::kSampleRate; renders a deferred clip first.
  const std::vector<int16_t>& pcm() const;
  /// Renders a deferred clip now. Safe from any thread; a second caller waits for the first.
  void Prepare() const;
  /// True once the samples exist.
  bool prepared() const { return ready_.load(std::memory_order_acquire); }

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

 private:
  AudioClip() = default;
  void Store(const Signal& mono) const;
  friend class AudioSource;
  friend class Audio;
  std::string name_;
  float length_ = 0;
  size_t frames_ = 0;
  std::function<Signal()> render_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> ready_{false};
  mutable std::vector<int16_t> pcm_;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

/// Plays clips. Play() plays `clip` (looping if `loop`), restarting it; PlayOneShot() mixes an
/// extra clip over whatever the source plays. Volume and mute apply at once to everything the
/// source is still playing. Disabling or destroying the source stops it.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  /// The clip Play() uses. Changing it does not affect a clip already playing.
  AudioClipPtr clip;
  /// Read by Play(); a running loop keeps looping until Stop().
  bool loop = false;

  /// 0..1 (clamped).
  float volume() const { return volume_; }
  void SetVolume(float v);
  bool mute() const { return mute_; }
  void SetMute(bool m);

  /// Plays `clip` from the beginning, replacing what Play() started before (one-shots go on).
  void Play();
  /// Stops everything this source plays, one-shots included.
  void Stop();
  /// Holds everything this source plays; UnPause() continues from there.
  void Pause();
  void UnPause();
  bool isPaused() const { return paused_; }
  /// Mixes `c` once over whatever plays, at volume() * volumeScale. Null plays nothing.
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);
  /// True while anything this source started (Play or one-shots) still sounds; a looping Play
  /// counts until Stop(). Paused counts as not playing.
  bool isPlaying() const;
  /// Number of sounds this source has going right now (tests).
  int voiceCount() const;

  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Audio;
  struct Voice {
    AudioClipPtr clip;
    float scale = 1;        // one-shot volume scale
    bool looping = false;
    bool main = false;      // started by Play()
    double start = 0;       // frame clock when it (last) started or resumed
    double playedBefore = 0;  // seconds played before the last pause
    int channel = -1;       // mixer channel, -1 when silent
    uint64_t token = 0;     // matches the channel's owner token while the channel is still ours
  };
  void StartVoice(const AudioClipPtr& c, float scale, bool looping, bool main);
  void ApplyVolume(Voice& v) const;
  void Prune() const;
  bool VoiceAlive(const Voice& v) const;
  void StopVoice(Voice& v);

  float volume_ = 1;
  bool mute_ = false;
  bool paused_ = false;
  mutable std::vector<Voice> voices_;
};

/// One line per sound started, for tests and the device log's debugging.
struct PlayedSound {
  std::string clip;     ///< clip name
  std::string source;   ///< path of the source's node
  float volume = 1;     ///< effective volume at start (source volume * one-shot scale)
  bool muted = false;   ///< the source was muted (nothing audible)
  bool loop = false;
  bool oneShot = false;
  double time = 0;      ///< Time::unscaledTime when it started
};

/// The mixer: 44100 Hz, 16-bit stereo.
class Audio {
 public:
  /// Opens the default device; on failure (or the dummy driver, or forceSilent) runs silent and
  /// writes exactly one log line saying so. Returns true when a device is open. Safe to call
  /// again (later calls do nothing and return the same answer).
  static bool Init(bool forceSilent = false);
  /// Stops every sound and closes the device; Init may be called again afterwards.
  static void Shutdown();
  /// True when no device is open (also before Init).
  static bool silent();
  /// The app goes to the background (true) or returns (false): holds or resumes all sound.
  static void SetAppPaused(bool paused);

  /// Every sound started since the last clear, in order.
  static const std::vector<PlayedSound>& PlayedLog();
  static void ClearPlayedLog();
  /// Names in PlayedLog order (handy in test expectations).
  static std::vector<std::string> PlayedNames();
};

}  // namespace wk
