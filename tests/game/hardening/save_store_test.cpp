// The save store from the player's side: a disk that fills up mid-session is said on screen,
// once, while play goes on; what the session did is stored once there is room again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "../screens/screens_fixture.h"
#include "game/progress/popup_pause.h"
#include "game/screens/save_warning.h"

namespace whiskers::testing {
namespace {

// The save file may grow no more (RLIMIT_FSIZE), until Free.
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, SIG_IGN);
    rlimit full = old_;
    full.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() { Free(); }
  void Free() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

class SaveStoreTest : public ScreensFixture {
 protected:
  void SetUp() override {
    SaveWarning::Forget();
    ScreensFixture::SetUp();
  }
  SaveWarning* warning() const { return SaveWarning::instance(); }
  int Told() const { return wk::DeviceLog::Count("Toast: Progress cannot be saved"); }
};

TEST_F(SaveStoreTest, AFullDiskIsSaidOnScreenOnceAndTheSessionIsStoredWhenThereIsRoom) {
  PreData::CurLevel(3);
  ASSERT_FALSE(warning()->isShown());
  FullDisk full;
  // A level started and left through the pause popup: several saves, each failing.
  ASSERT_TRUE(Press("UIHome/_btnPlay"));
  ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
  Run(0.5f);
  EXPECT_TRUE(warning()->isShown());
  EXPECT_EQ(warning()->title->text, "Progress cannot be saved");
  EXPECT_TRUE(warning()->title->node()->activeInHierarchy());
  EXPECT_EQ(game()->curState, StateGame::PLAYING) << "nothing waits on the message";
  ASSERT_TRUE(Press("UIGame/_btnSetting"));
  ASSERT_TRUE(RunUntil([&] { return popups()->popupPause->isShown(); }, 3));
  ASSERT_TRUE(Press("PopupPause/_btnHome"));
  ASSERT_TRUE(RunUntil([&] { return home()->isShown() && !curtain()->isLoading; }, 8));
  EXPECT_EQ(PreData::CurEnergy(), 4) << "the session goes on with its values";
  Run(SaveWarning::kShownSeconds + 1);
  EXPECT_FALSE(warning()->isShown()) << "a toast, gone after a few seconds";
  EXPECT_EQ(Told(), 1) << "told once, not at every failing save";

  // Room again: the next save point stores everything the session did.
  full.Free();
  ASSERT_TRUE(Press("UIHome/_btnPlay"));
  ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
  EXPECT_FALSE(store().writesFailing());
  Restart();
  EXPECT_EQ(PreData::CurEnergy(), 4);
  EXPECT_EQ(PreData::GetNumberReplayLevel(3), 2);
  EXPECT_EQ(Told(), 1);
}

// A browser that will not keep the save (private mode, full storage) reports it through the
// store: the same message, once, and the game plays on.
TEST_F(SaveStoreTest, AStorageThatRefusesTheSaveIsSaidOnScreenOnce) {
  wk::Node* plateNode = warning()->node()->Find("toast/plate");
  ASSERT_NE(plateNode, nullptr);
  wk::Image* plate = plateNode->GetComponent<wk::Image>();
  EXPECT_FALSE(plate->sprite) << "its picture is painted when it is needed";
  store().SetPersistFailing(true);
  ASSERT_TRUE(Press("UIHome/_btnPlay"));
  ASSERT_TRUE(RunUntil([&] { return game()->curState == StateGame::PLAYING; }, 5));
  EXPECT_TRUE(warning()->isShown());
  ASSERT_TRUE(plate->sprite);
  EXPECT_GT(plate->sprite->PixelAt(460, 85).a, 0.9f);
  EXPECT_EQ(plate->color, wk::Color::White());
  Run(SaveWarning::kShownSeconds + 1);
  EXPECT_EQ(Told(), 1);
  EXPECT_EQ(game()->curState, StateGame::PLAYING);
  store().SetPersistFailing(false);
}

}  // namespace
}  // namespace whiskers::testing
