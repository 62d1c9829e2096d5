/*
 * Checks the sound manager, the settings switches and the rendered clips without needing audio
 * hardware. Playback is judged by the log that Audio keeps of each sound, with its name, volume,
 * mute state and source, rather than by listening. Settings travel from PreData into the save
 * store, and the manager turns them into mute flags on its sources when it starts or is told to
 * check again. The switches are pressed through their UI paths and followed down to the store and
 * the sources. The clip tests need no world at all and measure the rendered samples directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../progress/progress_fixture.h"
#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "game/progress/pre_data.h"
#include "game/screens/sound_button.h"
#include "game/screens/sound_clips.h"
#include "game/screens/sound_manager.h"

namespace whiskers {
namespace {

using wk::Audio;

class SoundTest : public testing::SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    // SDL picks its audio driver when audio is initialised, so the variable has to be set before
    // Audio::Init. The dummy driver accepts playback without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::Init();
    Audio::ClearPlayedLog();
    wk::Platform::Reset();
  }
  void TearDown() override {
    // The path registry is static, so entries left in it would carry over into the next test.
    wk::UiPaths::Clear();
    SaveFixture::TearDown();
  }
  void Run(float seconds) {
    // The small margin keeps float rounding from adding a frame: Run(1 / 60.0f) gives exactly one,
    // since the second pass compares 1/60 with slightly less than 1/60.
    for (float t = 0; t < seconds - 1e-6f; t += 1 / 60.0f) wk::World::Get().Frame(1 / 60.0f);
  }
  // Returns the manager after one frame, because the settings are applied to the sources in Start
  // and not yet on creation.
  SoundManager* MakeManager(int sources = 3) {
    SoundManager* sm = SoundManager::Create(nullptr, sources);
    Run(1 / 60.0f);  // Start
    return sm;
  }
  /// Index in sound_sources of the source that played the last sound.
  int LastSourceIndex(SoundManager* sm) {
    // The log names a source by its node path, so the index is found by comparing paths. Something
    // must have been played before, as back() needs a non-empty log; -1 means that no effect
    // source matches, as with music.
    const std::string& path = Audio::PlayedLog().back().source;
    for (size_t i = 0; i < sm->sound_sources.size(); ++i)
      if (sm->sound_sources[i]->node()->Path() == path) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(SoundTest, FirstStartHasEverythingOnAndUnmuted) {
  EXPECT_TRUE(PreData::Sound());
  EXPECT_TRUE(PreData::Music());
  EXPECT_TRUE(PreData::Vibrate());
  SoundManager* sm = MakeManager();
  EXPECT_EQ(SoundManager::instance(), sm);
  EXPECT_EQ(sm->queue_sources.size(), 3u);
  for (auto& s : sm->sound_sources) EXPECT_FALSE(s->mute());
  EXPECT_FALSE(sm->music_source->mute());
}

TEST_F(SoundTest, SettingsMuteTheirSourcesOnly) {
  struct Case {
    bool sound, music;
  };
  for (Case c : {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "sound " << c.sound << " music " << c.music);
    PreData::Sound(c.sound);
    PreData::Music(c.music);
    // The store keeps the setting inverted: 0 is on and 1 is off. The default of -1 tells a
    // missing entry from both.
    EXPECT_EQ(store().GetInt("Sound", -1), c.sound ? 0 : 1);
    EXPECT_EQ(store().GetInt("Music", -1), c.music ? 0 : 1);
    // Discards the manager of the previous case, so that the new one has to read the settings just
    // stored.
    wk::World::Reset();
    SoundManager* sm = MakeManager();  // Start reads the settings
    for (auto& s : sm->sound_sources) EXPECT_EQ(s->mute(), !c.sound);
    EXPECT_EQ(sm->music_source->mute(), !c.music);
    // And the checks follow a later change.
    PreData::Sound(!c.sound);
    PreData::Music(!c.music);
    sm->UpdateMute();
    for (auto& s : sm->sound_sources) EXPECT_EQ(s->mute(), c.sound);
    EXPECT_EQ(sm->music_source->mute(), c.music);
  }
}

TEST_F(SoundTest, PlaySoundByTypePlaysEffectsOnly) {
  SoundManager* sm = MakeManager();
  // Casting plain integers also sends values outside WIN to WARNING through the call; for those
  // the log must stay empty.
  for (int v = -1; v <= 17; ++v) {
    Audio::ClearPlayedLog();
    const auto type = static_cast<TypeSound>(v);
    sm->PlaySoundByType(type);
    if (v >= static_cast<int>(TypeSound::WIN) && v <= static_cast<int>(TypeSound::WARNING)) {
      ASSERT_EQ(Audio::PlayedNames(), std::vector<std::string>{SoundClips::ClipName(type)}) << v;
      EXPECT_FLOAT_EQ(Audio::PlayedLog()[0].volume, 1);
      EXPECT_TRUE(Audio::PlayedLog()[0].oneShot);
    } else {
      EXPECT_TRUE(Audio::PlayedLog().empty()) << v;
    }
  }
}

TEST_F(SoundTest, EffectsRotateOverTheSourcesAndOverlap) {
  SoundManager* sm = MakeManager(3);
  std::vector<int> order;
  for (int i = 0; i < 7; ++i) {
    // Seven sounds over three sources put sounds 0, 3 and 6 on source 0. The last one is the quiet
    // one, so source 0 must end with volume 0.4.
    sm->PlaySound(sm->Hit, i == 6 ? 0.4f : 1);
    order.push_back(LastSourceIndex(sm));
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_FLOAT_EQ(sm->sound_sources[0]->volume(), 0.4f);
  EXPECT_FLOAT_EQ(Audio::PlayedLog().back().volume, 0.4f);
  // Source 0 took three hits at once: each plays out in full over the others.
  EXPECT_EQ(sm->sound_sources[0]->voiceCount(), 3);
  // The extra 0.05 s lets the last hit end whatever the frame rounding.
  Run(SoundClips::Length(TypeSound::HIT) + 0.05f);
  for (auto& s : sm->sound_sources) EXPECT_FALSE(s->isPlaying());
}

TEST_F(SoundTest, SoundOffPlaysInaudiblyAndTurningItOnUnmutesWhatStillPlays) {
  PreData::Sound(false);
  SoundManager* sm = MakeManager(2);
  sm->PlaySoundByType(TypeSound::WIN);
  ASSERT_EQ(Audio::PlayedLog().size(), 1u);
  // With sound off the clip still starts, only muted. That is what lets it become audible partway
  // through when the setting is turned back on.
  EXPECT_TRUE(Audio::PlayedLog()[0].muted);
  auto& src = sm->sound_sources[0];
  EXPECT_TRUE(src->isPlaying());
  PreData::Sound(true);
  sm->CheckSound();
  EXPECT_FALSE(src->mute());
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(SoundTest, PlayMusicPicksTrackAndRestarts) {
  SoundManager* sm = MakeManager();
  sm->PlayMusic(TypeSound::GAMEPLAY, 0.7f);
  // Puts a second between the two starts so that their log times can be told apart.
  Run(1);
  sm->PlayMusic(TypeSound::GAMEPLAY, 0.7f);
  sm->PlayMusic(TypeSound::WIN, 0.5f);  // not a track: keeps gameplay, takes the volume
  sm->PlayMusic(TypeSound::HOME, 0.7f);
  const auto& log = Audio::PlayedLog();
  ASSERT_EQ(Audio::PlayedNames(),
            (std::vector<std::string>{"music_gameplay", "music_gameplay", "music_gameplay", "music_home"}));
  EXPECT_GT(log[1].time, log[0].time);  // started again, from the beginning
  EXPECT_FLOAT_EQ(log[2].volume, 0.5f);
  EXPECT_TRUE(log[3].loop);
  EXPECT_EQ(sm->music_source->voiceCount(), 1);  // a restart replaces, never stacks
  EXPECT_FLOAT_EQ(sm->music_source->volume(), 0.7f);
  // Music loops may be at most 16 s long, so a track still playing after 30 s must have looped.
  Run(30);
  EXPECT_TRUE(sm->music_source->isPlaying());
}

TEST_F(SoundTest, VibrationFollowsItsSetting) {
  SoundManager* sm = MakeManager();
  sm->Vibration();
  EXPECT_EQ(wk::Platform::VibrateCount(), 1);
  PreData::Vibrate(false);
  EXPECT_EQ(store().GetInt("Vibrate", -1), 1);
  // The count stays at 1: with the setting off, the call must not reach the platform.
  sm->Vibration();
  EXPECT_EQ(wk::Platform::VibrateCount(), 1);
}

TEST_F(SoundTest, ManagerWithoutEffectSourcesStaysQuiet) {
  SoundManager* sm = MakeManager(0);
  sm->PlaySoundByType(TypeSound::HIT);
  sm->PlaySoundByType(TypeSound::EAT);
  EXPECT_TRUE(Audio::PlayedLog().empty());
  // Two effects were asked for but one message is expected, so a manager without sources must not
  // fill the log on each sound.
  EXPECT_EQ(wk::DeviceLog::Count("no effect source"), 1);
  sm->PlayMusic(TypeSound::HOME, 0.7f);  // music still works
  EXPECT_EQ(Audio::PlayedNames(), std::vector<std::string>{"music_home"});
}

TEST_F(SoundTest, InstanceAloneMakesAWorkingManager) {
  SoundManager* sm = SoundManager::instance();
  // No frame has run yet, so this click cannot rely on anything prepared in Start; both clicks
  // must still reach the log.
  sm->PlaySoundByType(TypeSound::CLICK);  // before Start: sources are made on the spot
  Run(1 / 60.0f);
  sm->PlaySoundByType(TypeSound::CLICK);
  EXPECT_EQ(Audio::PlayedNames(), (std::vector<std::string>{"Click", "Click"}));
  EXPECT_FALSE(sm->sound_sources.empty());
}

TEST_F(SoundTest, SilentRunsNeverSynthesise) {
  SoundManager* sm = MakeManager();
  sm->PlayMusic(TypeSound::HOME, 0.7f);
  sm->PlaySoundByType(TypeSound::WIN);
  // The clips are played but their samples must not have been rendered, which keeps silent runs
  // cheap. The length has to be known without rendering, as the last check shows.
  EXPECT_FALSE(sm->music_home->prepared());
  EXPECT_FALSE(sm->Win->prepared());
  EXPECT_FLOAT_EQ(sm->Win->length(), SoundClips::Length(TypeSound::WIN));
}

// The clips themselves: effects short, audible, unclipped and silent at both ends; music loops
// whole and seamless.
TEST(SoundClipsTest, EffectsAreShortAndClean) {
  for (int v = static_cast<int>(TypeSound::WIN); v <= static_cast<int>(TypeSound::WARNING); ++v) {
    const auto t = static_cast<TypeSound>(v);
    SCOPED_TRACE(SoundClips::ClipName(t));
    const wk::Signal s = SoundClips::Render(t);
    ASSERT_EQ(s.size(), static_cast<size_t>(wk::Synth::Samples(SoundClips::Length(t))));
    EXPECT_LE(SoundClips::Length(t), 1.5f);
    // A clip that began or ended away from zero would make an audible click, so both ends are held
    // at or near silence.
    EXPECT_EQ(s.front(), 0);
    EXPECT_LT(std::abs(s.back()), 1e-3f);
    // The peak must lie between 0.4 and 0.8, loud enough to hear but with headroom below full
    // scale; the RMS check also rejects a clip that is one spike and otherwise silent.
    EXPECT_LE(wk::Synth::Peak(s), 0.8f);
    EXPECT_GE(wk::Synth::Peak(s), 0.4f);
    EXPECT_GT(wk::Synth::Rms(s), 0.05f);
  }
  // Two renders must match sample for sample, so rendering may not depend on unseeded randomness
  // or leftover state.
  EXPECT_EQ(SoundClips::Render(TypeSound::EAT), SoundClips::Render(TypeSound::EAT));
}

TEST(SoundClipsTest, MusicLoopsAreSeamless) {
  for (TypeSound t : {TypeSound::HOME, TypeSound::LOADING, TypeSound::GAMEPLAY}) {
    SCOPED_TRACE(SoundClips::ClipName(t));
    const wk::Signal s = SoundClips::Render(t);
    const float len = SoundClips::Length(t);
    EXPECT_GE(len, 8.0f);
    EXPECT_LE(len, 16.0f);
    ASSERT_EQ(s.size(), static_cast<size_t>(wk::Synth::Samples(len)));
    float maxStep = 0;
    // Finds the largest step between neighbouring samples as a measure of what is normal within
    // this track.
    for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
    // At the loop point the last sample is followed by the first, and that step may not exceed the
    // largest one inside. If that were 0.1, a join from 0.05 to -0.02 would pass with 0.07, while
    // a step of 0.2 would be heard as a click.
    EXPECT_LE(std::abs(s.front() - s.back()), maxStep);
    EXPECT_LE(wk::Synth::Peak(s), 0.55f);  // soft under the effects
    EXPECT_GT(wk::Synth::Rms(s), 0.05f);
  }
}

// --- switches ---------------------------------------------------------------------------------

class SoundButtonTest : public SoundTest {};

// Takes each switch from on to off and back, checking at each stage the handle, the store and the
// sources. Every case ends with its setting on again, so the next one starts from the same state
// although the store is not cleared.
TEST_F(SoundButtonTest, ClickFlipsAnimatesAndStores) {
  struct Case {
    TypeButtonSound type;
    const char* key;
  };
  for (Case c : {Case{TypeButtonSound::MUSIC, "Music"}, Case{TypeButtonSound::SOUND, "Sound"},
                 Case{TypeButtonSound::VIBRATE, "Vibrate"}}) {
    SCOPED_TRACE(c.key);
    wk::World::Reset();
    wk::UiPaths::Clear();
    wk::DeviceLog::ClearCaptured();
    SoundManager* sm = MakeManager();
    SoundButton* b = SoundButton::Create(nullptr, c.type, {0, 0}, "PopupSetting/test");
    // The handle's start position is the off position, left of centre; on is its mirror image.
    // With off at -30, on would be at 30.
    const wk::Vec2 offPos = b->posStartHandle;
    ASSERT_LT(offPos.x, 0);
    EXPECT_TRUE(b->isOn);
    EXPECT_FLOAT_EQ(b->handle->node()->localPosition.x, -offPos.x);
    EXPECT_EQ(b->handle->sprite, b->on);
    EXPECT_EQ(b->bgHandle->color, b->colorOn);

    Audio::ClearPlayedLog();
    ASSERT_TRUE(wk::UiPaths::Press("PopupSetting/test"));
    EXPECT_EQ(Audio::PlayedNames(), std::vector<std::string>{"Click"}) << "it clicks like any button";
    EXPECT_FALSE(b->isOn);
    EXPECT_FALSE(b->_canClick);
    EXPECT_EQ(store().GetInt(c.key, -1), 1);  // stored at once, as off
    EXPECT_EQ(b->handle->sprite, b->off);
    // The press itself succeeds, but the switch drops it while _canClick is false. Otherwise a
    // quick double tap would flip the stored setting back in mid-slide.
    ASSERT_TRUE(wk::UiPaths::Press("PopupSetting/test"));  // while animating: ignored
    EXPECT_EQ(store().GetInt(c.key, -1), 1);
    EXPECT_FALSE(b->isOn);

    // At 0.2 s the handle is strictly between its two ends; the further 0.25 s brings it to 0.45
    // s, by when the slide is over and clicks are accepted again.
    Run(0.2f);
    const float mid = b->handle->node()->localPosition.x;
    EXPECT_GT(mid, offPos.x);
    EXPECT_LT(mid, -offPos.x);
    Run(0.25f);
    EXPECT_TRUE(b->_canClick);
    EXPECT_FLOAT_EQ(b->handle->node()->localPosition.x, offPos.x);
    EXPECT_EQ(b->bgHandle->color, b->colorOff);

    EXPECT_EQ(wk::DeviceLog::Count("MUSIC False"), c.type == TypeButtonSound::MUSIC ? 1 : 0);
    // Each switch may mute only its own kind of source, so the vibration case expects both music
    // and effects to stay unmuted.
    EXPECT_EQ(sm->music_source->mute(), c.type == TypeButtonSound::MUSIC);
    EXPECT_EQ(sm->sound_sources[0]->mute(), c.type == TypeButtonSound::SOUND);

    ASSERT_TRUE(wk::UiPaths::Press("PopupSetting/test"));  // and back on
    Run(0.45f);
    EXPECT_TRUE(b->isOn);
    EXPECT_EQ(store().GetInt(c.key, -1), 0);
    EXPECT_EQ(wk::DeviceLog::Count("MUSIC True"), c.type == TypeButtonSound::MUSIC ? 1 : 0);
    EXPECT_FLOAT_EQ(b->handle->node()->localPosition.x, -offPos.x);
  }
}

TEST_F(SoundButtonTest, ShowsTheStoredSettingWithoutAnimation) {
  PreData::Sound(false);
  SoundButton* b = SoundButton::Create(nullptr, TypeButtonSound::SOUND, {0, 0});
  EXPECT_FALSE(b->isOn);
  EXPECT_FLOAT_EQ(b->handle->node()->localPosition.x, b->posStartHandle.x);
  EXPECT_EQ(b->bgHandle->color, b->colorOff);
  // Hidden mid-animation and shown again: the setting, at rest, clickable.
  b->OnClick();
  Run(0.1f);
  // The click has already stored the setting as on, so showing the switch again must take its
  // state from there and not from the slide cut off after 0.1 s. If _canClick stayed false, the
  // switch would be dead for good.
  b->node()->SetActive(false);
  b->node()->SetActive(true);
  EXPECT_TRUE(b->_canClick);
  EXPECT_TRUE(b->isOn);
  EXPECT_FLOAT_EQ(b->handle->node()->localPosition.x, -b->posStartHandle.x);
  EXPECT_EQ(b->bgHandle->color, b->colorOn);
}

TEST_F(SoundButtonTest, WorksWhileTheGameClockIsStopped) {
  SoundButton* b = SoundButton::Create(nullptr, TypeButtonSound::VIBRATE, {0, 0});
  // With the time scale at 0 an animation on game time would never end and _canClick would stay
  // false, so the slide has to run on unscaled time.
  wk::Time::timeScale = 0;
  b->OnClick();
  Run(0.45f);
  EXPECT_TRUE(b->_canClick);
  EXPECT_FALSE(PreData::Vibrate());
}

}  // namespace
}  // namespace whiskers
