// Device services, the seeded random source, the main-thread dispatcher and asset reading.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/time.h"

namespace wk {
namespace {
namespace fs = std::filesystem;

// Exercises services that keep their state in statics, so the fixtures and tests put that state
// back themselves. CaptureLog silences the echo and records log lines; it serves the platform
// tests directly and is the base of DispatcherTest. The dispatcher tests queue work, some of it
// from other threads, and run it through RunPending or a world frame. AssetsTest builds a
// throwaway folder tree and points the asset root into it.
class CaptureLog : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceLog::SetEcho(false);
    DeviceLog::StartCapture();
  }
  void TearDown() override {
    DeviceLog::StopCapture();
    DeviceLog::SetEcho(true);
  }
};

// --- Platform ---

using PlatformTest = CaptureLog;

TEST_F(PlatformTest, DesktopServicesAreRecordedAndLogged) {
  Platform::Reset();
  // The address is recorded and logged character for character, shell syntax included.
  Platform::OpenURL("market://details?id=com.whiskers; rm -rf ~");
  EXPECT_EQ(Platform::OpenedUrls(), std::vector<std::string>{"market://details?id=com.whiskers; rm -rf ~"});
  EXPECT_TRUE(DeviceLog::Contains("OpenURL market://details?id=com.whiskers; rm -rf ~"));

  Platform::ShowToast("Ad not ready");
  EXPECT_EQ(Platform::Toasts(), std::vector<std::string>{"Ad not ready"});
  EXPECT_TRUE(DeviceLog::Contains("Toast: Ad not ready"));

  const size_t lines = DeviceLog::Captured().size();
  Platform::Vibrate();
  Platform::Vibrate();
  EXPECT_EQ(Platform::VibrateCount(), 2);
  EXPECT_EQ(DeviceLog::Captured().size(), lines);  // vibration is silent

  Platform::SetTargetFrameRate(60);
  EXPECT_EQ(Time::targetFrameRate, 60);
  Platform::SetTargetFrameRate(30);
  EXPECT_EQ(Platform::TargetFrameRate(), 30);
  // Time holds the frame rate set above, so it is reset along with Platform.
  Time::Reset();
  Platform::Reset();
  EXPECT_TRUE(Platform::OpenedUrls().empty());
  EXPECT_EQ(Platform::VibrateCount(), 0);
}

TEST_F(PlatformTest, ReachabilityFollowsTheSettingAndTheToggle) {
  Platform::Reset();
  EXPECT_TRUE(Platform::IsReachable());
  Platform::SetReachable(false);
  EXPECT_FALSE(Platform::IsReachable());
  Platform::ToggleReachable();
  EXPECT_TRUE(Platform::IsReachable());
  EXPECT_TRUE(DeviceLog::Contains("Network: online"));
  Platform::ToggleReachable();
  EXPECT_FALSE(Platform::IsReachable());
  EXPECT_TRUE(DeviceLog::Contains("Network: offline"));
  // Statics outlive the test, and the last toggle left the device offline.
  Platform::Reset();
}

// --- Random ---

TEST(RandomTest, ASeedRepeatsTheSameSequence) {
  // Mixes ints, ranged floats and unit values, so the sequence repeats only if each kind of draw
  // uses up the stream the same way every time.
  auto draw = [] {
    std::vector<float> v;
    for (int i = 0; i < 20; ++i) {
      v.push_back(static_cast<float>(Random::Range(0, 1000)));
      v.push_back(Random::Range(-2.f, 2.f));
      v.push_back(Random::Value());
    }
    return v;
  };
  Random::Seed(1234);
  auto a = draw();
  Random::Seed(1234);
  EXPECT_EQ(draw(), a);
  Random::Seed(1235);
  EXPECT_NE(draw(), a);
}

TEST(RandomTest, ASeedGivesTheseNumbersWithEveryStandardLibrary) {
  // Pinned: a std:: distribution or std::shuffle slipping back in changes them on some platform.
  RandomStream s(1234);
  std::vector<int> ints;
  // The draws from s below share one stream in this order, so an extra or missing draw shifts the
  // later values.
  for (int i = 0; i < 4; ++i) ints.push_back(s.Range(0, 1000));
  EXPECT_EQ(ints, (std::vector<int>{191, 497, 622, 817}));
  EXPECT_FLOAT_EQ(s.Value(), 0.43772772f);
  EXPECT_FLOAT_EQ(s.Value(), 0.612111926f);
  std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7};
  s.Shuffle(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{3, 2, 0, 1, 7, 4, 5, 6}));
  // The game's own sequence maps the same way.
  Random::Seed(1234);
  EXPECT_EQ(Random::Range(0, 1000), 191);
}

TEST(RandomTest, RangesStayInsideTheirEnds) {
  Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(3, 8);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 8);
    seen.insert(v);
    // The width, 2^32 - 1, does not fit an int, so Range needs unsigned or wider arithmetic for
    // it.
    int w = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(w, INT_MAX);
    float f = Random::Range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
    float r = Random::Range(1.f, -1.f);  // ends given the other way round
    ASSERT_GE(r, -1.f);
    ASSERT_LE(r, 1.f);
    float u = Random::Value();
    ASSERT_GE(u, 0.f);
    ASSERT_LE(u, 1.f);
  }
  // The upper end is left out for ints, so 3 to 7 makes five values, and 2000 draws are plenty to
  // meet each one.
  EXPECT_EQ(seen.size(), 5u);
  // An empty or reversed int range gives back its first argument, unlike floats, where reversed
  // ends still span the range.
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(4, 2), 4);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

// --- MainThreadDispatcher ---

class DispatcherTest : public CaptureLog {
 protected:
  void SetUp() override {
    // Log capture comes up first and goes down last, so what the resets may log stays off stderr.
    CaptureLog::SetUp();
    World::Reset();
    // The queue is static; a task left by an earlier test could refer to locals that are gone.
    MainThreadDispatcher::Clear();
  }
  void TearDown() override {
    MainThreadDispatcher::Clear();
    World::Reset();
    CaptureLog::TearDown();
  }
};

TEST_F(DispatcherTest, WorkFromOtherThreadsRunsOnTheMainThreadInOrder) {
  EXPECT_TRUE(MainThreadDispatcher::IsMainThread());
  std::vector<int> ran;
  bool allOnMain = true;
  std::thread worker([&] {
    EXPECT_FALSE(MainThreadDispatcher::IsMainThread());
    // Each task captures i by value because the loop has moved on by the time it runs. The shared
    // ran needs no lock, since the tasks run on the main thread after the join.
    for (int i = 0; i < 100; ++i)
      MainThreadDispatcher::Post([&, i] {
        ran.push_back(i);
        allOnMain = allOnMain && MainThreadDispatcher::IsMainThread();
      });
  });
  // After the join every Post has happened, which makes the count of 100 exact and shows that
  // posting alone runs nothing.
  worker.join();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(MainThreadDispatcher::Pending(), 100u);
  MainThreadDispatcher::RunPending();
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(MainThreadDispatcher::Pending(), 0u);
}

TEST_F(DispatcherTest, WorkPostedWhileRunningWaitsForTheNextFrame) {
  int second = 0;
  // RunPending handles just the tasks queued when it starts; otherwise a task that posts itself
  // again would keep one frame going forever.
  MainThreadDispatcher::Post([&] { MainThreadDispatcher::Post([&] { ++second; }); });
  MainThreadDispatcher::RunPending();
  EXPECT_EQ(second, 0);
  EXPECT_EQ(MainThreadDispatcher::Pending(), 1u);
  MainThreadDispatcher::RunPending();
  EXPECT_EQ(second, 1);
}

TEST_F(DispatcherTest, AFailingTaskIsLoggedAndTheRestStillRun) {
  int ran = 0;
  // The exception must be caught per task, or it would leave RunPending and strand the counting
  // task behind it.
  MainThreadDispatcher::Post([] { throw std::runtime_error("boom"); });
  MainThreadDispatcher::Post([&] { ++ran; });
  MainThreadDispatcher::RunPending();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(DeviceLog::Contains("boom"));
}

TEST_F(DispatcherTest, TheFrameRunsPostedWork) {
  int ran = 0;
  // Nothing on the main thread posted or installed anything: the frame runs it all the same.
  World::Get().hooks.dispatcher = nullptr;
  // Joined at once, so the task is queued before the frame starts.
  std::thread([&] { MainThreadDispatcher::Post([&] { ++ran; }); }).join();
  World::Get().Frame(1.f / 60);
  EXPECT_EQ(ran, 1);
  // A Post from the main thread puts the dispatcher into a fresh world's frame by itself.
  World::Reset();
  // Cleared so that a hook found below can only come from the Post.
  World::Get().hooks.dispatcher = nullptr;
  MainThreadDispatcher::Post([&] { ++ran; });
  ASSERT_TRUE(World::Get().hooks.dispatcher);
  World::Get().Frame(1.f / 60);
  EXPECT_EQ(ran, 2);
}

// --- Assets ---

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, hence a writable string and not a literal.
    std::string tmpl = (fs::temp_directory_path() / "wk-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    Assets::SetRoot(dir_ + "/assets");
    Put("assets/DataLevelsGenerator/data_level.json", "{\"levels\":[]}");
    Put("assets/my dir/a.txt", "spaced");
    Put("elsewhere/b.txt", "outside");
  }
  void TearDown() override {
    Assets::ResetRoot();
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Put(const std::string& rel, const std::string& text) {
    fs::create_directories((fs::path(dir_) / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test reads it.
    std::ofstream(fs::path(dir_) / rel, std::ios::binary) << text;
  }
  std::string dir_;
};

TEST_F(AssetsTest, ReadTextIsRelativeToTheAssetsFolder) {
  EXPECT_EQ(Assets::ReadText("DataLevelsGenerator/data_level.json"), "{\"levels\":[]}");
  EXPECT_EQ(Assets::Resolve("x.json"), dir_ + "/assets/x.json");
  // A missing file gives nullopt, which callers can tell from the empty text of an empty file.
  EXPECT_EQ(Assets::ReadText("missing.json"), std::nullopt);
  EXPECT_EQ(Assets::ReadText("DataLevelsGenerator"), std::nullopt);  // a folder is not a file
}

TEST_F(AssetsTest, ReadPathUnderstandsPathsAndPackageAddresses) {
  struct Case {
    std::string path;
    std::optional<std::string> text;
  };
  const std::string a = dir_ + "/assets";
  // For jar addresses the package path is ignored and the part after !/assets/ is looked up under
  // the asset root, so no real package is needed. In file and jar addresses %20 becomes a space. A
  // jar address without an inner path, an http address and an empty path give no text.
  const Case cases[] = {
      {dir_ + "/elsewhere/b.txt", "outside"},
      {"file://" + dir_ + "/elsewhere/b.txt", "outside"},
      {"file://localhost" + dir_ + "/elsewhere/b.txt", "outside"},
      {"file://" + a + "/my%20dir/a.txt", "spaced"},
      {"jar:file:///data/app/com.whiskers/base.apk!/assets/DataLevelsGenerator/data_level.json",
       "{\"levels\":[]}"},
      {"jar:file:///data/app/base.apk!/assets/my%20dir/a.txt", "spaced"},
      {"jar:file:///data/app/base.apk", std::nullopt},
      {"http://127.0.0.1/data_level.json", std::nullopt},
      {"file://" + dir_ + "/nothing.txt", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(Assets::ReadPath(c.path, &error), c.text);
    // The message is filled exactly when there is no text, so either one tells success from
    // failure.
    EXPECT_EQ(error.empty(), c.text.has_value()) << error;
  }
}

TEST_F(AssetsTest, WriteTextReplacesTheWholeFileAndLeavesNoTemporaries) {
  const std::string folder = dir_ + "/assets/DataLevelsGenerator/alllevel";
  // The alllevel folder does not exist yet, so WriteText has to create it.
  ASSERT_TRUE(Assets::WriteText(folder + "/level_1.json", "first, longer text"));
  ASSERT_TRUE(Assets::WriteText(folder + "/level_1.json", "second"));
  ASSERT_TRUE(Assets::WriteText("file://" + folder + "/level_0.json", ""));
  EXPECT_EQ(Assets::ReadPath(folder + "/level_1.json"), "second");
  // Exactly two names, so a leftover temporary file would show up here. They come sorted: level_0
  // was written last yet is listed first.
  EXPECT_EQ(Assets::ListFolder(folder), (std::vector<std::string>{"level_0.json", "level_1.json"}));
  EXPECT_FALSE(Assets::WriteText(dir_ + "/elsewhere/b.txt/inside", "x"));  // parent is a file
  EXPECT_EQ(Assets::ReadPath(dir_ + "/elsewhere/b.txt"), "outside");
}

TEST_F(AssetsTest, FolderHelpers) {
  EXPECT_EQ(Assets::ListFolder(dir_ + "/assets"), std::vector<std::string>{});  // files only
  EXPECT_TRUE(Assets::ListFolder(dir_ + "/none").empty());
  EXPECT_TRUE(Assets::FolderExists(dir_ + "/assets/my dir"));
  EXPECT_FALSE(Assets::FolderExists(dir_ + "/elsewhere/b.txt"));
  EXPECT_TRUE(Assets::FileExists(dir_ + "/elsewhere/b.txt"));
  EXPECT_TRUE(Assets::CreateFolder(dir_ + "/new/deep"));
  EXPECT_TRUE(Assets::FolderExists(dir_ + "/new/deep"));
}

TEST_F(AssetsTest, RootChoiceOrder) {
  // The variable belongs to the whole process, so its value is saved here and put back at the end,
  // or unset again if there was none.
  std::optional<std::string> savedEnv;
  if (const char* e = std::getenv("WHISKERS_ASSETS")) savedEnv = e;
  Assets::ResetRoot();
  unsetenv("WHISKERS_ASSETS");
  // Relative to this test's own executable, wherever the build folder is.
  const std::string exe = Assets::ExecutableFolder();
  ASSERT_FALSE(exe.empty());
  // The executable folder ends in a separator, so names are appended to it directly.
  ASSERT_TRUE(Assets::CreateFolder(exe + "wk-assets-test/share/assets"));
  Assets::SetSearchPaths({"no-such-folder"});
  // None of the search paths exists, so the fixed fallback is used.
  EXPECT_EQ(Assets::root(), "./assets");
  // No bin folder is created, so the ".." has to be resolved in the text of the path. The "."
  // entry exists too but comes later.
  Assets::SetSearchPaths({"no-such-folder", "wk-assets-test/bin/../share/assets", "."});
  EXPECT_EQ(Assets::root(), exe + "wk-assets-test/share/assets") << "the first that exists, tidied";
  // From here a stronger source overrides the weaker ones still in place: the environment beats
  // the search paths, then SetRoot beats both.
  setenv("WHISKERS_ASSETS", "/from/env", 1);
  EXPECT_EQ(Assets::root(), "/from/env");
  Assets::SetRoot("/explicit");
  EXPECT_EQ(Assets::root(), "/explicit");
  Assets::SetSearchPaths({"assets"});
  std::filesystem::remove_all(exe + "wk-assets-test");
  if (savedEnv) setenv("WHISKERS_ASSETS", savedEnv->c_str(), 1); else unsetenv("WHISKERS_ASSETS");
}

}  // namespace
}  // namespace wk
