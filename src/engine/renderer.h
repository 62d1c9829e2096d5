// The SDL_Renderer backend: a window, or no window at all (a 1080 x 1920 software surface) when
// headless. The world camera and the canvas share one 9:16 area letterboxed into the window.
// Draws the world (sorting order, then creation order), then the canvases.
#pragma once
#include <functional>
#include <string>

#include "engine/graphics.h"

struct SDL_Window;

namespace wk {

class Renderer {
 public:
  /// The renderer in use, or nullptr before Init / after Shutdown.
  static Renderer* Get();

  /// Opens a resizable window with its client area at `x`, `y` (SDL_WINDOWPOS_CENTERED allowed)
  /// of `windowW` x `windowH` pixels; false if there is no display.
  static bool InitWindow(int x, int y, int windowW, int windowH, const std::string& title);
  /// A software renderer on an off-screen 1080 x 1920 surface.
  /// The surface and its renderer are made on the first draw, read or screenshot: a headless run
  /// that never draws never holds the 8 MB canvas.
  static bool InitHeadless();
  /// keepTextures: textures uploaded to this renderer read their pixels back first, so a later
  /// renderer can show them (false when the process ends).
  static void Shutdown(bool keepTextures = true);

  /// Clears to the camera's background, draws the world and the canvases, presents.
  void RenderFrame();
  /// Writes what was last drawn as a PNG; false (with a log line) on failure.
  bool Screenshot(const std::string& pngPath);
  /// Colour of the last drawn frame at a canvas point (tests).
  Color ReadPixel(Vec2 canvas);

  bool headless() const { return headless_; }
  SDL_Renderer* sdl() const;
  SDL_Window* window() const { return window_; }
  /// Output pixels per canvas unit (1 headless; window height / 1920 when letterboxed).
  float outputScale() const;

  // --- custom world drawables (skeleton stand-in, cat art) ---
  /// Draws `draw` in the world pass at sortingOrder, in the owner's creation order among equals,
  /// while the owner is active and enabled. Registering again replaces the earlier entry.
  static void RegisterWorldDrawable(Component* owner, int sortingOrder,
                                    std::function<void(DrawContext&)> draw);
  static void UnregisterWorldDrawable(Component* owner);
  /// Changes the order of a registered drawable.
  static void SetWorldDrawableOrder(Component* owner, int sortingOrder);
  /// Number of live registered drawables (tests).
  static int worldDrawableCount();

  /// Draws the scene into the current target without presenting (tests and screenshots).
  void DrawScene();
  /// Window frames whose drawing differed from the frame before (the others only present).
  long redrawCount() const { return redraws_; }

  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();

 private:
  Renderer() = default;
  bool EnsureTarget() const;
  SDL_Window* window_ = nullptr;
  mutable SDL_Renderer* renderer_ = nullptr;
  mutable SDL_Surface* surface_ = nullptr;
  bool headless_ = false;
  bool keepTextures_ = true;
  // The last two window frames' draw calls and the picture the last one drew.
  std::unique_ptr<DrawRecord> frame_, lastFrame_;
  SDL_Texture* canvas_ = nullptr;
  int canvasW_ = 0, canvasH_ = 0;
  bool canvasValid_ = false;
  long redraws_ = 0;
};

}  // namespace wk
