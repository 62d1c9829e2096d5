// The game's sound player: one music track, effects rotating over a few sources, mute from the
// player's settings, and the device's vibration.
//
//   SoundManager::instance()->PlaySoundByType(TypeSound::WIN);
//   SoundManager::instance()->PlaySound(SoundManager::instance()->CatClick, 1);
//   SoundManager::instance()->PlayMusic(TypeSound::HOME, 0.7f);
#pragma once
#include <deque>
#include <vector>

#include "engine/audio.h"
#include "engine/singleton.h"

namespace whiskers {

/// The sounds other code asks for; 0-2 are music tracks, 3-16 effects.
enum class TypeSound {
  HOME = 0,
  LOADING = 1,
  GAMEPLAY = 2,
  WIN = 3,
  LOSE = 4,
  CLICK = 5,
  POPUPOPEN = 6,
  GETCOIN = 7,
  CATCLICK = 8,
  BLINK = 9,
  EAT = 10,
  HIT = 11,
  ADDTIME = 12,
  SHRINK = 13,
  MAGIC = 14,
  FREEZE = 15,
  WARNING = 16,
};
/// "HOME", "WIN", ...; "" for a value outside the enum.
const char* TypeSoundName(TypeSound t);

class SoundManager : public wk::Singleton<SoundManager> {
 public:
  // --- set by the scene (Create fills them) ---
  wk::Ref<wk::AudioSource> music_source;
  wk::AudioClipPtr music_home, music_loading, music_gameplay;
  std::vector<wk::Ref<wk::AudioSource>> sound_sources;
  wk::AudioClipPtr Win, Lose, Click, PopupOpen, GetCoin, CatClick, Blink, Eat, Hit, AddTime,
      Shrink, Magic, Freeze, Warning;

  /// sound_sources in rotation order; built at Start (or by the first effect before that).
  std::deque<wk::Ref<wk::AudioSource>> queue_sources;

  /// The scene's sound player: a node "SoundManager" under `parent` (root when null) with a music
  /// source and `effectSources` effect sources as children, and the game's synthesised clips.
  static SoundManager* Create(wk::Node* parent = nullptr, int effectSources = 8);

  /// Builds the queue, then CheckSound() and CheckMusic(). A manager that the scene gave no
  /// sources (one made by instance() alone) makes its own, with the game's clips, so sound
  /// always works; a request that comes before Start does the same setup first.
  void Start() override;

  /// Effects WIN..WARNING: PlaySound(clip, 1). Music values and anything else: nothing.
  void PlaySoundByType(TypeSound type);
  /// Plays `clip` once on the source at the front of the queue at `volume`, over whatever that
  /// source still plays, and moves the source to the back. Null clip: nothing. No sources:
  /// nothing (and one log line the first time).
  void PlaySound(const wk::AudioClipPtr& clip, float volume);
  /// HOME, LOADING, GAMEPLAY put that track on music_source (other values keep the current one);
  /// sets the volume and plays from the beginning, looping.
  void PlayMusic(TypeSound type, float volume);
  /// Mutes the effect sources while the "Sound" setting is off.
  void CheckSound();
  /// Mutes music_source while the "Music" setting is off.
  void CheckMusic();
  void UpdateMute();
  /// One short vibration if the "Vibrate" setting is on.
  void Vibration();

  /// The clip field a value names (music fields for 0-2); null outside the enum.
  wk::AudioClipPtr ClipOf(TypeSound type) const;

 private:
  void BuildQueue();
  void EnsureReady();
  void MakeOwnSources(int effectSources);
  bool queueBuilt_ = false;
  bool warnedNoSource_ = false;
};

}  // namespace whiskers
