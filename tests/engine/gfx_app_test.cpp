// The headless app: fixed steps, lifecycle events delivered at once, quit, screenshots.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "engine/app.h"
#include "engine/collider.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/renderer.h"
#include "engine/time.h"

namespace wk {
namespace {

struct Lifecycle : Component {
  std::vector<std::string> calls;
  void OnApplicationPause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
  void OnApplicationQuit() override { calls.push_back("quit"); }
  void OnMouseDown() override { calls.push_back("down"); }
};

class GfxApp : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Time::Reset();
    Input::Reset();
    AppOptions o;
    o.headless = true;
    o.frames = 3;
    ASSERT_TRUE(App::Init(o));
    Node* cam = World::Get().CreateNode("Camera");
    cam->AddComponent<Camera>();
    Node* n = World::Get().CreateNode("thing");
    n->AddComponent<BoxCollider2D>();
    life = n->AddComponent<Lifecycle>();
  }
  void TearDown() override {
    World::Reset();
    Input::Reset();
    App::Shutdown();
  }
  void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
  }
  Lifecycle* life = nullptr;
};

TEST_F(GfxApp, HeadlessRunsFixedStepsWithInputInjectedBeforeEachFrame) {
  EXPECT_TRUE(App::headless());
  int before = 0;
  App::Run([&] {
    if (before++ == 0) Input::InjectTap({0, 0});
  });
  EXPECT_EQ(before, 3);
  EXPECT_EQ(App::frameIndex(), 3);
  EXPECT_NEAR(App::simTime(), 3 / 60.0, 1e-6);
  EXPECT_NEAR(Time::unscaledTime, 3 / 60.0, 1e-6);
  EXPECT_EQ(life->calls, (std::vector<std::string>{"down"}));
}

TEST_F(GfxApp, LifecycleEventsReachEveryComponentAtOnceAndOnlyOnChange) {
  Push(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_EQ(life->calls, (std::vector<std::string>{"pause"})) << "delivered before any frame runs";
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  Push(SDL_APP_DIDENTERFOREGROUND);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(life->calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(GfxApp, QuitEventTellsComponentsAndStopsTheLoop) {
  Push(SDL_QUIT);
  App::Step();
  EXPECT_TRUE(App::quitRequested());
  EXPECT_EQ(life->calls, (std::vector<std::string>{"quit"}));
  App::Run();
  EXPECT_EQ(App::frameIndex(), 1) << "Run returns at once after a quit";
}

TEST_F(GfxApp, InTheBackgroundNoFrameRunsAndTheFirstFrameBackIsNoBurst) {
  App::Step();
  const long frames = Time::frameCount;
  const double gameTime = Time::time;
  App::InjectBackground(true);
  EXPECT_EQ(life->calls, (std::vector<std::string>{"pause"}));
  for (int i = 0; i < 600; ++i) App::Step();  // ten seconds away
  EXPECT_TRUE(App::hidden());
  EXPECT_EQ(Time::frameCount, frames + 1) << "only the frame that heard the news";
  EXPECT_NEAR(App::simTime(), 601 / 60.0, 1e-4) << "real time goes on";

  App::InjectBackground(false);
  EXPECT_EQ(life->calls, (std::vector<std::string>{"pause", "resume"}));
  App::Step();
  EXPECT_FALSE(App::hidden());
  EXPECT_EQ(Time::frameCount, frames + 2);
  EXPECT_LE(Time::time - gameTime, 0.1 + 2 / 60.0 + 1e-6) << "ten seconds away are not played at once";
  EXPECT_GT(Time::deltaTime, 1 / 60.f) << "the first step back is clamped, not dropped";

  // A minimised window is the same.
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  App::Step();
  App::Step();
  EXPECT_TRUE(App::hidden());
  EXPECT_EQ(Time::frameCount, frames + 3);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  App::Step();
  EXPECT_EQ(Time::frameCount, frames + 4);
}

TEST_F(GfxApp, ScreenshotWorksWithoutAWindow) {
  auto path = (std::filesystem::temp_directory_path() / "gfx_app_test_shot.png").string();
  std::filesystem::remove(path);
  App::Step();
  ASSERT_TRUE(App::Screenshot(path));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::filesystem::remove(path);
  EXPECT_FALSE(App::Screenshot("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace wk
