/*
 * Plays clips through an AudioSource under SDL's dummy audio driver and checks what was heard
 * through the source's state and the played log. The fixture leaves audio shut down and the log
 * empty, so a test that plays something calls Audio::Init first. From then on sound runs in silent
 * mode, where voices age as World frames pass, so Run is what brings a clip to its end.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"

namespace wk {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before a test calls Audio::Init, because SDL reads the variable when its audio
    // starts; the 1 replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DeviceLog::SetEcho(false);
    DeviceLog::StartCapture();
    World::Reset();
    Time::Reset();
    Audio::Shutdown();
    Audio::ClearPlayedLog();
  }
  void TearDown() override {
    World::Reset();
    Audio::Shutdown();
    DeviceLog::StopCapture();
  }
  /// Advances the frame clock, as the frame loop does.
  void Run(float seconds, float dt = 1 / 60.0f) {
    // 0.4 s is 24 steps of 1/60 s; the small slack keeps a sum that rounding left just short of
    // the end from adding one more step.
    for (float t = 0; t < seconds - 1e-6f; t += dt) World::Get().Frame(dt);
  }
  AudioSource* MakeSource(const char* name = "src") {
    return World::Get().CreateNode(name)->AddComponent<AudioSource>();
  }
  static AudioClipPtr Beep(float seconds, const char* name = "beep") {
    return AudioClip::FromSignal(name, Synth::Tone(Wave::Sine, 440, seconds, 0.5f));
  }
};

TEST_F(AudioTest, DummyDriverRunsSilentWithOneLogLine) {
  // False goes with silent mode here and does not mean audio is unusable: the tests below ignore
  // the result and still play clips.
  EXPECT_FALSE(Audio::Init());
  EXPECT_TRUE(Audio::silent());
  EXPECT_FALSE(Audio::Init());  // a second Init changes nothing and says nothing
  ASSERT_EQ(DeviceLog::Captured().size(), 1u);
  EXPECT_TRUE(DeviceLog::Contains("Audio: silent mode"));
  Audio::SetAppPaused(true);
  Audio::SetAppPaused(false);
  EXPECT_EQ(DeviceLog::Captured().size(), 1u);
}

TEST_F(AudioTest, ClipStoresStereoSixteenBit) {
  const Signal s = {0, 0.5f, -1.0f, 2.0f};
  auto clip = AudioClip::FromSignal("c", s);
  EXPECT_EQ(clip->name(), "c");
  EXPECT_EQ(clip->frames(), 4u);
  EXPECT_FLOAT_EQ(clip->length(), 4.0f / Synth::kSampleRate);
  // Each mono sample is written twice, left and right, so 4 frames give 8 values. 0.5 * 32767 =
  // 16383.5 rounds to 16384, 2.0 is held to full scale, and -1 gives -32767, not -32768.
  const std::vector<int16_t> want = {0, 0, 16384, 16384, -32767, -32767, 32767, 32767};
  EXPECT_EQ(clip->pcm(), want);
}

TEST_F(AudioTest, SilentPlaybackFollowsTheClipLengthOnTheFrameClock) {
  Audio::Init();
  auto* src = MakeSource();
  src->clip = Beep(0.5f);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Run(0.4f);
  EXPECT_TRUE(src->isPlaying());
  // Game time stopped does not stop sound: a device would not wait for the game clock either.
  Time::timeScale = 0;
  // 0.4 s + 0.15 s = 0.55 s, past the 0.5 s clip, so the voice must have aged by unscaled time.
  Run(0.15f);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, LoopPlaysUntilStopped) {
  Audio::Init();
  auto* src = MakeSource();
  src->clip = Beep(0.2f);
  src->loop = true;
  src->Play();
  // Fifteen times the length of the clip.
  Run(3);
  EXPECT_TRUE(src->isPlaying());
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->voiceCount(), 0);
}

TEST_F(AudioTest, PauseHoldsThePlaybackClock) {
  Audio::Init();
  auto* src = MakeSource();
  src->clip = Beep(0.5f);
  src->Play();
  Run(0.3f);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  // Longer than the whole clip: had the clock run on while paused, nothing would be left to play
  // after UnPause.
  Run(2);
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  // 0.3 s + 0.15 s = 0.45 s is still inside the clip; the 0.1 s after it passes the end.
  Run(0.15f);
  EXPECT_TRUE(src->isPlaying());
  Run(0.1f);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndPlayReplacesOnlyItsOwnClip) {
  Audio::Init();
  auto* src = MakeSource();
  src->SetVolume(0.5f);
  src->PlayOneShot(Beep(1, "a"), 1);
  src->PlayOneShot(Beep(1, "b"), 0.5f);
  src->clip = Beep(1, "main");
  src->Play();
  src->Play();  // restarts "main", the shots go on
  EXPECT_EQ(src->voiceCount(), 3);
  // A null clip is ignored: it adds no voice and no entry to the log below. The log has "main"
  // twice because a restart is logged again though it replaces its voice.
  src->PlayOneShot(nullptr, 1);
  ASSERT_EQ(Audio::PlayedNames(), (std::vector<std::string>{"a", "b", "main", "main"}));
  const auto& log = Audio::PlayedLog();
  EXPECT_FLOAT_EQ(log[0].volume, 0.5f);
  // Source volume times shot volume: 0.5 * 0.5.
  EXPECT_FLOAT_EQ(log[1].volume, 0.25f);
  EXPECT_TRUE(log[1].oneShot);
  EXPECT_FALSE(log[2].oneShot);
  EXPECT_EQ(log[0].source, "src");
}

TEST_F(AudioTest, MuteIsRecordedAndVolumeIsClamped) {
  Audio::Init();
  auto* src = MakeSource();
  src->SetVolume(3);
  EXPECT_EQ(src->volume(), 1);
  src->SetVolume(-1);
  EXPECT_EQ(src->volume(), 0);
  src->SetVolume(0.7f);
  src->SetMute(true);
  src->PlayOneShot(Beep(0.1f), 1);
  EXPECT_TRUE(src->isPlaying());  // muted sound still runs its course
  EXPECT_TRUE(Audio::PlayedLog().back().muted);
}

TEST_F(AudioTest, InactiveSourcePlaysNothingAndDisablingStops) {
  Audio::Init();
  auto* src = MakeSource();
  src->clip = Beep(1);
  src->Play();
  src->node()->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  // Neither call on an inactive source starts a voice or reaches the log, which keeps the single
  // entry from before.
  src->Play();
  src->PlayOneShot(src->clip, 1);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(Audio::PlayedLog().size(), 1u);
}

TEST_F(AudioTest, DeferredClipRendersOnceAndNotWhenSilent) {
  Audio::Init();
  // Atomic because either of the two threads below may be the one that renders.
  std::atomic<int> renders{0};
  auto clip = AudioClip::Deferred("later", 0.25f, [&renders] {
    ++renders;
    return Synth::Tone(Wave::Sine, 440, 1.0f);  // longer than declared: cut to 0.25 s
  });
  EXPECT_FLOAT_EQ(clip->length(), 0.25f);
  auto* src = MakeSource();
  src->PlayOneShot(clip, 1);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FALSE(clip->prepared());
  EXPECT_EQ(renders, 0);

  // Two threads ask for the samples at once; one renders and the clip must not be rendered a
  // second time. The join comes before pcm is read.
  std::thread t([&] { clip->Prepare(); });
  clip->Prepare();
  t.join();
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(clip->pcm().size(), 2 * static_cast<size_t>(Synth::Samples(0.25f)));
}

}  // namespace
}  // namespace wk
