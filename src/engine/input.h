// The primary pointer and the keyboard, with injection for tests and the scripted driver.
// A press goes first to the topmost UI raycast target under it (a shown popup's dim layer blocks
// the board); otherwise to the world collider under it, whose node's components get
// OnMouseDown / OnMouseUp. Positions are canvas units (origin centre, y up). Free of SDL.
#pragma once
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

union SDL_Event;

namespace wk {

class Button;
class Collider2D;

enum class Key {
  None,
  Escape,  // also Android's back key
  Return, Space, Backspace, Tab, Left, Right, Up, Down,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

class Input {
 public:
  // --- queries (valid for the current frame) ---
  /// Only button 0 (the primary pointer) exists.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  /// Pointer position in canvas units.
  static Vec2 mousePosition();
  static bool GetKeyDown(Key k);
  static bool GetKey(Key k);
  static bool GetKeyUp(Key k);
  /// True if the pointer is over a UI raycast target now.
  static bool IsPointerOverUI();

  // --- injection (applied in the next frame's event step, in call order) ---
  static void InjectPointerDown(Vec2 canvas);
  static void InjectPointerUp(Vec2 canvas);
  static void InjectPointerMove(Vec2 canvas);
  /// Down in the next frame, up in the frame after.
  static void InjectTap(Vec2 canvas);
  /// Down in the next frame, up in the frame after.
  static void InjectKey(Key k);
  static void InjectKeyDown(Key k);
  static void InjectKeyUp(Key k);
  /// A view in front of the whole game (a full-screen ad) takes key presses first: while set, a
  /// press for which `takesKey` returns true never reaches GetKeyDown. Empty to remove.
  static void SetKeyFilter(std::function<bool(Key)> takesKey);

  // --- backend ---
  /// Feeds an SDL event (pointer and keys; other events are ignored).
  static void HandleSdlEvent(const SDL_Event& e);
  /// Frame step 1: clears last frame's edges and applies the queued events (routing presses).
  static void ProcessFrame();
  /// Sets World::Get().hooks.events to ProcessFrame (tests; the App wraps it with event polling).
  static void Install();
  /// Forgets all state and queued events (tests).
  static void Reset();

  // --- hit testing, shared with tests ---
  /// Topmost UI raycast target under the canvas point (nullptr if none).
  static Node* RaycastUI(Vec2 canvas);
  /// Topmost enabled collider on an active node containing the world point (nullptr if none).
  static Collider2D* RaycastWorld(Vec2 world);
  /// Node currently holding the world press (nullptr if none).
  static Node* worldPressTarget();
};

}  // namespace wk
