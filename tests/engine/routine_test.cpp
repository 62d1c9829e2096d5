// Routines: wait timing in frames at a fixed step, sub-routines, and stopping with the owner.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/time.h"

namespace wk {
namespace {

// Drives coroutine routines through World::Frame at a fixed step and checks when they resume and
// when their frames are freed. A routine runs at once up to its first wait, and later frames
// resume it until it ends, is stopped or loses its owner. Host supplies the routine bodies and
// logs their progress, while Alive counts the coroutine frames that still hold locals. The fixture
// resets the world and the clock before each test, so frame numbers in the expectations count from
// zero, and checks after the final reset that no frame is left.
constexpr float kDt = 1.0f / 60.0f;

// Counts how many frames of a routine are alive; a stopped routine must free its locals.
struct Alive {
  // Shared by all tests in the program, which is why SetUp puts it back to zero.
  static inline int count = 0;
  Alive() { ++count; }
  ~Alive() { --count; }
  // A copy would lower the count when destroyed without ever having raised it, so copying is ruled
  // out.
  Alive(const Alive&) = delete;
  Alive& operator=(const Alive&) = delete;
};

class Host : public Component {
 public:
  std::vector<std::string> log;
  // Stays -1 until the wait in WaitThenMark is over, then holds the frame number of the resume.
  long resumedAt = -1;

  Routine WaitThenMark(double seconds) {
    Alive guard;
    log.push_back("before");
    co_await WaitSeconds{seconds};
    resumedAt = Time::frameCount;
    log.push_back("after");
  }
  // Optional counter owned by the test. It can still be read after the host and its log have been
  // freed.
  int* tickSink = nullptr;
  Routine Forever() {
    Alive guard;
    for (;;) {
      co_await NextFrame{};
      log.push_back("tick");
      if (tickSink) ++*tickSink;
    }
  }
  // The name is taken by value, so the coroutine frame holds its own string for use after the
  // wait.
  Routine Sub(std::string name) {
    Alive guard;
    log.push_back(name + ">");
    co_await WaitSeconds{0.05f};
    log.push_back("<" + name);
  }
  // Has no wait of its own: it suspends only through its sub-routines, and goes from the end of
  // one straight into the next.
  Routine Outer() {
    log.push_back("outer>");
    co_await Sub("a");
    co_await Sub("b");
    log.push_back("<outer");
  }
  // The wait comes first so that the exception is raised while a frame resumes the routine, not
  // inside the StartRoutine call.
  Routine Throws() {
    Alive guard;
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
};

// Starts its routine from Update, as game components do.
class StartsInUpdate : public Host {
 public:
  double seconds = 0;
  long startedAt = -1;
  // The negative startedAt makes this start one routine only. Because the start happens in the
  // middle of a frame, the test can tell whether that frame's own step is wrongly counted towards
  // the wait.
  void Update() override {
    if (startedAt < 0) {
      startedAt = Time::frameCount;
      StartRoutine(this, WaitThenMark(seconds));
    }
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Time::Reset();
    // Cleared after the world reset, because routine frames freed by the reset still lower the
    // count.
    Alive::count = 0;
  }
  void TearDown() override {
    // The reset has to come before the check: endless routines such as Forever are legitimately
    // alive until then.
    World::Reset();
    EXPECT_EQ(Alive::count, 0) << "a routine frame leaked";
  }
  // Each call to Frame moves Time::frameCount on by one, so after a reset Run(6) ends in frame 6.
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) World::Get().Frame(kDt);
  }
  Host* MakeHost(const char* name = "host") { return World::Get().CreateNode(name)->AddComponent<Host>(); }
};

struct WaitCase {
  double seconds;
  long frames;  // frames from the one it started in to the one it resumed in
};

class WaitSecondsFrames : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSecondsFrames, ResumesAfterExactFrameCount) {
  auto* s = World::Get().CreateNode("s")->AddComponent<StartsInUpdate>();
  s->seconds = GetParam().seconds;
  Run(1);
  ASSERT_EQ(s->log, (std::vector<std::string>{"before"})) << "runs up to its first wait at once";
  // 200 more frames are enough for the longest case, 2.5 seconds or 150 frames.
  Run(200);
  EXPECT_EQ(s->resumedAt - s->startedAt, GetParam().frames);
}

// A wait ends in the first frame where the summed steps reach it: 0.02 s is longer than one step
// of about 0.0167 s, so it takes two frames. Zero and negative waits still take one frame. The
// long cases would show rounding errors adding up over many steps, such as 2.5 s ending in frame
// 151.
INSTANTIATE_TEST_SUITE_P(AtSixtyFps, WaitSecondsFrames,
                         ::testing::Values(WaitCase{0, 1}, WaitCase{-1, 1}, WaitCase{0.001, 1},
                                           WaitCase{1.0 / 60, 1}, WaitCase{0.02, 2}, WaitCase{0.05, 3},
                                           WaitCase{0.1, 6}, WaitCase{0.5, 30}, WaitCase{1.0, 60},
                                           WaitCase{2.5, 150}));

TEST_F(RoutineTest, StartRunsUpToFirstWaitBeforeReturning) {
  Host* h = MakeHost();
  RoutineHandle r = StartRoutine(h, h->WaitThenMark(0.1));
  EXPECT_EQ(h->log, (std::vector<std::string>{"before"}));
  EXPECT_TRUE(r.IsRunning());
  // 0.1 s is six steps of 1/60 s.
  Run(6);
  EXPECT_EQ(h->log.back(), "after");
  EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineTest, NextFrameTicksOncePerFrame) {
  Host* h = MakeHost();
  StartRoutine(h, h->Forever());
  Run(5);
  EXPECT_EQ(h->log.size(), 5u);
}

TEST_F(RoutineTest, GameTimeWaitsFollowTimeScaleRealTimeWaitsDoNot) {
  Host* h = MakeHost();
  long gameDone = -1, realDone = -1;
  // The closures are named locals because a lambda coroutine reads its captures through the
  // closure object, which must therefore outlive every resume.
  auto game = [&]() -> Routine { co_await WaitSeconds{0.5}; gameDone = Time::frameCount; };
  auto real = [&]() -> Routine { co_await WaitRealtime{0.5}; realDone = Time::frameCount; };
  Time::timeScale = 0;
  StartRoutine(h, game());
  StartRoutine(h, real());
  Run(30);
  // Thirty real steps of 1/60 s make 0.5 s, whatever the time scale is.
  EXPECT_EQ(realDone, 30);
  EXPECT_EQ(gameDone, -1) << "game time is stopped";
  Time::timeScale = 0.5f;
  Run(60);
  // At half scale each frame adds 1/120 s of game time, so 0.5 s takes 60 frames on top of the 30
  // stopped ones.
  EXPECT_EQ(gameDone, 90);
}

TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrame) {
  Host* h = MakeHost();
  bool open = true;
  long done = -1;
  auto r = [&]() -> Routine {
    co_await WaitUntil{[&] { return open; }};
    done = Time::frameCount;
    open = false;
    // This second wait begins in frame 1 with the condition false. It holds through frame 10 and
    // ends in frame 11, the first one run after the test opens it again.
    co_await WaitUntil{[&] { return open; }};
    done = Time::frameCount;
  };
  StartRoutine(h, r());
  EXPECT_EQ(done, -1) << "even a true condition waits a frame";
  Run(1);
  EXPECT_EQ(done, 1);
  Run(9);
  EXPECT_EQ(done, 1);
  open = true;
  Run(1);
  EXPECT_EQ(done, 11);
}

TEST_F(RoutineTest, SubRoutinesRunToTheirEndInOrder) {
  Host* h = MakeHost();
  RoutineHandle r = StartRoutine(h, h->Outer());
  EXPECT_EQ(h->log, (std::vector<std::string>{"outer>", "a>"}));
  Run(3);
  // Sub a ends in frame 3, and b starts within that same frame. Its own three frames then end in
  // frame 6, with no frame lost between the two.
  EXPECT_EQ(h->log, (std::vector<std::string>{"outer>", "a>", "<a", "b>"}));
  Run(2);
  EXPECT_TRUE(r.IsRunning());
  Run(1);
  EXPECT_EQ(h->log, (std::vector<std::string>{"outer>", "a>", "<a", "b>", "<b", "<outer"}));
  EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
  Host* h = MakeHost();
  RoutineHandle inner = StartRoutine(h, h->WaitThenMark(0.1));
  long done = -1;
  auto outer = [&]() -> Routine {
    co_await inner;
    done = Time::frameCount;
  };
  // Start order matters here: the inner routine is stepped first in frame 6, so its end is already
  // visible when the outer one is looked at.
  StartRoutine(h, outer());
  Run(10);
  EXPECT_EQ(h->resumedAt, 6);
  EXPECT_EQ(done, 6) << "started after the inner one, it sees the end in the same step";
}

enum class Ending { DestroyNode, DestroyParent, DestroyComponent, Deactivate, DeactivateParent, StopAll, Stop };

class RoutineStops : public RoutineTest, public ::testing::WithParamInterface<Ending> {};

// Each ending is applied after two ticks, with a second host running alongside to show that only
// the chosen routine stops. The destroying endings free h, so that branch reads the outside tick
// counter and leaves the log alone.
TEST_P(RoutineStops, NeverResumesAgainAndFreesItsFrame) {
  Node* parent = World::Get().CreateNode("parent");
  Host* h = parent->CreateChild("host")->AddComponent<Host>();
  Host* other = MakeHost("other");
  RoutineHandle r = StartRoutine(h, h->Forever());
  StartRoutine(other, other->Forever());
  int ticks = 0;  // outlives h, which a destroy frees
  // Set after the start without missing a tick, since Forever first waits for the next frame.
  h->tickSink = &ticks;
  Run(2);
  ASSERT_EQ(h->log.size(), 2u);
  ASSERT_EQ(Alive::count, 2);
  switch (GetParam()) {
    case Ending::DestroyNode: Destroy(h->node()); break;
    case Ending::DestroyParent: Destroy(parent); break;
    case Ending::DestroyComponent: Destroy(h); break;
    case Ending::Deactivate: h->node()->SetActive(false); break;
    case Ending::DeactivateParent: parent->SetActive(false); break;
    case Ending::StopAll: StopAllRoutines(h); break;
    case Ending::Stop: StopRoutine(r); break;
  }
  const bool destroyed = GetParam() == Ending::DestroyNode || GetParam() == Ending::DestroyParent ||
                         GetParam() == Ending::DestroyComponent;
  // Frames run after the ending, which is also how many more ticks the other host must log: 3 when
  // h is destroyed, 3 + 3 otherwise.
  size_t framesAfter = 3;
  if (!destroyed) {
    framesAfter = 6;
    Run(3);
    EXPECT_EQ(h->log.size(), 2u);
    // Coming back does not bring the routine back.
    parent->SetActive(true);
    h->node()->SetActive(true);
    Run(3);
    EXPECT_EQ(h->log.size(), 2u);
  } else {
    Run(1);
    EXPECT_EQ(ticks, 2) << "a dying owner's routine does not run in the frame left";
    Run(2);
  }
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(Alive::count, 1) << "the stopped routine's locals are gone";
  EXPECT_EQ(RunningRoutineCount(), 1);
  EXPECT_EQ(other->log.size(), 2 + framesAfter) << "other owners are not affected";
}

INSTANTIATE_TEST_SUITE_P(Each, RoutineStops,
                         ::testing::Values(Ending::DestroyNode, Ending::DestroyParent, Ending::DestroyComponent,
                                           Ending::Deactivate, Ending::DeactivateParent, Ending::StopAll,
                                           Ending::Stop));

// A scene loaded at the start of a frame belongs to that frame: what it starts waits for the next.
class StartsInAwake : public Host {
 public:
  void Awake() override {
    startedAt = Time::frameCount;
    StartRoutine(this, Forever());
  }
  long startedAt = -1;
};

TEST_F(RoutineTest, RoutinesStartedByADeferredSceneLoadWaitForTheNextFrame) {
  World::Get().RegisterScene("Main", [](World& w) { w.CreateNode("m")->AddComponent<StartsInAwake>(); });
  Run(2);
  World::Get().LoadScene("Main");
  Run(1);
  auto* h = World::Get().FindNode("m")->GetComponent<StartsInAwake>();
  // Two frames ran before the load was asked for, and the load is carried out at the start of the
  // third.
  EXPECT_EQ(h->startedAt, 3);
  EXPECT_TRUE(h->log.empty()) << "NextFrame resumed in the frame it was started in";
  Run(1);
  EXPECT_EQ(h->log.size(), 1u);
}

TEST_F(RoutineTest, ASceneChangeFreesTheFramesOfTheSceneItLeavesAndKeepsTheKeptOnes) {
  World::Get().RegisterScene("Other", [](World&) {});
  Host* leaving = MakeHost("leaving");
  Host* kept = MakeHost("kept");
  kept->node()->DontDestroyOnLoad();
  StartRoutine(leaving, leaving->Forever());
  RoutineHandle stays = StartRoutine(kept, kept->Forever());
  Run(2);
  ASSERT_EQ(Alive::count, 2);
  World::Get().LoadScene("Other");
  Run(1);
  EXPECT_EQ(Alive::count, 1) << "the left scene's routine frame is freed with it";
  EXPECT_TRUE(stays.IsRunning());
  Run(1);
  // The kept host ticks in all four frames, including the one in which the scene changed.
  EXPECT_EQ(kept->log.size(), 4u);
}

TEST_F(RoutineTest, RoutineMayStopItselfOrDeactivateItsNode) {
  Host* h = MakeHost();
  RoutineHandle self;
  int after = 0;
  auto r = [&]() -> Routine {
    co_await NextFrame{};
    // The first wait guarantees that self has been assigned by now, because StartRoutine returns
    // at that wait. Stopping from inside cannot cut the running code short: it takes effect at the
    // next co_await.
    StopRoutine(self);
    ++after;  // runs on to the next wait
    co_await NextFrame{};
    ++after;
  };
  self = StartRoutine(h, r());
  RoutineHandle keep = self;
  Run(5);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(keep.IsRunning());

  Host* g = MakeHost("g");
  int ticks = 0;
  auto hide = [&]() -> Routine {
    Alive guard;
    for (;;) {
      co_await NextFrame{};
      // Deactivating the owner from within its own routine follows the same rule: the loop reaches
      // its next wait, and then the frame and its guard are freed.
      if (++ticks == 2) g->node()->SetActive(false);
    }
  };
  StartRoutine(g, hide());
  Run(5);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(Alive::count, 0);
}

TEST_F(RoutineTest, ExceptionStopsOnlyThatRoutine) {
  Host* h = MakeHost();
  testing::internal::CaptureStderr();
  RoutineHandle bad = StartRoutine(h, h->Throws());
  StartRoutine(h, h->Forever());
  Run(3);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_NE(err.find("boom"), std::string::npos);
  // The node is named "host" in lower case, so this case-sensitive match cannot come from the
  // node's name.
  EXPECT_NE(err.find("Host"), std::string::npos);
  EXPECT_EQ(h->log.size(), 3u);
  // The one left is the guard in Forever; the throwing routine has released its own.
  EXPECT_EQ(Alive::count, 1);
}

TEST_F(RoutineTest, ExceptionInSubRoutineStopsTheWholeChain) {
  Host* h = MakeHost();
  bool continued = false;
  auto outer = [&]() -> Routine {
    co_await h->Throws();
    // Must stay unreached: a sub-routine that ended by an exception must not look to its caller
    // like one that finished.
    continued = true;
  };
  testing::internal::CaptureStderr();
  RoutineHandle r = StartRoutine(h, outer());
  Run(3);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(continued);
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(Alive::count, 0);
}

TEST_F(RoutineTest, InactiveOwnerCannotStartRoutines) {
  Host* h = MakeHost();
  h->node()->SetActive(false);
  testing::internal::CaptureStderr();
  RoutineHandle r = StartRoutine(h, h->Forever());
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(r.IsRunning());
  // The routine object was already created by calling Forever, so a refused start must also leave
  // no locals behind.
  EXPECT_EQ(Alive::count, 0);
}

TEST_F(RoutineTest, OwnerlessRoutineRunsUntilWorldReset) {
  int ticks = 0;
  auto r = [&]() -> Routine {
    Alive guard;
    for (;;) {
      co_await NextFrame{};
      ++ticks;
    }
  };
  // With no owner there is no node whose destruction or deactivation could end it, which leaves
  // the world reset.
  RoutineHandle h = StartRoutine(nullptr, r());
  Run(3);
  EXPECT_EQ(ticks, 3);
  World::Reset();
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(Alive::count, 0);
  Run(3);
  EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, RestartingWithAHandleReplacesTheOldRoutine) {
  Host* h = MakeHost();
  RoutineHandle clock;
  for (int i = 0; i < 3; ++i) {
    // On the first pass the handle is still empty, and stopping it must do nothing.
    StopRoutine(clock);
    clock = StartRoutine(h, h->Forever());
    Run(1);
  }
  // Without the stop, three clocks would be running on this owner after the loop.
  EXPECT_EQ(RunningRoutineCount(h), 1);
  EXPECT_EQ(Alive::count, 1);
}

}  // namespace
}  // namespace wk
