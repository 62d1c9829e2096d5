#include "engine/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "engine/records.h"
#include "engine/time.h"

namespace wk {

namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Who is on each mixer channel. A voice keeps its channel number; the token tells it whether the
// channel is still its own or has since been handed to another sound.
struct ChannelSlot {
  AudioClipPtr clip;  // keeps the samples alive while the mixer reads them
  uint64_t token = 0;
};

struct State {
  bool initCalled = false;
  bool open = false;
  bool ownsSubsystem = false;
  bool appPaused = false;
  uint64_t nextToken = 1;
  std::vector<ChannelSlot> channels;
  std::vector<PlayedSound> played;
};

State& S() {
  static State s;
  return s;
}

double Now() { return Time::unscaledTime; }

void LogLine(const std::string& line) { DeviceLog::Info(line); }

// The mixer: channels of 16-bit stereo samples added up in the device's callback. Our own (a
// few dozen lines) rather than SDL_mixer, whose decoders for every music format are mapped in and
// partly resident from start-up (megabytes) though the game only plays its own samples.
namespace mixer {
constexpr int kMaxVolume = 128;
struct Channel {
  const int16_t* samples = nullptr;  // interleaved stereo, owned by the clip the slot keeps
  size_t frames = 0, at = 0;
  bool looping = false, playing = false, paused = false;
  int volume = kMaxVolume;
};
SDL_AudioDeviceID g_device = 0;
std::vector<Channel> g_channels;  // read by the callback: changed only with the device locked
std::vector<int32_t> g_sum;

struct Lock {
  Lock() {
    if (g_device) SDL_LockAudioDevice(g_device);
  }
  ~Lock() {
    if (g_device) SDL_UnlockAudioDevice(g_device);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

void Callback(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  const size_t values = static_cast<size_t>(len) / sizeof(int16_t);
  g_sum.assign(values, 0);
  for (Channel& c : g_channels) {
    if (!c.playing || c.paused || !c.samples || c.frames == 0) continue;
    for (size_t i = 0; i + 1 < values; i += 2) {
      if (c.at >= c.frames) {
        if (!c.looping) {
          c.playing = false;
          break;
        }
        c.at = 0;
      }
      g_sum[i] += c.samples[2 * c.at] * c.volume / kMaxVolume;
      g_sum[i + 1] += c.samples[2 * c.at + 1] * c.volume / kMaxVolume;
      ++c.at;
    }
    if (c.playing && !c.looping && c.at >= c.frames) c.playing = false;
  }
  for (size_t i = 0; i < values; ++i) out[i] = static_cast<int16_t>(std::clamp(g_sum[i], -32768, 32767));
}

bool Open(std::string& why) {
  SDL_AudioSpec want{};
  want.freq = Synth::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes.
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!g_device) {
    why = std::string("mixer failed to open (") + SDL_GetError() + ")";
    return false;
  }
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void Close() {
  if (g_device) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  g_channels.clear();
}

void Allocate(int n) {
  Lock lock;
  g_channels.resize(static_cast<size_t>(n));
}

// Paused channels count as playing, as a held sound is still the channel's.
bool Playing(int ch) {
  Lock lock;
  return static_cast<size_t>(ch) < g_channels.size() && g_channels[static_cast<size_t>(ch)].playing;
}

int Available() {
  Lock lock;
  for (size_t i = 0; i < g_channels.size(); ++i)
    if (!g_channels[i].playing) return static_cast<int>(i);
  return -1;
}

// Keeps the channel's volume; `paused` holds it from its first sample.
void Play(int ch, const std::vector<int16_t>& pcm, bool looping, bool paused) {
  Lock lock;
  if (static_cast<size_t>(ch) >= g_channels.size()) return;
  Channel& c = g_channels[static_cast<size_t>(ch)];
  const int volume = c.volume;
  c = {pcm.data(), pcm.size() / 2, 0, looping, true, paused, volume};
}

// Channel -1: every channel.
template <class F>
void Each(int ch, F f) {
  Lock lock;
  for (size_t i = 0; i < g_channels.size(); ++i)
    if (ch < 0 || static_cast<size_t>(ch) == i) f(g_channels[i]);
}
void Halt(int ch) {
  Each(ch, [](Channel& c) { c.playing = false; c.samples = nullptr; });
}
void Pause(int ch) {
  Each(ch, [](Channel& c) { c.paused = true; });
}
void Resume(int ch) {
  Each(ch, [](Channel& c) { c.paused = false; });
}
void Volume(int ch, int v) {
  Each(ch, [v](Channel& c) { c.volume = std::clamp(v, 0, kMaxVolume); });
}
}  // namespace mixer

/// A free channel, growing the channel count when all are busy; -1 at the limit.
int FreeChannel() {
  State& s = S();
  for (;;) {
    const int ch = mixer::Available();
    if (ch >= 0) return ch;
    const int have = static_cast<int>(s.channels.size());
    if (have >= kMaxChannels) return -1;
    const int want = std::min(kMaxChannels, have * 2);
    mixer::Allocate(want);
    s.channels.resize(static_cast<size_t>(want));
  }
}

}  // namespace

/// True while the voice's mixer channel still plays this voice (not a later sound, not a device
/// opened again since).
static bool OwnsChannel(int channel, uint64_t token) {
  State& s = S();
  return s.open && channel >= 0 && static_cast<size_t>(channel) < s.channels.size() &&
         s.channels[static_cast<size_t>(channel)].token == token;
}

// ---------------------------------------------------------------------------------------------
// AudioClip

std::shared_ptr<AudioClip> AudioClip::FromSignal(std::string name, const Signal& mono) {
  std::shared_ptr<AudioClip> c(new AudioClip());
  c->name_ = std::move(name);
  c->frames_ = mono.size();
  c->length_ = Synth::Seconds(mono.size());
  c->Store(mono);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, float seconds, std::function<Signal()> render) {
  std::shared_ptr<AudioClip> c(new AudioClip());
  c->name_ = std::move(name);
  c->frames_ = static_cast<size_t>(Synth::Samples(seconds));
  c->length_ = Synth::Seconds(c->frames_);
  c->render_ = std::move(render);
  return c;
}

void AudioClip::Store(const Signal& mono) const {
  const size_t n = frames();
  pcm_.assign(n * 2, 0);
  for (size_t i = 0; i < std::min(n, mono.size()); ++i) {
    const float x = std::clamp(mono[i], -1.0f, 1.0f);
    const auto v = static_cast<int16_t>(std::lround(x * 32767.0f));
    pcm_[2 * i] = v;
    pcm_[2 * i + 1] = v;
  }
  ready_.store(true, std::memory_order_release);
}

void AudioClip::Prepare() const {
  if (prepared()) return;
  std::call_once(once_, [this] { Store(render_ ? render_() : Signal{}); });
}

const std::vector<int16_t>& AudioClip::pcm() const {
  Prepare();
  return pcm_;
}

AudioClip::~AudioClip() = default;

// ---------------------------------------------------------------------------------------------
// AudioSource

AudioSource::~AudioSource() { Stop(); }

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  for (Voice& voice : voices_) ApplyVolume(voice);
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  for (Voice& voice : voices_) ApplyVolume(voice);
}

void AudioSource::ApplyVolume(Voice& v) const {
  if (!OwnsChannel(v.channel, v.token)) return;
  const float vol = mute_ ? 0.0f : std::clamp(volume_ * v.scale, 0.0f, 1.0f);
  mixer::Volume(v.channel, static_cast<int>(std::lround(vol * mixer::kMaxVolume)));
}

bool AudioSource::VoiceAlive(const Voice& v) const {
  if (!v.clip) return false;
  if (v.channel >= 0) return OwnsChannel(v.channel, v.token) && mixer::Playing(v.channel);
  if (v.looping) return true;
  const double played = v.playedBefore + (paused_ ? 0.0 : Now() - v.start);
  return played < static_cast<double>(v.clip->length());
}

void AudioSource::Prune() const {
  std::erase_if(voices_, [this](const Voice& v) { return !VoiceAlive(v); });
}

void AudioSource::StopVoice(Voice& v) {
  if (OwnsChannel(v.channel, v.token)) {
    mixer::Halt(v.channel);
    S().channels[static_cast<size_t>(v.channel)] = {};
  }
  v.channel = -1;
  v.clip.reset();
}

void AudioSource::StartVoice(const AudioClipPtr& c, float scale, bool looping, bool main) {
  Prune();
  Voice v;
  v.clip = c;
  v.scale = scale;
  v.looping = looping;
  v.main = main;
  v.start = Now();
  State& s = S();
  AppendRecord(s.played, PlayedSound{c->name(), node() ? node()->Path() : std::string(),
                                     std::clamp(volume_ * scale, 0.0f, 1.0f), mute_, looping, !main, Now()});
  if (s.open && c->frames() > 0) {
    const std::vector<int16_t>& pcm = c->pcm();
    const int ch = FreeChannel();
    if (ch >= 0) {
      v.channel = ch;
      v.token = s.nextToken++;
      auto& slot = s.channels[static_cast<size_t>(ch)];
      slot.clip = c;
      slot.token = v.token;
      // Volume and pause before the start, so the mixer never plays a moment at the old volume.
      ApplyVolume(v);
      mixer::Play(ch, pcm, looping, paused_ || s.appPaused);
    }
  }
  voices_.push_back(std::move(v));
}

void AudioSource::Play() {
  for (Voice& v : voices_)
    if (v.main) StopVoice(v);
  UnPause();  // what Pause held goes on with the new clip
  Prune();
  if (!clip || !isActiveAndEnabled()) return;
  StartVoice(clip, 1, loop, true);
}

void AudioSource::Stop() {
  for (Voice& v : voices_) StopVoice(v);
  voices_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  if (paused_) return;
  Prune();
  const double now = Now();
  for (Voice& v : voices_) {
    v.playedBefore += now - v.start;
    if (OwnsChannel(v.channel, v.token)) mixer::Pause(v.channel);
  }
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  const double now = Now();
  for (Voice& v : voices_) {
    v.start = now;
    if (OwnsChannel(v.channel, v.token) && !S().appPaused) mixer::Resume(v.channel);
  }
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  StartVoice(c, std::max(0.0f, volumeScale), false, false);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  Prune();
  return !voices_.empty();
}

int AudioSource::voiceCount() const {
  Prune();
  return static_cast<int>(voices_.size());
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

// ---------------------------------------------------------------------------------------------
// Audio

bool Audio::Init(bool forceSilent) {
  State& s = S();
  if (s.initCalled) return s.open;
  s.initCalled = true;
  std::string why;
  if (forceSilent) {
    why = "sound off by request";
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {  // counted by SDL, so paired with Quit
    why = std::string("no audio device (") + SDL_GetError() + ")";
  } else {
    s.ownsSubsystem = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver) {
      why = "no audio driver";
    } else if (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
      why = std::string("audio driver '") + driver + "'";
    } else if (mixer::Open(why)) {
      s.open = true;
      s.channels.assign(kFirstChannels, {});
      mixer::Allocate(kFirstChannels);
    }
  }
  if (!s.open) {
    if (s.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.ownsSubsystem = false;
    LogLine("Audio: silent mode, " + why);
  }
  return s.open;
}

void Audio::Shutdown() {
  State& s = S();
  if (s.open) {
    mixer::Halt(-1);
    mixer::Close();
  }
  s.channels.clear();
  if (s.ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.ownsSubsystem = false;
  s.open = false;
  s.initCalled = false;
  s.appPaused = false;
}

bool Audio::silent() { return !S().open; }

void Audio::SetAppPaused(bool paused) {
  State& s = S();
  if (s.appPaused == paused) return;
  s.appPaused = paused;
  if (!s.open) return;
  if (paused) {
    mixer::Pause(-1);
    return;
  }
  // Resume only what a source has not held itself.
  for (AudioSource* src : World::Get().FindComponents<AudioSource>(true))
    if (!src->isPaused())
      for (auto& v : src->voices_)
        if (OwnsChannel(v.channel, v.token)) mixer::Resume(v.channel);
}

const std::vector<PlayedSound>& Audio::PlayedLog() { return S().played; }
void Audio::ClearPlayedLog() { S().played.clear(); }

std::vector<std::string> Audio::PlayedNames() {
  std::vector<std::string> out;
  for (const auto& p : S().played) out.push_back(p.clip);
  return out;
}

}  // namespace wk
