#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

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

Mix_Chunk* ChunkOf(const std::vector<int16_t>& pcm, void*& slot) {
  if (!slot) {
    auto* c = new Mix_Chunk{};
    c->allocated = 0;  // the samples belong to the clip
    c->abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm.data()));
    c->alen = static_cast<Uint32>(pcm.size() * sizeof(int16_t));
    c->volume = MIX_MAX_VOLUME;
    slot = c;
  }
  return static_cast<Mix_Chunk*>(slot);
}

/// A free channel, growing the channel count when all are busy; -1 at the limit.
int FreeChannel() {
  State& s = S();
  for (;;) {
    const int ch = Mix_GroupAvailable(-1);
    if (ch >= 0) return ch;
    const int have = static_cast<int>(s.channels.size());
    if (have >= kMaxChannels) return -1;
    const int want = std::min(kMaxChannels, have * 2);
    Mix_AllocateChannels(want);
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

AudioClip::~AudioClip() { delete static_cast<Mix_Chunk*>(chunk_); }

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
  Mix_Volume(v.channel, static_cast<int>(std::lround(vol * MIX_MAX_VOLUME)));
}

bool AudioSource::VoiceAlive(const Voice& v) const {
  if (!v.clip) return false;
  if (v.channel >= 0) return OwnsChannel(v.channel, v.token) && Mix_Playing(v.channel) != 0;
  if (v.looping) return true;
  const double played = v.playedBefore + (paused_ ? 0.0 : Now() - v.start);
  return played < static_cast<double>(v.clip->length());
}

void AudioSource::Prune() const {
  std::erase_if(voices_, [this](const Voice& v) { return !VoiceAlive(v); });
}

void AudioSource::StopVoice(Voice& v) {
  if (OwnsChannel(v.channel, v.token)) {
    Mix_HaltChannel(v.channel);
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
    Mix_Chunk* chunk = ChunkOf(c->pcm(), c->chunk_);
    const int ch = FreeChannel();
    if (ch >= 0) {
      v.channel = ch;
      v.token = s.nextToken++;
      auto& slot = s.channels[static_cast<size_t>(ch)];
      slot.clip = c;
      slot.token = v.token;
      // Volume and pause before the start, so the mixer never plays a moment at the old volume.
      ApplyVolume(v);
      if (Mix_PlayChannel(ch, chunk, looping ? -1 : 0) < 0) {
        slot = {};
        v.channel = -1;
      } else if (paused_ || s.appPaused) {
        Mix_Pause(ch);
      }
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
    if (OwnsChannel(v.channel, v.token)) Mix_Pause(v.channel);
  }
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  const double now = Now();
  for (Voice& v : voices_) {
    v.start = now;
    if (OwnsChannel(v.channel, v.token) && !S().appPaused) Mix_Resume(v.channel);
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
    } else if (Mix_OpenAudioDevice(Synth::kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
      why = std::string("mixer failed to open (") + Mix_GetError() + ")";
    } else {
      s.open = true;
      s.channels.assign(kFirstChannels, {});
      Mix_AllocateChannels(kFirstChannels);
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
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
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
    Mix_Pause(-1);
    return;
  }
  // Resume only what a source has not held itself.
  for (AudioSource* src : World::Get().FindComponents<AudioSource>(true))
    if (!src->isPaused())
      for (auto& v : src->voices_)
        if (OwnsChannel(v.channel, v.token)) Mix_Resume(v.channel);
}

const std::vector<PlayedSound>& Audio::PlayedLog() { return S().played; }
void Audio::ClearPlayedLog() { S().played.clear(); }

std::vector<std::string> Audio::PlayedNames() {
  std::vector<std::string> out;
  for (const auto& p : S().played) out.push_back(p.clip);
  return out;
}

}  // namespace wk
