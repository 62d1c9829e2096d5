// The browser as a platform (the WebAssembly build): the page's animation frames drive the frame
// loop, a hidden page is an app in the background, and the save folder is copied to the
// browser's storage (IndexedDB) after every write. The page's side lives in web/ (pre.js,
// index.html). Everything here is a no-op outside a browser build. Must not depend on the game.
#pragma once
#include <functional>

namespace wk {

class Web {
 public:
  /// True in the WebAssembly build (in a page or under node).
  static constexpr bool kBuild =
#ifdef __EMSCRIPTEN__
      true;
#else
      false;
#endif
  /// True when running in a page (false under node, where the unit tests run).
  static bool InPage();

  /// Runs `frame` once per animation frame of the page until it returns false, then `end`. The
  /// browser owns the loop, so in a page this never returns: code after the call does not run,
  /// and the caller's stack stays as it is (never unwound) for `frame` and `end` to use. Under
  /// node the frames run back to back and this returns after `end`.
  static void RunFrames(std::function<bool()> frame, std::function<void()> end);

  /// After the window is up: the page's visibility becomes the app's background and foreground,
  /// and the store copies its folder to the browser's storage after every write (a refusal makes
  /// the store's writes fail, so the player is told as for a full disk).
  static void Install();

  /// The canvas' size in CSS pixels (the window the page gives the game); 0 x 0 outside a page.
  static void CanvasSize(int& w, int& h);
};

}  // namespace wk
