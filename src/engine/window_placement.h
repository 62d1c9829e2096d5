// Where the game's window opens: a portrait 9:16 window whose frame (title bar and borders) lies
// wholly inside the display's usable area (without task bars and docks), centred; or the
// player's last window, brought back on screen when the displays have changed. Pure functions
// of the display geometry, free of SDL.
#pragma once
#include <optional>
#include <vector>

namespace wk {

/// A rectangle in desktop pixels; for a window, its client area (what the game draws on).
struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowRect&) const = default;
};

/// What the window manager adds around the client area.
struct WindowFrame {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const WindowFrame&) const = default;
};

/// Share of the height the frame leaves in the usable area that the first window's client takes.
inline constexpr float kFirstWindowShare = 0.9f;
/// The smallest client area a window is given back (smaller displays get what fits).
inline constexpr int kMinWindowW = 180, kMinWindowH = 320;

/// The first window on a display with this usable area: 9:16, its height 90% of what the usable
/// height leaves after the frame (at most the 1080 x 1920 canvas, and never wider than the usable
/// width allows), in steps of 9 x 16 pixels, centred with its frame.
WindowRect FirstWindowRect(const WindowRect& usable, const WindowFrame& frame);

/// The window to open: `saved` (the player's last one, grown to at least the smallest size) when
/// it and its frame lie wholly inside one usable area; else its size, shrunk to fit if need be, moved inside the usable area it overlaps
/// most (the first one when it overlaps none); with nothing saved, FirstWindowRect of the first
/// usable area. `usable` lists the displays' usable areas, the primary first; it is never empty.
WindowRect PlaceWindow(const std::optional<WindowRect>& saved, const std::vector<WindowRect>& usable,
                       const WindowFrame& frame);

}  // namespace wk
