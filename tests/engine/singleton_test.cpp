// Single-instance components: the first activated one stays, later ones remove their object,
// lookups create on demand, keepAlive survives scene loads.
#include <gtest/gtest.h>

#include <string>

#include "engine/object.h"
#include "engine/singleton.h"
#include "engine/time.h"

namespace wk {
namespace {

// Exercises components that allow one live instance at a time, through object creation,
// activation, destruction and scene loads. The first component to be activated registers itself; a
// later one has its whole node destroyed when the next frame runs. Asking for the instance when
// none is registered makes a node for it. The small component classes count their callbacks in
// static fields, which outlive the world, so counters have to be cleared separately from the world
// reset.
constexpr float kDt = 1.0f / 60.0f;

class UIManager : public Singleton<UIManager> {
 public:
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  static inline int starts = 0, updates = 0;
};

class Lonely : public Singleton<Lonely> {};

// A manager with its own creation work on top of the base's.
class Board : public Singleton<Board> {
 public:
  // The base Awake must run first, since it decides whether this component is the registered one.
  // A duplicate still gets through its Awake before its node is removed, so the early return is
  // what keeps it from doing the creation work.
  void Awake() override {
    Singleton<Board>::Awake();
    if (!isRegistered()) return;
    ++built;
  }
  // Not cleared by the fixture; the test that reads it sets it to zero itself.
  static inline int built = 0;
};

// Placed beside a singleton to show whether the whole node was destroyed or just the duplicate
// component.
class Sidekick : public Component {
 public:
  void OnDestroy() override { ++destroyed; }
  static inline int destroyed = 0;
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Reset();
    Time::Reset();
    // The counters are cleared after the reset so that callbacks from components it destroys are
    // not counted.
    UIManager::starts = UIManager::updates = 0;
    Sidekick::destroyed = 0;
  }
  void TearDown() override { World::Reset(); }
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) World::Get().Frame(kDt);
  }
  static World& world() { return World::Get(); }
};

TEST_F(SingletonTest, SecondObjectIsDestroyedAsAWhole) {
  world().RegisterScene("Main", [](World& w) {
    w.CreateNode("first")->AddComponent<UIManager>();
    Node* second = w.CreateNode("second");
    second->AddComponent<Sidekick>();
    second->AddComponent<UIManager>();
    // Added after the duplicate has already been detected, so the node must still be usable until
    // the frame that removes it.
    second->CreateChild("child");
  });
  world().LoadSceneImmediate("Main");
  UIManager* kept = UIManager::instance();
  EXPECT_EQ(kept->node()->name, "first");
  Run(1);
  EXPECT_EQ(world().FindNode("second"), nullptr);
  EXPECT_EQ(Sidekick::destroyed, 1) << "the duplicate's whole object goes";
  EXPECT_EQ(UIManager::starts, 1) << "the duplicate never starts";
  EXPECT_EQ(UIManager::updates, 1);
  EXPECT_EQ(UIManager::instance(), kept);
  EXPECT_EQ(world().FindComponents<UIManager>(true).size(), 1u);
}

TEST_F(SingletonTest, FirstActivatedWinsNotFirstCreated) {
  Node* early = world().CreateNode("early");
  early->SetActive(false);
  // Adding to an inactive node does not activate the component, so early leaves the place free for
  // late and becomes the duplicate once it is switched on.
  early->AddComponent<UIManager>();
  Node* late = world().CreateNode("late");
  late->AddComponent<UIManager>();
  early->SetActive(true);
  Run(1);
  EXPECT_EQ(UIManager::instance()->node()->name, "late");
  EXPECT_EQ(world().FindNode("early"), nullptr);
}

TEST_F(SingletonTest, InstanceWithoutOneInTheSceneMakesItOnce) {
  // Asking whether an instance is alive must not create one, unlike instance() on the next line.
  EXPECT_FALSE(Lonely::isInstanceAlive());
  Lonely* a = Lonely::instance();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Lonely::isInstanceAlive());
  // A node made on demand carries the class name, which lets other tests tell it from one built by
  // a scene.
  EXPECT_EQ(a->node()->name, "Lonely");
  EXPECT_EQ(world().FindNode("Lonely"), a->node());
  Run(3);
  EXPECT_EQ(Lonely::instance(), a);
  EXPECT_EQ(Lonely::Instance(), a);
  EXPECT_EQ(world().FindComponents<Lonely>(true).size(), 1u);
}

TEST_F(SingletonTest, LookupSkipsObjectsNeverActivated) {
  Node* hidden = world().CreateNode("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Lonely>();
  Lonely* made = Lonely::instance();
  EXPECT_EQ(made->node()->name, "Lonely") << "a new one with default values";
  hidden->SetActive(true);  // now a late duplicate
  Run(1);
  EXPECT_EQ(world().FindNode("hidden"), nullptr);
  EXPECT_EQ(Lonely::instance(), made);
}

TEST_F(SingletonTest, DestroyedInstanceCountsAsNone) {
  Lonely* a = Lonely::instance();
  Destroy(a->node());
  EXPECT_FALSE(Lonely::isInstanceAlive()) << "gone as soon as Destroy is asked";
  Run(1);
  EXPECT_FALSE(Lonely::isInstanceAlive());
  // b is not compared with a: a has been freed by now, and its address could be used again.
  Lonely* b = Lonely::instance();
  EXPECT_TRUE(Lonely::isInstanceAlive());
  EXPECT_EQ(world().FindComponents<Lonely>(true).size(), 1u);
  EXPECT_EQ(b->node()->name, "Lonely");

  // Asked for in the same frame as the Destroy: not the one that is going.
  Destroy(b->node());
  Lonely* c = Lonely::instance();
  // Comparing the addresses is sound here because b is not freed before the next frame runs.
  EXPECT_NE(c, b);
  EXPECT_TRUE(Lonely::isInstanceAlive());
  Run(1);
  EXPECT_EQ(Lonely::instance(), c);
  EXPECT_EQ(world().FindComponents<Lonely>(true).size(), 1u);
}

TEST_F(SingletonTest, ReloadedSceneRegistersItsOwnComponent) {
  world().RegisterScene("Main", [](World& w) { w.CreateNode("managers")->AddComponent<UIManager>(); });
  world().LoadSceneImmediate("Main");
  // A Ref can be tested after its target is freed, which a raw pointer could not.
  Ref<UIManager> old = UIManager::instance();
  world().LoadScene("Main");
  Run(1);
  EXPECT_FALSE(old);
  UIManager* now = UIManager::instance();
  // The old component must have given up its place before the new one wakes, or the reloaded one
  // would be destroyed as a duplicate.
  EXPECT_EQ(now->node()->name, "managers");
  EXPECT_EQ(world().FindComponents<UIManager>(true).size(), 1u);
}

// Tearing the old scene down asks for a manager that is already gone.
class AsksOnDestroy : public Component {
 public:
  // The lookup may come when no instance is left, in the middle of the unload. An instance made at
  // that point would hold the place when the new scene's manager wakes.
  void OnDestroy() override { UIManager::instance(); }
};

TEST_F(SingletonTest, LookupDuringTheUnloadDoesNotShadowTheNewScenesComponent) {
  world().RegisterScene("Main", [](World& w) {
    w.CreateNode("asker")->AddComponent<AsksOnDestroy>();
    w.CreateNode("managers")->AddComponent<UIManager>();
  });
  world().LoadSceneImmediate("Main");
  world().LoadScene("Main");
  Run(1);
  // The name tells the two apart: one made on demand would be called "UIManager".
  EXPECT_EQ(UIManager::instance()->node()->name, "managers");
  EXPECT_EQ(world().FindComponents<UIManager>(true).size(), 1u);
}

// keepAlive is a scene value: the builder sets it before the object is activated, or later
// through SetKeepAlive.
enum class KeepVia { BeforeActivation, SetKeepAlive };

class SingletonKeepAlive : public SingletonTest, public ::testing::WithParamInterface<KeepVia> {};

TEST_P(SingletonKeepAlive, SurvivesReloadAndTheSceneCopyIsDestroyed) {
  const KeepVia via = GetParam();
  world().RegisterScene("Main", [via](World& w) {
    Node* n = w.CreateNode("managers");
    n->AddComponent<Sidekick>();
    if (via == KeepVia::BeforeActivation) {
      // Switched off first so that Awake waits for the SetActive(true) below and finds keepAlive
      // already set.
      n->SetActive(false);
      n->AddComponent<UIManager>()->keepAlive = true;
      n->SetActive(true);
    } else {
      // The node is active, so Awake has already run. On a reload this call also reaches the
      // duplicate, which must go all the same.
      n->AddComponent<UIManager>()->SetKeepAlive(true);
    }
  });
  world().LoadSceneImmediate("Main");
  Ref<UIManager> first = UIManager::instance();
  EXPECT_TRUE(first->node()->keepAlive());
  world().LoadScene("Main");
  Run(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(UIManager::instance(), first.get());
  EXPECT_EQ(world().FindComponents<UIManager>(true).size(), 1u);
  EXPECT_EQ(world().FindComponents<Sidekick>(true).size(), 1u) << "the copy's object went as a whole";
  // The reload runs the builder again; the single destroyed Sidekick is the copy's, and the first
  // one lives on.
  EXPECT_EQ(Sidekick::destroyed, 1);
  world().LoadScene("Main");
  Run(1);
  EXPECT_EQ(UIManager::instance(), first.get());
}

TEST_F(SingletonTest, DerivedAwakeSkipsItsWorkOnADuplicate) {
  Board::built = 0;
  Board* first = world().CreateNode("a")->AddComponent<Board>();
  Board* second = world().CreateNode("b")->AddComponent<Board>();
  EXPECT_TRUE(first->isRegistered());
  // No frame has run since the duplicate was found, so second is still there to be read.
  EXPECT_FALSE(second->isRegistered());
  EXPECT_EQ(Board::built, 1);
}

INSTANTIATE_TEST_SUITE_P(Both, SingletonKeepAlive, ::testing::Values(KeepVia::BeforeActivation, KeepVia::SetKeepAlive));

}  // namespace
}  // namespace wk
