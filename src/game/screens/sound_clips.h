// The game's sounds, synthesised with the engine's synth kit at start-up: no audio files ship.
// Effects are short (under 1.5 s) and start and end at silence; the three music tracks are
// seamless loops. Rendering is deterministic.
#pragma once
#include "engine/audio.h"
#include "engine/synth.h"
#include "game/screens/sound_manager.h"

namespace whiskers {

class SoundClips {
 public:
  /// The raw signal of a sound (mono, Synth::kSampleRate). Music tracks are whole loops.
  static wk::Signal Render(TypeSound type);
  /// The clip of a sound, made once and then shared; named as the SoundManager field it fills
  /// ("Click", "music_home", ...). Music is rendered on its first request.
  static wk::AudioClipPtr Get(TypeSound type);
  /// The field name of a value ("Win", "music_gameplay"); "" outside the enum.
  static const char* ClipName(TypeSound type);
  /// Renders every effect now (start-up), so the first tap does not wait for synthesis.
  static void PrepareEffects();
  /// Drops the cache (tests, audio shutdown).
  static void Clear();
};

}  // namespace whiskers
