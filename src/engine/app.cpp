#include "engine/app.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <optional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/font.h"
#include "engine/frame_stats.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/renderer.h"
#include "engine/store.h"
#include "engine/tape.h"
#include "engine/time.h"
#include "engine/web.h"
#include "engine/window_memory.h"

namespace wk {

namespace {
// The longest step a frame may take: a stall (minimised, debugger, window drag) must not turn
// into a burst of game time the player never saw.
constexpr float kMaxFrameStep = 0.1f;

struct AppState {
  AppOptions opts;
  bool initialised = false;
  bool headless = true;
  bool quit = false;
  bool paused = false;
  bool hidden = false;
  /// Headless seconds that passed while hidden, owed to the first frame back (then clamped).
  double stall = 0;
  long frames = 0;
  double simTime = 0;
  /// The time after the last frame: the next frame's time unless the app was hidden meanwhile.
  double lastAfter = 0;
  Uint64 lastCounter = 0;
};

// What the lifecycle filter tells the main loop. The filter may run on another thread (Android
// sends focus changes and termination from its UI thread), so it touches nothing but these.
struct LifecycleNews {
  /// Pauses and resumes heard so far, counted together: odd while in the background (or without
  /// focus). A count rather than a flag, so the main loop also hears a round trip it slept through.
  std::atomic<unsigned> changes{0};
  std::atomic<bool> terminating{false};
};
LifecycleNews& News() {
  static auto* n = new LifecycleNews();
  return *n;
}
/// LifecycleNews::changes the main loop has passed on.
unsigned g_changesSeen = 0;
AppState& A() {
  static auto* s = new AppState();
  return *s;
}

void BroadcastPauseOnce(bool paused) {
  if (A().paused == paused) return;
  A().paused = paused;
  TapeEvent e;
  e.kind = TapeEvent::Kind::Pause;
  e.on = paused;
  Tape::Note(e);
  App::BroadcastPause(paused);
}

void FlushStore() {
  KeyValueStore& store = KeyValueStore::Get();
  if (store.IsOpen()) store.Save();
}

void HearPause(bool paused) {
  unsigned c = News().changes.load();
  while (((c & 1) != 0) != paused && !News().changes.compare_exchange_weak(c, c + 1)) {
  }
  if (paused) FlushStore();
}

// The lifecycle events are caught here, before the queue: a phone may give the app no more time
// after announcing the background, so the store is made durable right now. SDL may call this on
// another thread, so it only flushes the (locked) store and leaves news for the main loop, which
// tells the components (DeliverLifecycleNews).
int SDLCALL LifecycleFilter(void*, SDL_Event* e) {
  // A replay plays the recorded pauses; the real ones would change what happens.
  if (Tape::replaying() && e->type != SDL_APP_TERMINATING) return e->type == SDL_WINDOWEVENT ? 1 : 0;
  switch (e->type) {
    case SDL_APP_WILLENTERBACKGROUND:
      HearPause(true);
      return 0;
    case SDL_APP_DIDENTERFOREGROUND:
      HearPause(false);
      return 0;
    case SDL_APP_TERMINATING:  // the system ends the app: no SDL_QUIT may follow
      FlushStore();
      News().terminating = true;
      return 0;
    case SDL_WINDOWEVENT:
      if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) HearPause(true);
      else if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) HearPause(false);
      return 1;
    default: return 1;
  }
}

// On the main loop: the pause or resume the filter heard since the last look, then a termination.
void DeliverLifecycleNews() {
  const unsigned changes = News().changes.load();
  if (changes != g_changesSeen) {
    g_changesSeen = changes;
    const bool paused = (changes & 1) != 0;
    // Away and back (or back and away) before the loop looked: both halves still happened.
    if (paused == A().paused) BroadcastPauseOnce(!paused);
    BroadcastPauseOnce(paused);
  }
  if (News().terminating.exchange(false)) {
    if (!A().quit) App::BroadcastQuit();
    A().quit = true;
  }
}

void TrackVisibility(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_DIDENTERBACKGROUND: A().hidden = true; break;
    case SDL_APP_WILLENTERFOREGROUND: A().hidden = false; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: A().hidden = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED: A().hidden = false; break;
        default: break;
      }
      break;
    default: break;
  }
}

void PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    TrackVisibility(e);
    if (e.type == SDL_QUIT) {
      if (!A().quit) App::BroadcastQuit();
      A().quit = true;
      continue;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F8 && !Tape::replaying())
      Platform::ToggleReachable();
    if (Renderer* r = Renderer::Get(); r && r->window() && !Web::InPage()) WindowMemory::OnEvent(e, r->window());
    Input::HandleSdlEvent(e);
  }
  DeliverLifecycleNews();
  // A page's canvas has no place or size of its own to remember.
  if (Renderer* r = Renderer::Get(); r && r->window() && !Web::InPage()) WindowMemory::Tick(r->window());
}

template <class Fn>
void ForEachComponent(Fn fn) {
  // Handlers may create or destroy objects: walk a snapshot of live references.
  std::vector<Ref<Component>> all;
  for (Component* c : World::Get().allComponents())
    if (c) all.emplace_back(c);
  for (auto& r : all)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(c);
}
}  // namespace

bool App::Init(const AppOptions& opts) {
  AppState& s = A();
#if defined(__GLIBC__)
  // Big buffers (pictures being painted, level files) go straight to the system and back when
  // freed; glibc would otherwise raise this threshold after the first free and keep them.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  s.opts = opts;
  s.quit = false;
  s.paused = false;
  s.hidden = false;
  s.stall = 0;
  s.frames = 0;
  s.simTime = 0;
  // Start in the foreground (an even count), with nothing left to tell.
  unsigned c = News().changes.load();
  if (c & 1) News().changes = ++c;
  g_changesSeen = c;
  News().terminating = false;
  s.lastAfter = 0;
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  bool headless = opts.headless;
  if (!headless) {
    bool up = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (up && Web::InPage()) {
      // The page sizes the canvas (the whole browser window); the renderer letterboxes into it.
      int w = 0, h = 0;
      Web::CanvasSize(w, h);
      up = Renderer::InitWindow(0, 0, std::max(w, 1), std::max(h, 1), opts.title);
      if (up) DeviceLog::Info(WindowMemory::Describe(Renderer::Get()->window()));
    } else if (up) {
      const bool sized = opts.windowW > 0 && opts.windowH > 0;
      const WindowRect at = sized ? WindowRect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts.windowW, opts.windowH}
                                  : WindowMemory::StartRect();
      up = Renderer::InitWindow(at.x, at.y, at.w, at.h, opts.title);
      if (up && !sized) WindowMemory::Settle(at, !WindowMemory::Saved());
    }
    if (!up) {
      DeviceLog::Info(std::string("App: no display (") + SDL_GetError() + "), running headless");
      if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
      headless = true;
    } else if (opts.windowW > 0 && opts.windowH > 0) {
      DeviceLog::Info(WindowMemory::Describe(Renderer::Get()->window()));
    }
  }
  if (headless) {
    // No window, no sound device: the same frames come out of the same inputs.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
      DeviceLog::Error(std::string("App: SDL could not start: ") + SDL_GetError());
      return false;
    }
    if (!Renderer::InitHeadless()) {
      DeviceLog::Error(std::string("App: no renderer: ") + SDL_GetError());
      return false;
    }
    DeviceLog::Info("App: headless, renderer software, canvas 1080 x 1920");
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    DeviceLog::Info(std::string("App: no audio device (") + SDL_GetError() + ")");
  if (!TTF_WasInit()) TTF_Init();
  SDL_SetEventFilter(LifecycleFilter, nullptr);
  Web::Install();
  s.headless = headless;
  s.initialised = true;
  s.lastCounter = SDL_GetPerformanceCounter();
  return true;
}

void App::Step() {
  AppState& s = A();
  if (s.hidden) {
    // Nobody sees the game: sleep on the queue until something happens, draw nothing. (A page is
    // never put to sleep: the browser stops calling it while hidden.)
    if (!s.headless && !Web::kBuild) SDL_WaitEventTimeout(nullptr, 500);
    PollEvents();
    if (s.hidden) {
      if (s.headless) {
        s.simTime += s.opts.dt;
        s.stall += s.opts.dt;
      }
      return;
    }
  }
  World& w = World::Get();
  // Set every frame: a world reset between frames clears the hooks.
  w.hooks.events = [] {
    PollEvents();
    Tape::ApplyDue(A().frames, false);
    Input::ProcessFrame();
  };
  if (!s.headless || s.opts.drawHeadless)
    w.hooks.draw = [] {
      FrameStats::BeginDraw();
      if (Renderer* r = Renderer::Get()) r->RenderFrame();
      FrameStats::EndDraw();
    };
  else
    w.hooks.draw = nullptr;
  float dt = s.opts.dt;
  if (!s.headless) {
    Uint64 now = SDL_GetPerformanceCounter();
    dt = static_cast<float>(static_cast<double>(now - s.lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency()));
    dt = std::clamp(dt, 0.f, kMaxFrameStep);
    s.lastCounter = now;
  } else if (s.stall > 0) {
    // The same first step back as the window takes after sleeping.
    dt = std::max(dt, std::min(static_cast<float>(s.stall) + dt, kMaxFrameStep));
    s.stall = 0;
  }
  FrameStats::BeginFrame();
  const double before = s.simTime;
  std::optional<TapeStep> recorded = Tape::StepOf(s.frames);
  if (recorded) {
    dt = recorded->dt;
    s.simTime = recorded->before;
  }
  w.Frame(dt);
  Texture::PackResting();
  s.simTime = recorded ? recorded->after : s.simTime + (s.headless ? s.opts.dt : dt);
  Tape::NoteStep(s.frames, {dt, before, s.simTime}, s.opts.dt, s.lastAfter, s.lastAfter + s.opts.dt);
  s.lastAfter = s.simTime;
  ++s.frames;
  FrameStats::EndFrame(s.frames, Time::time);
}

namespace {
bool MoreFrames() {
  const AppState& s = A();
  return !s.quit && (s.opts.frames < 0 || s.frames < s.opts.frames);
}

void RunFrame(const std::function<void()>& beforeFrame) {
  AppState& s = A();
  // The recorded time of the frame about to run, so the code before it sees what it saw then.
  if (auto st = Tape::StepOf(s.frames)) s.simTime = st->before;
  Tape::SetBefore(true);
  if (beforeFrame) beforeFrame();
  Tape::ApplyDue(s.frames, true);
  Tape::SetBefore(false);
  App::Step();
}

double Seconds(Uint64 from) {
  return static_cast<double>(SDL_GetPerformanceCounter() - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Headless frames are not paced: in a page as many run per animation frame as fit in this.
constexpr double kHeadlessSliceSeconds = 0.012;
}  // namespace

void App::Run(std::function<void()> beforeFrame, std::function<void()> atEnd) {
  AppState& s = A();
  if (!s.initialised) {
    if (atEnd) atEnd();
    return;
  }
  s.lastCounter = SDL_GetPerformanceCounter();
  if (Web::kBuild) {
    // The browser owns the loop: a frame per animation frame (the page paces it).
    Web::RunFrames(
        [beforeFrame] {
          const Uint64 start = SDL_GetPerformanceCounter();
          while (MoreFrames()) {
            RunFrame(beforeFrame);
            if (!A().headless || Seconds(start) >= kHeadlessSliceSeconds) break;
          }
          return MoreFrames();
        },
        std::move(atEnd));
    return;
  }
  while (MoreFrames()) {
    const Uint64 start = SDL_GetPerformanceCounter();
    RunFrame(beforeFrame);
    if (!s.headless) {
      int fps = Platform::TargetFrameRate();
      if (fps > 0) {
        double wait = 1.0 / fps - Seconds(start);
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
      }
    }
  }
  if (atEnd) atEnd();
}

void App::RequestQuit() { A().quit = true; }
bool App::quitRequested() { return A().quit; }

bool App::Screenshot(const std::string& pngPath) {
  Renderer* r = Renderer::Get();
  if (!r) return false;
  r->DrawScene();
  return r->Screenshot(pngPath);
}

long App::frameIndex() { return A().frames; }
double App::simTime() { return A().simTime; }
bool App::headless() { return A().headless; }
const AppOptions& App::options() { return A().opts; }

void App::ApplyPause(bool paused) { BroadcastPauseOnce(paused); }

void App::BroadcastPause(bool paused) {
  ForEachComponent([&](Component* c) { c->OnApplicationPause(paused); });
}

void App::InjectBackground(bool background) {
  const Uint32 order[2][2] = {{SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND},
                              {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND}};
  for (Uint32 type : order[background ? 1 : 0]) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
}

bool App::hidden() { return A().hidden; }

void App::BroadcastQuit() {
  ForEachComponent([](Component* c) { c->OnApplicationQuit(); });
}

void App::Shutdown(bool processEnds) {
  AppState& s = A();
  SDL_SetEventFilter(nullptr, nullptr);
  FrameStats::Close();
  if (Renderer* r = Renderer::Get(); r && r->window() && !Web::InPage()) WindowMemory::Remember(r->window());
  // The world goes first, while what its teardown may touch is still up: this also frees the
  // frames of routines still waiting (a cat in mid-step when the player quits).
  World::Reset();
  Renderer::Shutdown(!processEnds);
  Font::Shutdown();
  if (TTF_WasInit()) TTF_Quit();
  SDL_Quit();
  s.initialised = false;
}

}  // namespace wk
