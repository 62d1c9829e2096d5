// The game executable: command line, services, scenes, then the frame loop.
// SDL_main.h turns main into SDL_main where the platform starts the app itself (Android, iOS).
#include <SDL_main.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/frame_stats.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/wall_clock.h"
#include "game/driver/options.h"
#include "game/driver/recording.h"
#include "game/driver/script_runner.h"
#include "game/driver/session_tape.h"
#include "game/driver/top_screen.h"
#include "game/main_scene.h"
#include "game/progress/pre_data.h"
#include "game/screens/sound_clips.h"
#include "game/services/bootstrap.h"
#include "sdk/analytics_client.h"
#include "sdk/attribution_tracker.h"
#include "sdk/crash_reporter.h"
#include "sdk/remote_config_client.h"

int main(int argc, char* argv[]) {
  using namespace whiskers;
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedOptions parsed = ParseOptions(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "whiskers: %s\n%s", parsed.error.c_str(), UsageText());
    return 2;
  }
  GameOptions o = parsed.options;
  if (o.help) {
    std::printf("%s", UsageText());
    return 0;
  }

  SessionTape tape;
  if (int code = 0; !tape.Prepare(o, code)) return code;

  std::unique_ptr<ScriptRunner> runner;
  if (!o.script.empty()) {
    std::ifstream in(o.script);
    if (!in) {
      std::fprintf(stderr, "whiskers: cannot read script %s\n", o.script.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    ParsedScript script = ParseScript(text.str());
    if (!script.ok()) {
      std::fprintf(stderr, "whiskers: %s: %s\n", o.script.c_str(), script.error.c_str());
      return 2;
    }
    runner = std::make_unique<ScriptRunner>(std::move(script));
  }

  // Beside the executable (a bundle, the build folder), else an installed tree's data folder.
  wk::Assets::SetSearchPaths({"assets", WHISKERS_ASSETS_FROM_BIN});
  if (o.seed) wk::Random::Seed(*o.seed);
  if (!o.dataDir.empty() && !wk::KeyValueStore::Get().Open(o.dataDir)) {
    std::fprintf(stderr, "whiskers: cannot open the save folder %s\n", o.dataDir.c_str());
    return 1;
  }
  wk::Platform::SetReachable(!o.offline);

  wk::AppOptions app;
  app.headless = o.headless || (!o.window && (runner || !o.screenshot.empty()));
  app.dt = o.dt;
  app.frames = o.frames;
  if (!wk::App::Init(app)) {
    std::fprintf(stderr, "whiskers: could not start SDL\n");
    return 1;
  }
  if (!o.frameStats.empty()) {
    if (!wk::FrameStats::Open(o.frameStats)) {
      std::fprintf(stderr, "whiskers: cannot write %s\n", o.frameStats.c_str());
      return 1;
    }
    wk::FrameStats::SetLabel(TopScreenName);
  }

  // Headless runs are silent: nobody listens, and clips are then never synthesised.
  wk::Audio::Init(app.headless);
  if (!wk::Audio::silent()) SoundClips::PrepareAsync();
  // Also sets the wall clock: headless it follows the simulated time.
  // Reports of a run that crashed keep that run's recording beside them, before this run's
  // recording takes its place.
  wk::KeyValueStore::Get().HasKey("CrashReportSeen");  // opens the default folder if none was given
  const std::string saveFolder = wk::KeyValueStore::Get().folder();
  sdk::AnalyticsClient::Open(saveFolder);
  sdk::AttributionTracker::Open(saveFolder);
  for (const std::string& report : sdk::CrashReporter::TakeNewReports(saveFolder))
    KeepLastRecordingBeside(saveFolder, report);
  sdk::CrashReporter::Install(saveFolder);
  tape.Begin(o, app.headless);

  // The services exist before the first scene and for the whole run.
  if (!o.remoteConfig.empty()) sdk::RemoteConfigClient::DefaultInstance().SetAddress(o.remoteConfig);
  Bootstrap::GenerateServices();

  GameSetup setup;
  setup.levelsFile = o.levelsFile;
  setup.playLevel = o.playLevel;
  setup.debugKeys = o.debugKeys;
  RegisterGameScenes(setup);
  StartGame(setup);

  bool shotDone = o.screenshot.empty();
  const char* testCrash = std::getenv("WHISKERS_TEST_CRASH");  // "signal" or "exception" (tests)
  int contextLevel = -1;
  wk::App::Run([&] {
    const double now = wk::App::simTime();
    if (const int level = PreData::CurLevel(); level != contextLevel) {
      contextLevel = level;
      sdk::CrashReporter::SetContext("level index " + std::to_string(level));
    }
    if (testCrash && wk::App::frameIndex() == 30) {
      if (std::string(testCrash) == "signal") std::raise(SIGSEGV);
      throw std::runtime_error("a test of the crash reporter");
    }
    tape.BeforeFrame();
    if (!shotDone && now + 1e-9 >= o.screenshotAt) {
      shotDone = true;
      if (!wk::App::Screenshot(o.screenshot))
        wk::DeviceLog::Error("screenshot failed: " + o.screenshot);
      if (!runner) wk::App::RequestQuit();
    }
    if (runner && !runner->Tick(now) && shotDone) wk::App::RequestQuit();
  }, [&] {
    tape.Finish(o);
    // The scene is torn down before the last flush: what components save as they go is in it.
    wk::World::Reset();
    wk::KeyValueStore::Get().Save();
    // A normal quit loses no analytics event: the batches still in memory are written now.
    sdk::AnalyticsClient::Flush();
    sdk::AttributionTracker::Flush();
    wk::Audio::Shutdown();
    wk::App::Shutdown(/*processEnds=*/true);
    tape.Cleanup();
  });
  return 0;
}
