/*
 * Carries the window's rectangle from one run to the next and corrects it once after opening.
 * StartRect places the stored rectangle using a guessed frame; Settle then arms a single
 * correction, which Tick carries out when SDL can report real borders. OnEvent marks moves and
 * resizes, and Remember writes the rectangle to the key-value store, where Saved reads it at the
 * next start. The pending correction and the changed mark are shared by the whole process, so the
 * code tracks one window at a time.
 */
#include "engine/window_memory.h"

#include <SDL.h>

#include "engine/log.h"
#include "engine/store.h"

namespace wk {
namespace {

// Unknown until the window manager has framed the window (and for ever without one).
std::optional<WindowFrame> FrameOf(SDL_Window* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return std::nullopt;
  // Four zeros count as no answer yet, although the call succeeded; a window without borders
  // therefore runs into Tick's poll limit.
  if (top == 0 && left == 0 && bottom == 0 && right == 0) return std::nullopt;
  // SDL reports top, left, bottom, right, while WindowFrame is filled left, right, top, bottom.
  return WindowFrame{left, right, top, bottom};
}

WindowRect RectOf(SDL_Window* window) {
  WindowRect r;
  SDL_GetWindowPosition(window, &r.x, &r.y);
  SDL_GetWindowSize(window, &r.w, &r.h);
  return r;
}

bool Ordinary(SDL_Window* window) {
  const Uint32 flags = SDL_GetWindowFlags(window);
  return !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN));
}

// Set by OnEvent and cleared only once Remember has written, so a change survives a focus loss
// while the window is maximised.
bool dirty = false;
struct Settling {
  bool pending = false;
  bool first = false;
  int polls = 0;
  WindowRect asked;
} settling;
constexpr int kSettlePolls = 120;

}  // namespace

std::vector<WindowRect> WindowMemory::UsableAreas() {
  std::vector<WindowRect> areas;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
  }
  // No display worth the name: a small laptop's screen, so the window still opens somewhere sane.
  if (areas.empty()) areas.push_back({0, 0, 1280, 770});
  return areas;
}

std::optional<WindowRect> WindowMemory::Saved() {
  KeyValueStore& store = KeyValueStore::Get();
  if (!store.HasKey(kKeyW) || !store.HasKey(kKeyH)) return std::nullopt;
  return WindowRect{store.GetInt(kKeyX), store.GetInt(kKeyY), store.GetInt(kKeyW), store.GetInt(kKeyH)};
}

WindowRect WindowMemory::StartRect() { return PlaceWindow(Saved(), UsableAreas(), kFrameGuess); }

void WindowMemory::Settle(const WindowRect& asked, bool first) { settling = {true, first, 0, asked}; }

void WindowMemory::Tick(SDL_Window* window) {
  if (!settling.pending || !window) return;
  const std::optional<WindowFrame> known = FrameOf(window);
  if (!known) {
    // The 120th Tick without a frame gives up: the window stays where it is and only the log line
    // is written.
    if (++settling.polls < kSettlePolls) return;
    settling.pending = false;
    DeviceLog::Info(Describe(window));
    return;
  }
  settling.pending = false;
  const WindowFrame frame = *known;
  const bool first = settling.first;
  const WindowRect now = RectOf(window);
  // A remembered window is placed from `asked`, not from `now`, so a shift made by the window
  // manager is not taken for the player's choice.
  const WindowRect want =
      first ? FirstWindowRect(UsableAreas().front(), frame) : PlaceWindow(settling.asked, UsableAreas(), frame);
  if (want != now) {
    SDL_SetWindowSize(window, want.w, want.h);
    SDL_SetWindowPosition(window, want.x, want.y);
  }
  DeviceLog::Info(Describe(window));
}

void WindowMemory::OnEvent(const SDL_Event& e, SDL_Window* window) {
  if (e.type != SDL_WINDOWEVENT || !window || e.window.windowID != SDL_GetWindowID(window)) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: dirty = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (dirty) Remember(window);
      break;
    default: break;
  }
}

void WindowMemory::Remember(SDL_Window* window) {
  // An early return leaves the stored rectangle and `dirty` untouched, so the last ordinary
  // placement stays on record.
  if (!window || !Ordinary(window)) return;
  const WindowRect r = RectOf(window);
  if (r.w <= 0 || r.h <= 0) return;
  KeyValueStore& store = KeyValueStore::Get();
  store.SetInt(kKeyX, r.x);
  store.SetInt(kKeyY, r.y);
  store.SetInt(kKeyW, r.w);
  store.SetInt(kKeyH, r.h);
  dirty = false;
}

std::string WindowMemory::Describe(SDL_Window* window) {
  SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
  SDL_RendererInfo info{};
  const char* rendererName = renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "none";
  const char* driver = SDL_GetCurrentVideoDriver();
  const WindowRect r = window ? RectOf(window) : WindowRect{};
  int dw = 0, dh = 0;
  if (renderer) SDL_GetRendererOutputSize(renderer, &dw, &dh);
  // SDL gives a negative index on failure; the first display is described then.
  const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  SDL_Rect usable{};
  SDL_GetDisplayUsableBounds(display, &usable);
  auto n = [](int v) { return std::to_string(v); };
  return std::string("App: video driver ") + (driver ? driver : "none") + ", renderer " + rendererName +
         ", window " + n(r.w) + " x " + n(r.h) + " at " + n(r.x) + ", " + n(r.y) + ", drawable " + n(dw) + " x " +
         n(dh) + ", display " + n(display) + " usable " + n(usable.w) + " x " + n(usable.h) + " at " + n(usable.x) +
         ", " + n(usable.y);
}

}  // namespace wk
