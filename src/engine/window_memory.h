// The game's window on the desktop: where it opens (the player's last window, or one that fits
// the display), remembering where the player leaves it, and the start-up log line that says
// what ran. The geometry rules themselves are window_placement's.
#pragma once
#include <string>

#include "engine/window_placement.h"

struct SDL_Window;
union SDL_Event;

namespace wk {

class WindowMemory {
 public:
  /// Store keys of the remembered client rectangle, in desktop pixels.
  static constexpr const char* kKeyX = "WindowX";
  static constexpr const char* kKeyY = "WindowY";
  static constexpr const char* kKeyW = "WindowW";
  static constexpr const char* kKeyH = "WindowH";
  /// What a window manager is assumed to add before the window exists to ask it.
  static constexpr WindowFrame kFrameGuess{4, 4, 36, 4};

  /// The displays' usable areas (primary first) as SDL reports them.
  static std::vector<WindowRect> UsableAreas();
  /// The remembered window, if the store holds one.
  static std::optional<WindowRect> Saved();
  /// Where the window opens, the frame guessed.
  static WindowRect StartRect();
  /// Asks for the window to be placed again once the window manager has told its real frame (a
  /// few frames after it opens): a first window is centred again for that frame; a remembered
  /// one is moved back on screen if its frame sticks out.
  /// `asked` is where the window was asked to open: before the frame is known a window manager
  /// may take that as the frame's place, not the client's.
  static void Settle(const WindowRect& asked, bool first);
  /// Called after every event poll: does the settling once the frame is known (or gives up after
  /// about two seconds: no window manager, no frame), then logs Describe once.
  static void Tick(SDL_Window* window);
  /// Window moves and resizes are noted; focus loss writes them down (a player who moved the
  /// window and went elsewhere).
  static void OnEvent(const SDL_Event& e, SDL_Window* window);
  /// Writes the window's rectangle to the store unless minimised, maximised or full screen.
  static void Remember(SDL_Window* window);
  /// "App: video driver x11, renderer opengl, window 369 x 656 at 455, 57, drawable 369 x 656,
  /// display 0 usable 1280 x 770 at 0, 0".
  static std::string Describe(SDL_Window* window);
};

}  // namespace wk
