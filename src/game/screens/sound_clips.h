// The game's sounds, synthesised with the engine's synth kit: no audio files ship. Effects are
// short (at most 1.5 s) and start and end at silence; the three music tracks are seamless loops.
// Rendering is deterministic. Clips are deferred: their samples are made on first real use, or
// ahead of time by PrepareAsync, so a silent run (tests, headless) never synthesises anything.
#pragma once
#include "engine/audio.h"
#include "engine/synth.h"
#include "game/screens/sound_manager.h"

namespace whiskers {

class SoundClips {
 public:
  /// The raw signal of a sound (mono, Synth::kSampleRate), exactly Length(type) long. Music
  /// tracks are whole loops.
  static wk::Signal Render(TypeSound type);
  /// Seconds of a sound, fixed by design (0 outside the enum).
  static float Length(TypeSound type);
  /// The clip of a sound, made once and shared; named as the SoundManager field it fills
  /// ("Click", "music_home", ...). Null outside the enum.
  static wk::AudioClipPtr Get(TypeSound type);
  /// The field name of a value ("Win", "music_gameplay"); "" outside the enum.
  static const char* ClipName(TypeSound type);
  /// Renders every clip now on this thread.
  static void Prepare();
  /// Renders every clip on a worker thread, effects first, so that neither start-up nor the
  /// first tap waits; a clip asked for before its turn renders on the spot. Does nothing while a
  /// worker runs. Where no thread can be started, does PrepareInSteps instead (once).
  static void PrepareAsync();
  /// Renders every clip on this thread as warm-up work (wk::Warmup, which the start-up screen
  /// runs), queued behind what is queued before its first job runs: a clip, or a slice of a music
  /// track, per job, about ten milliseconds at most. A clip asked for before its turn renders on
  /// the spot.
  static void PrepareInSteps();
  /// Waits for the worker and drops the cache (tests, shutdown).
  static void Clear();
};

}  // namespace whiskers
