// The headless app: fixed steps, lifecycle news told on the main loop, quit, screenshots.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "engine/app.h"
#include "engine/collider.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/renderer.h"
#include "engine/store.h"
#include "engine/time.h"

namespace wk {
namespace {

// Writes down the news a component hears, in order, so a test can compare the whole list and catch
// a call that is missing, doubled or out of place.
struct Lifecycle : Component {
  std::vector<std::string> calls;
  // The thread that delivered the last pause or resume; quit and mouse calls leave it alone.
  std::thread::id thread;
  void OnApplicationPause(bool p) override {
    calls.push_back(p ? "pause" : "resume");
    thread = std::this_thread::get_id();
  }
  void OnApplicationQuit() override { calls.push_back("quit"); }
  void OnMouseDown() override { calls.push_back("down"); }
};

// Starts a headless app with a camera and one node at the origin that has both a collider and the
// recorder, so a tap at {0, 0} lands on it.
class GfxApp : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Time::Reset();
    Input::Reset();
    AppOptions o;
    o.headless = true;
    // Ends App::Run after three frames; tests that call App::Step themselves may go far beyond it.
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
  // SDL_PushEvent runs the event filter on the calling thread before it queues the event. Pushing
  // from another thread therefore runs the filter there, while the queued event waits for the next
  // App::Step. The window event code matters only for SDL_WINDOWEVENT.
  void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
  }
  // Belongs to its node in the World, so it is valid only until World::Reset.
  Lifecycle* life = nullptr;
};

TEST_F(GfxApp, HeadlessRunsFixedStepsWithInputInjectedBeforeEachFrame) {
  EXPECT_TRUE(App::headless());
  int before = 0;
  App::Run([&] {
    // The hook runs before each frame; only its first call taps, so one "down" is expected from
    // three frames.
    if (before++ == 0) Input::InjectTap({0, 0});
  });
  EXPECT_EQ(before, 3);
  EXPECT_EQ(App::frameIndex(), 3);
  EXPECT_NEAR(App::simTime(), 3 / 60.0, 1e-6);
  EXPECT_NEAR(Time::unscaledTime, 3 / 60.0, 1e-6);
  EXPECT_EQ(life->calls, (std::vector<std::string>{"down"}));
}

TEST_F(GfxApp, LifecycleNewsReachesComponentsOnTheMainLoopOnlyOnChange) {
  // SDL may run the event filter on another thread (Android's UI thread sends focus changes).
  std::thread([&] { Push(SDL_APP_WILLENTERBACKGROUND); }).join();
  EXPECT_TRUE(life->calls.empty()) << "nothing is called on the filter's thread";
  App::Step();
  EXPECT_EQ(life->calls, (std::vector<std::string>{"pause"}));
  EXPECT_EQ(life->thread, std::this_thread::get_id());
  // Already paused, so losing the focus as well must not tell a second "pause".
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  App::Step();
  Push(SDL_APP_DIDENTERFOREGROUND);
  // Two signs of coming back within one frame make a single "resume".
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  App::Step();
  EXPECT_EQ(life->calls, (std::vector<std::string>{"pause", "resume"}));
  // Away and back between two frames: both halves are still told, in order.
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  App::Step();
  EXPECT_EQ(life->calls, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
}

TEST_F(GfxApp, TheFilterMakesTheStoreDurableBeforeTheBackground) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the six X in place, so the string has to be writable.
  std::string dir = (fs::temp_directory_path() / "wk-app-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  KeyValueStore& store = KeyValueStore::Get();
  ASSERT_TRUE(store.Open(dir));
  store.SetInt("CurLevel", 7);
  // No App::Step follows: once the thread is joined, the filter alone must have brought the value
  // to disk.
  std::thread([&] { Push(SDL_APP_WILLENTERBACKGROUND); }).join();
  // The database file alone, without its journal, already holds the value.
  const std::string copy = dir + "/copy.db";
  fs::copy_file(dir + "/prefs.db", copy);
  // Reads the copy through a connection of its own. Opened in its own folder, the database would
  // be read together with its journal, and a value still waiting there would pass for a durable
  // one.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = 'CurLevel'", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 7);
  sqlite3_finalize(st);
  sqlite3_close(db);
  store.Close();
  fs::remove_all(dir);
}

TEST_F(GfxApp, TerminationIsToldOnTheMainLoopAndStopsIt) {
  std::thread([&] { Push(SDL_APP_TERMINATING); }).join();
  EXPECT_TRUE(life->calls.empty());
  App::Step();
  EXPECT_TRUE(App::quitRequested());
  EXPECT_EQ(life->calls, (std::vector<std::string>{"quit"}));
}

TEST_F(GfxApp, QuitEventTellsComponentsAndStopsTheLoop) {
  Push(SDL_QUIT);
  App::Step();
  EXPECT_TRUE(App::quitRequested());
  EXPECT_EQ(life->calls, (std::vector<std::string>{"quit"}));
  // The quit is remembered, so Run adds no frame to the one that App::Step made.
  App::Run();
  EXPECT_EQ(App::frameIndex(), 1) << "Run returns at once after a quit";
}

TEST_F(GfxApp, InTheBackgroundNoFrameRunsAndTheFirstFrameBackIsNoBurst) {
  App::Step();
  const long frames = Time::frameCount;
  const double gameTime = Time::time;
  App::InjectBackground(true);
  // At 1/60 s each these are ten seconds. With the step before them they make the 601 steps of
  // simTime below, while the game's own frame count rises by one.
  for (int i = 0; i < 600; ++i) App::Step();  // ten seconds away
  EXPECT_EQ(life->calls, (std::vector<std::string>{"pause"}));
  EXPECT_TRUE(App::hidden());
  EXPECT_EQ(Time::frameCount, frames + 1) << "only the frame that heard the news";
  EXPECT_NEAR(App::simTime(), 601 / 60.0, 1e-4) << "real time goes on";

  App::InjectBackground(false);
  App::Step();
  EXPECT_EQ(life->calls, (std::vector<std::string>{"pause", "resume"}));
  EXPECT_FALSE(App::hidden());
  EXPECT_EQ(Time::frameCount, frames + 2);
  // The frame that heard the news adds 1/60 s and the first one back may add up to 0.1 s; the
  // other 1/60 s is leeway.
  EXPECT_LE(Time::time - gameTime, 0.1 + 2 / 60.0 + 1e-6) << "ten seconds away are not played at once";
  EXPECT_GT(Time::deltaTime, 1 / 60.f) << "the first step back is clamped, not dropped";

  // A minimised window is the same.
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  // The first step still runs the frame that hears of the change and the second runs none, so two
  // steps raise the count by one.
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
  // A picture left by an earlier run would otherwise satisfy the size check below.
  std::filesystem::remove(path);
  App::Step();
  ASSERT_TRUE(App::Screenshot(path));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::filesystem::remove(path);
  // A folder that does not exist makes the call return false.
  EXPECT_FALSE(App::Screenshot("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace wk
