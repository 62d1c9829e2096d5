// Where the window opens on the displays players have: the first window fits with its title bar
// on screen, and a remembered window comes back where the player can reach it.
#include <gtest/gtest.h>

#include "engine/window_placement.h"

namespace wk {
namespace {

// Checks where a window is placed, using plain rectangles and a made-up frame, so no real display
// is needed. The rectangles describe the client area, while the limits apply to the whole window
// with its frame: 4 px on the sides and bottom, 32 on top. One table covers the first window, the
// other a saved window brought back onto the displays present now.
constexpr WindowFrame kFrame{4, 4, 32, 4};

std::string Show(const WindowRect& r) {
  return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
}

// Grows the client area by the frame and compares edges; touching the edge of the area still
// counts as inside.
bool FrameInside(const WindowRect& client, const WindowRect& area, const WindowFrame& f) {
  return client.x - f.left >= area.x && client.y - f.top >= area.y &&
         client.x + client.w + f.right <= area.x + area.w && client.y + client.h + f.bottom <= area.y + area.h;
}

TEST(WindowPlacement, FirstWindowOnEachDisplayIsPortraitWhollyOnScreenAndCentred) {
  struct Case {
    const char* display;
    WindowRect usable;
    int w, h;
  };
  const Case cases[] = {
      {"1280 x 800 laptop, 30 px task bar", {0, 0, 1280, 770}, 369, 656},
      {"1366 x 768 laptop, 40 px task bar", {0, 0, 1366, 728}, 342, 608},
      {"1920 x 1080, 40 px task bar", {0, 0, 1920, 1040}, 504, 896},
      {"2560 x 1440, dock at the top", {0, 40, 2560, 1400}, 684, 1216},
      {"3840 x 2160", {0, 0, 3840, 2120}, 1053, 1872},
      {"5120 x 2880: no bigger than the canvas", {0, 0, 5120, 2840}, 1080, 1920},
      {"1080 x 1920 portrait monitor", {0, 0, 1080, 1880}, 927, 1648},
      {"narrow strip: the width decides", {0, 0, 300, 1000}, 288, 512},
      {"640 x 480", {0, 0, 640, 480}, 216, 384},
      {"second monitor right of the first", {1920, 0, 1280, 1024}, 495, 880},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    const WindowRect r = FirstWindowRect(c.usable, kFrame);
    EXPECT_EQ(r.w, c.w) << Show(r);
    EXPECT_EQ(r.h, c.h) << Show(r);
    // Multiplied out to stay in whole numbers. The sizes are exact multiples of 9 x 16: 369 x 656
    // is 41 times that.
    EXPECT_EQ(r.w * 16, r.h * 9) << "9:16";
    EXPECT_TRUE(FrameInside(r, c.usable, kFrame)) << Show(r);
    const int left = r.x - kFrame.left - c.usable.x;
    const int right = c.usable.x + c.usable.w - (r.x + r.w + kFrame.right);
    const int top = r.y - kFrame.top - c.usable.y;
    const int bottom = c.usable.y + c.usable.h - (r.y + r.h + kFrame.bottom);
    // An odd remainder can't be halved: 1280 - 369 - 8 leaves 903, so the gaps are 451 and 452.
    EXPECT_LE(std::abs(left - right), 1) << Show(r);
    EXPECT_LE(std::abs(top - bottom), 1) << Show(r);
  }
}

TEST(WindowPlacement, RememberedWindowComesBackWhereThePlayerCanReachIt) {
  const WindowRect wide{0, 0, 1920, 1040};
  const WindowRect laptop{0, 0, 1280, 770};
  const WindowRect right{1920, 0, 1280, 1024};
  struct Case {
    const char* what;
    std::optional<WindowRect> saved;
    std::vector<WindowRect> displays;
    WindowRect expect;
  };
  // Shrinking keeps the shape: 770 - 36 leaves 734 for the height, and 540 * 734 / 960 is 412
  // after rounding down. The window across two monitors has 120 px of its width on the first and
  // 280 on the second, so it goes to the second, at 1920 + 4.
  const Case cases[] = {
      {"fits: exactly as left", WindowRect{700, 100, 500, 900}, {wide}, {700, 100, 500, 900}},
      {"on the second monitor, still there", WindowRect{2200, 50, 450, 800}, {wide, right}, {2200, 50, 450, 800}},
      {"second monitor gone: same size, onto the first", WindowRect{2200, 50, 450, 800}, {wide},
       {1920 - 4 - 450, 50, 450, 800}},
      {"title bar above the top edge: moved down", WindowRect{300, 10, 450, 800}, {wide}, {300, 32, 450, 800}},
      {"now on a smaller screen: shrunk as a whole", WindowRect{100, 100, 540, 960}, {laptop},
       {100, 32, 412, 734}},
      {"across two monitors: onto the one holding most of it", WindowRect{1800, 100, 400, 700}, {wide, right},
       {1924, 100, 400, 700}},
      {"a window shrunk to a sliver grows back to a usable size", WindowRect{100, 100, 40, 60}, {wide},
       {100, 100, kMinWindowW, kMinWindowH}},
      {"nothing saved: the first window", std::nullopt, {laptop, right}, FirstWindowRect(laptop, kFrame)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowRect r = PlaceWindow(c.saved, c.displays, kFrame);
    EXPECT_EQ(r, c.expect) << Show(r);
    // One display has to hold the whole frame; lying partly on each of two isn't enough.
    bool inside = false;
    for (const WindowRect& d : c.displays) inside = inside || FrameInside(r, d, kFrame);
    EXPECT_TRUE(inside) << Show(r);
  }
}

}  // namespace
}  // namespace wk
