/*
 * Plays music on one dedicated source and hands effects in turn to a small ring of sources, so
 * several can sound at once. Setup makes child sources where none were given and fills the clip
 * fields that are still empty from SoundClips. A request by TypeSound is mapped to a clip field,
 * and that clip goes to a source. PlaySoundByType, PlaySound and PlayMusic make sure the queue
 * exists first, so they also work before Start. Mute is pushed from PreData onto the sources, so a
 * changed setting reaches them when CheckSound, CheckMusic or UpdateMute runs.
 */
#include "game/screens/sound_manager.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "game/progress/pre_data.h"
#include "game/screens/sound_clips.h"

namespace whiskers {

const char* TypeSoundName(TypeSound t) {
  static const char* const names[] = {"HOME",   "LOADING", "GAMEPLAY", "WIN",     "LOSE",   "CLICK",
                                      "POPUPOPEN", "GETCOIN", "CATCLICK", "BLINK", "EAT",    "HIT",
                                      "ADDTIME", "SHRINK",  "MAGIC",    "FREEZE",  "WARNING"};
  const int v = static_cast<int>(t);
  // The value is used directly as an index, so the names must stay in enum order without gaps:
  // WARNING is 16 and picks the last of the 17 entries.
  return v >= 0 && v <= static_cast<int>(TypeSound::WARNING) ? names[v] : "";
}

SoundManager* SoundManager::Create(wk::Node* parent, int effectSources) {
  wk::Node* n = wk::World::Get().CreateNode("SoundManager", parent);
  auto* sm = n->AddComponent<SoundManager>();
  if (sm->IsDestroying()) return instance();  // a manager is already registered
  sm->MakeOwnSources(effectSources);
  // With speakers the samples are made in the background now; silent runs never need them.
  if (!wk::Audio::silent()) SoundClips::PrepareAsync();
  return sm;
}

void SoundManager::MakeOwnSources(int effectSources) {
  wk::Node* n = node();
  // Existing sources are kept, so a scene that assigned its own music source or effect list
  // doesn't get a second set.
  if (!music_source) {
    auto* music = n->CreateChild("music_source")->AddComponent<wk::AudioSource>();
    music->loop = true;
    music_source = music;
  }
  if (sound_sources.empty()) {
    for (int i = 0; i < effectSources; ++i)
      sound_sources.emplace_back(n->CreateChild("sound_source_" + std::to_string(i))->AddComponent<wk::AudioSource>());
  }
  // A clip assigned beforehand wins over the synthesised one. Filling the fields is cheap, because
  // clips from SoundClips make their samples on first real use.
  auto fill = [](wk::AudioClipPtr& field, TypeSound t) {
    if (!field) field = SoundClips::Get(t);
  };
  fill(music_home, TypeSound::HOME);
  fill(music_loading, TypeSound::LOADING);
  fill(music_gameplay, TypeSound::GAMEPLAY);
  fill(Win, TypeSound::WIN);
  fill(Lose, TypeSound::LOSE);
  fill(Click, TypeSound::CLICK);
  fill(PopupOpen, TypeSound::POPUPOPEN);
  fill(GetCoin, TypeSound::GETCOIN);
  fill(CatClick, TypeSound::CATCLICK);
  fill(Blink, TypeSound::BLINK);
  fill(Eat, TypeSound::EAT);
  fill(Hit, TypeSound::HIT);
  fill(AddTime, TypeSound::ADDTIME);
  fill(Shrink, TypeSound::SHRINK);
  fill(Magic, TypeSound::MAGIC);
  fill(Freeze, TypeSound::FREEZE);
  fill(Warning, TypeSound::WARNING);
}

void SoundManager::Start() {
  // Runs when both kinds of source are missing; a scene that gave just one kind keeps its setup as
  // it is.
  if (!music_source && sound_sources.empty()) MakeOwnSources(8);
  BuildQueue();
  CheckSound();
  CheckMusic();
}

void SoundManager::BuildQueue() {
  // Start rebuilds the queue even if an earlier request already built it. Without the clear, the
  // sources would be listed twice.
  queue_sources.clear();
  for (auto& s : sound_sources)
    if (s) queue_sources.push_back(s);
  queueBuilt_ = true;
}

wk::AudioClipPtr SoundManager::ClipOf(TypeSound type) const {
  switch (type) {
    case TypeSound::HOME: return music_home;
    case TypeSound::LOADING: return music_loading;
    case TypeSound::GAMEPLAY: return music_gameplay;
    case TypeSound::WIN: return Win;
    case TypeSound::LOSE: return Lose;
    case TypeSound::CLICK: return Click;
    case TypeSound::POPUPOPEN: return PopupOpen;
    case TypeSound::GETCOIN: return GetCoin;
    case TypeSound::CATCLICK: return CatClick;
    case TypeSound::BLINK: return Blink;
    case TypeSound::EAT: return Eat;
    case TypeSound::HIT: return Hit;
    case TypeSound::ADDTIME: return AddTime;
    case TypeSound::SHRINK: return Shrink;
    case TypeSound::MAGIC: return Magic;
    case TypeSound::FREEZE: return Freeze;
    case TypeSound::WARNING: return Warning;
  }
  // Reached by a value cast from outside the enum. Leaving out a default case lets compilers warn
  // when a new enumerator has no clip here.
  return nullptr;
}

void SoundManager::EnsureReady() {
  if (queueBuilt_) return;
  // Asked before Start: a manager nobody configured makes its sources and clips now, and the
  // queue is the sources in order with their mute already right.
  if (!music_source && sound_sources.empty()) MakeOwnSources(8);
  BuildQueue();
  // Covers the effect sources; the music mute is left to PlayMusic and Start.
  CheckSound();
}

void SoundManager::PlaySoundByType(TypeSound type) {
  EnsureReady();
  const int v = static_cast<int>(type);
  // Music has its own path through PlayMusic, so 0 to 2 stop here, as does 17 or -1.
  if (v < static_cast<int>(TypeSound::WIN) || v > static_cast<int>(TypeSound::WARNING)) return;
  PlaySound(ClipOf(type), 1);
}

void SoundManager::PlaySound(const wk::AudioClipPtr& clip, float volume) {
  EnsureReady();
  if (!clip) return;
  // Sources destroyed since the queue was built drop out of the rotation.
  while (!queue_sources.empty() && !queue_sources.front()) queue_sources.pop_front();
  if (queue_sources.empty()) {
    if (!warnedNoSource_) wk::DeviceLog::Warning("SoundManager: no effect source, sound not played");
    warnedNoSource_ = true;
    return;
  }
  // Copied out before pop_front, which destroys the queue's own element. Putting the source at the
  // back makes the rotation: with 8 live sources, the ninth effect lands on the first source
  // again.
  wk::Ref<wk::AudioSource> src = queue_sources.front();
  queue_sources.pop_front();
  src->SetVolume(volume);
  src->PlayOneShot(clip, 1);
  queue_sources.push_back(src);
}

void SoundManager::PlayMusic(TypeSound type, float volume) {
  // Before Start the music source doesn't have its mute yet. Without CheckMusic here, the first
  // track could be heard although the setting is off.
  if (!queueBuilt_) {
    EnsureReady();
    CheckMusic();
  }
  if (!music_source) return;
  switch (type) {
    case TypeSound::HOME: music_source->clip = music_home; break;
    case TypeSound::LOADING: music_source->clip = music_loading; break;
    case TypeSound::GAMEPLAY: music_source->clip = music_gameplay; break;
    // The current clip stays, but playback still restarts below: PlayMusic(TypeSound::WIN, 0.5f)
    // replays the present track at volume 0.5.
    default: break;
  }
  music_source->loop = true;
  music_source->SetVolume(volume);
  music_source->Play();
}

void SoundManager::CheckSound() {
  const bool mute = !PreData::Sound();
  for (auto& s : sound_sources)
    if (s) s->SetMute(mute);
}

void SoundManager::CheckMusic() {
  if (music_source) music_source->SetMute(!PreData::Music());
}

void SoundManager::UpdateMute() {
  CheckSound();
  CheckMusic();
}

void SoundManager::Vibration() {
  if (PreData::Vibrate()) wk::Platform::Vibrate();
}

}  // namespace whiskers
