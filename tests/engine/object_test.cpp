// The object model: lifecycle order, deferred destroys, safe references, scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"

namespace wk {
namespace {

// Builds small node trees, steps the world frame by frame and compares the exact order of
// lifecycle calls. Recorder components append tagged names to the shared g_log; TakeLog hands over
// the lines since the last look and empties it, so an expectation covers just the steps in
// between. Awake and OnEnable come at once when a component is added to an active node, Start and
// Update wait for a frame, and destroyed objects leave at the end of one. Other tests cover scene
// switches, game time and transforms.
constexpr float kDt = 1.0f / 60.0f;

// Shared by all Recorders, so calls from different nodes land in one sequence.
std::vector<std::string> g_log;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag = "R") : tag_(std::move(tag)) {}
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnSceneLoaded(const std::string& s) override { Log("Loaded " + s); }

 private:
  void Log(const std::string& what) { g_log.push_back(tag_ + "." + what); }
  std::string tag_;
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Time::Reset();
    // Cleared last, because resetting a world that still holds Recorders may log their teardown.
    g_log.clear();
  }
  void TearDown() override { World::Reset(); }
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) World::Get().Frame(kDt);
  }
  static std::vector<std::string> TakeLog() { return std::exchange(g_log, {}); }
  static World& world() { return World::Get(); }
};

using Log = std::vector<std::string>;

TEST_F(ObjectTest, LifecycleOrderFromCreationToDestroy) {
  Node* n = world().CreateNode("A");
  n->AddComponent<Recorder>();
  EXPECT_EQ(TakeLog(), (Log{"R.Awake", "R.OnEnable"}));
  Run(1);
  EXPECT_EQ(TakeLog(), (Log{"R.Start", "R.Update"}));
  Run(1);
  EXPECT_EQ(TakeLog(), (Log{"R.Update"}));
  n->SetActive(false);
  Run(1);
  EXPECT_EQ(TakeLog(), (Log{"R.OnDisable"}));
  // Switching back on takes effect at once, without a frame, and Start does not come a second
  // time.
  n->SetActive(true);
  EXPECT_EQ(TakeLog(), (Log{"R.OnEnable"}));
  Destroy(n);
  Run(1);
  // No Update once Destroy was asked for; disabled before destroyed.
  EXPECT_EQ(TakeLog(), (Log{"R.OnDisable", "R.OnDestroy"}));
}

TEST_F(ObjectTest, ActivationReachesChildrenParentFirstAndAwakesOnce) {
  Node* parent = world().CreateNode("P");
  // Inactive before any component is added, so both Awakes are held back until the parent is
  // switched on.
  parent->SetActive(false);
  Node* child = parent->CreateChild("C");
  child->AddComponent<Recorder>("C");
  parent->AddComponent<Recorder>("P");
  EXPECT_TRUE(TakeLog().empty()) << "nothing awakes under an inactive parent";
  parent->SetActive(true);
  EXPECT_EQ(TakeLog(), (Log{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(TakeLog(), (Log{"P.OnDisable", "C.OnDisable", "P.OnEnable", "C.OnEnable"}));
  // A child switched off by itself stays off when the parent comes back.
  child->SetActive(false);
  parent->SetActive(false);
  parent->SetActive(true);
  // The child logs its own switch first; being off already, it hears nothing when the parent goes
  // off and on.
  EXPECT_EQ(TakeLog(), (Log{"C.OnDisable", "P.OnDisable", "P.OnEnable"}));
  EXPECT_FALSE(child->activeInHierarchy());
}

TEST_F(ObjectTest, DisabledComponentGetsNoUpdate) {
  Node* n = world().CreateNode("A");
  auto* r = n->AddComponent<Recorder>();
  // Disabled before its first frame, so Start is still owed and comes with the first frame after
  // it is enabled again.
  r->SetEnabled(false);
  Run(2);
  EXPECT_EQ(TakeLog(), (Log{"R.Awake", "R.OnEnable", "R.OnDisable"}));
  r->SetEnabled(true);
  Run(1);
  EXPECT_EQ(TakeLog(), (Log{"R.OnEnable", "R.Start", "R.Update"}));
}

// Makes one child from inside Update, while the world is busy updating, and remembers it so that
// later frames add no more.
class Spawner : public Component {
 public:
  void Update() override {
    if (!spawned) spawned = node()->CreateChild("late")->AddComponent<Recorder>("late");
  }
  Recorder* spawned = nullptr;
};

TEST_F(ObjectTest, ComponentMadeDuringUpdateStartsNextFrame) {
  world().CreateNode("S")->AddComponent<Spawner>();
  Run(1);
  // The new component awakes inside Spawner's Update but gets neither Start nor Update in that
  // frame.
  EXPECT_EQ(TakeLog(), (Log{"late.Awake", "late.OnEnable"}));
  Run(1);
  EXPECT_EQ(TakeLog(), (Log{"late.Start", "late.Update"}));
}

TEST_F(ObjectTest, DestroyIsDeferredAndRefsTurnNull) {
  Node* n = world().CreateNode("A");
  Node* child = n->CreateChild("B");
  auto* r = child->AddComponent<Recorder>();
  Ref<Node> nref = n, cref = child;
  Ref<Recorder> rref = r;
  Destroy(n);
  EXPECT_TRUE(nref) << "still there until the end of the frame";
  EXPECT_TRUE(n->IsDestroying());
  // A node marked for destroying is already hidden from lookups, though its pointer still works
  // until the frame ends.
  EXPECT_EQ(world().FindNode("A"), nullptr);
  Run(1);
  EXPECT_FALSE(nref);
  EXPECT_TRUE(cref == nullptr);
  EXPECT_TRUE(rref == nullptr);
  EXPECT_TRUE(world().roots().empty());
  EXPECT_EQ(world().FindComponent<Recorder>(), nullptr);
}

TEST_F(ObjectTest, DestroyingOneComponentKeepsTheNode) {
  Node* n = world().CreateNode("A");
  auto* keep = n->AddComponent<Recorder>("keep");
  auto* gone = n->AddComponent<Recorder>("gone");
  Ref<Recorder> goneRef = gone;
  Run(1);
  TakeLog();
  Destroy(gone);
  EXPECT_EQ(n->GetComponent<Recorder>(), keep);
  Run(1);
  // The other component still updates, and the teardown follows the updates in the same frame.
  EXPECT_EQ(TakeLog(), (Log{"keep.Update", "gone.OnDisable", "gone.OnDestroy"}));
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(n->components().size(), 1u);
}

// Switches its own node off in Awake, before OnEnable has had its turn.
class SelfHider : public Component {
 public:
  void Awake() override { node()->SetActive(false); }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  static inline int enables = 0, disables = 0;
};

TEST_F(ObjectTest, OnEnableAndOnDisableStayPaired) {
  // The counters are static so that they can be read after the component is gone, and so must be
  // zeroed by hand.
  SelfHider::enables = SelfHider::disables = 0;
  Node* n = world().CreateNode("A");
  n->AddComponent<SelfHider>();
  EXPECT_EQ(SelfHider::enables, 0);
  EXPECT_EQ(SelfHider::disables, 0) << "never enabled, so never disabled";
  Destroy(n);
  Run(1);
  EXPECT_EQ(SelfHider::disables, 0);
}

TEST_F(ObjectTest, SceneLoadWaitsForNextFrameAndKeepAliveSurvives) {
  world().RegisterScene("A", [](World& w) { w.CreateNode("fromA")->AddComponent<Recorder>("a"); });
  world().RegisterScene("B", [](World& w) { w.CreateNode("fromB")->AddComponent<Recorder>("b"); });
  world().LoadSceneImmediate("A");
  Node* kept = world().CreateNode("kept");
  kept->AddComponent<Recorder>("k");
  kept->DontDestroyOnLoad();
  Ref<Node> fromA = world().FindNode("fromA");
  // Lets the first Start and Update of both Recorders pass, so the log checked below begins with
  // the scene switch.
  Run(1);
  TakeLog();

  world().LoadScene("B");
  EXPECT_EQ(world().activeScene(), "A");
  EXPECT_TRUE(world().sceneLoadPending());
  EXPECT_TRUE(fromA);
  Run(1);
  EXPECT_EQ(world().activeScene(), "B");
  EXPECT_FALSE(fromA);
  ASSERT_NE(world().FindNode("kept"), nullptr);
  EXPECT_NE(world().FindNode("fromB"), nullptr);
  // The load runs first in the frame: the new scene updates in the same frame.
  EXPECT_EQ(TakeLog(), (Log{"a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable", "k.Loaded B", "b.Loaded B",
                            "k.Update", "b.Start", "b.Update"}));
}

TEST_F(ObjectTest, SceneByBuildIndex) {
  world().RegisterScene("Loading", [](World& w) { w.CreateNode("l"); });
  world().RegisterScene("Main", [](World& w) { w.CreateNode("m"); });
  // Indices follow registration order from 0, so Loading is 0 and Main is 1.
  EXPECT_EQ(world().SceneIndex("Main"), 1);
  world().LoadScene(1);
  Run(1);
  EXPECT_EQ(world().activeScene(), "Main");
  DeviceLog::SetEcho(false);
  DeviceLog::StartCapture();
  world().LoadScene(7);  // no such scene: nothing happens but a log line
  world().LoadScene("Mian");
  Run(1);
  EXPECT_EQ(world().activeScene(), "Main");
  EXPECT_NE(world().FindNode("m"), nullptr);
  EXPECT_TRUE(DeviceLog::Contains("Scene 7 is not registered"));
  EXPECT_TRUE(DeviceLog::Contains("Scene Mian is not registered; staying in Main"));
  DeviceLog::StopCapture();
  DeviceLog::SetEcho(true);
}

TEST_F(ObjectTest, FrameAdvancesGameAndRealTime) {
  // 60 frames of 1/60 s are one real second, and half of that in game time.
  Time::timeScale = 0.5f;
  Run(60);
  EXPECT_EQ(Time::frameCount, 60);
  EXPECT_NEAR(Time::unscaledTime, 1.0, 1e-4);
  EXPECT_NEAR(Time::time, 0.5, 1e-4);
  EXPECT_FLOAT_EQ(Time::deltaTime, kDt * 0.5f);
}

TEST_F(ObjectTest, TransformRoundTrips) {
  Node* p = world().CreateNode("P");
  p->localPosition = {2, 1, 0};
  p->localRotation = 90;
  p->localScale = {2, 2};
  Node* c = p->CreateChild("C");
  c->localPosition = {1, 0, 0};
  // Local (1, 0) scales to (2, 0), turns by 90 degrees to (0, 2), and the parent's (2, 1) makes it
  // (2, 3).
  EXPECT_NEAR(c->position().x, 2, 1e-5);
  EXPECT_NEAR(c->position().y, 3, 1e-5);
  // With true the world placement is kept, so the parent's turn and scale move into the child's
  // local values.
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->localPosition.x, 2, 1e-5);
  EXPECT_NEAR(c->localPosition.y, 3, 1e-5);
  EXPECT_NEAR(c->localRotation, 90, 1e-5);
  EXPECT_NEAR(c->localScale.x, 2, 1e-5);
}

}  // namespace
}  // namespace wk
