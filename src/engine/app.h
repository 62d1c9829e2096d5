// The application shell: SDL start-up, the window or headless backend, and the frame loop that
// feeds platform events to Input and the components, runs World::Frame and draws.
#pragma once
#include <functional>
#include <string>

namespace wk {

struct AppOptions {
  /// No window at all: a software surface, fixed dt steps, never sleeps.
  bool headless = false;
  /// Seconds of real time per frame when headless (window mode measures real time).
  float dt = 1 / 60.f;
  /// Frames to run before Run returns; -1 runs until quit.
  int frames = -1;
  /// The window's client size; 0 x 0 opens the player's last window, or the first time one
  /// that fits the display (see window_placement.h).
  int windowW = 0, windowH = 0;
  /// Headless frames are not drawn unless this is set (nobody sees them; Screenshot draws on
  /// demand), which keeps long headless runs fast.
  bool drawHeadless = false;
  std::string title = "Whiskers";
};

class App {
 public:
  /// Starts SDL (video, audio, events) and the renderer. Window mode falls back to headless,
  /// with a log line, when there is no display. False only if nothing could be started.
  static bool Init(const AppOptions& opts);
  /// Runs frames until RequestQuit, SDL_QUIT or opts.frames, then `atEnd`; beforeFrame runs at
  /// the start of every frame (the scripted driver injects input there). In a browser page the
  /// page's animation frames run them and Run never returns (see Web::RunFrames): what follows
  /// the loop belongs in `atEnd`.
  static void Run(std::function<void()> beforeFrame = {}, std::function<void()> atEnd = {});
  /// Runs exactly one frame (tests).
  static void Step();
  static void RequestQuit();
  static bool quitRequested();
  /// Renders the current scene and writes it as a PNG (works headless).
  static bool Screenshot(const std::string& pngPath);
  /// Frames run so far by Run / Step.
  static long frameIndex();
  /// Seconds of real time simulated so far (sum of frame dts).
  static double simTime();
  static bool headless();
  static const AppOptions& options();
  /// Sends OnApplicationPause(paused) to every component now. The lifecycle events (background,
  /// foreground, focus) reach the components this way on the main loop, in the event stage of the
  /// frame after they arrive; the event filter that catches them only flushes the store.
  static void BroadcastPause(bool paused);
  /// The app pauses (true) or resumes as when it loses or regains focus: once per change.
  static void ApplyPause(bool paused);
  /// The app goes to the background (true) or comes back (false) as a phone announces it, through
  /// the same events and handling the system's own announcement gets (the scripted driver): the
  /// components hear it in the next frame's (or hidden step's) event stage.
  static void InjectBackground(bool background);
  /// Minimised, hidden or in the background: no frame runs and nothing is drawn until it is back;
  /// the window sleeps on the event queue meanwhile.
  static bool hidden();
  static void BroadcastQuit();
  /// Frees every object and routine of the world, then closes the renderer, fonts and SDL.
  /// processEnds: uploaded textures are dropped, not read back for a later renderer.
  static void Shutdown(bool processEnds = false);
};

}  // namespace wk
