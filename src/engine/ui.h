// The user interface on the canvas: canvases, rectangles, images, texts, canvas groups, buttons,
// and the registry of stable path names that tests and the scripted driver press by.
// Canvas units: 1080 x 1920 reference, origin at the centre, y up; a UI node's localPosition is
// in canvas units relative to its parent. Free of SDL.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics.h"
#include "engine/object.h"

namespace wk {

/// Root of a UI tree. Canvases draw after the world, by sortingOrder (then creation order); inside
/// one canvas nodes draw depth-first in sibling order, so later siblings are in front.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  /// false: the canvas node's subtree is in canvas units (screen overlay).
  /// true: the subtree lives in world units and is drawn through the main camera (scale the
  /// canvas node, e.g. 0.01, to size its children in canvas-like units).
  bool worldSpace = false;
  /// A canvas nested under another draws inline with its parent unless overrideSorting is set,
  /// in which case it draws on its own at its sortingOrder.
  bool overrideSorting = false;
  uint64_t creationIndex() const { return creationIndex_; }
  Canvas();
  ~Canvas() override;

 private:
  uint64_t creationIndex_;
};

/// The rectangle of a UI node: `size` in its own (unscaled) units around `pivot` (0..1 of the
/// size; {0.5, 0.5} = the node's position is the centre).
class UIRect : public Component {
 public:
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  /// Local-space rectangle (centre and size) relative to the node's origin.
  Rect LocalRect() const;
  /// True if the canvas-space point (or world point, on a world-space canvas) is inside.
  bool Contains(Vec2 canvasPoint) const;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

/// A textured or solid rectangle filling the node's UIRect (100 x 100 without one).
class Image : public Component {
 public:
  /// Null: a solid rectangle of `color`.
  TexturePtr sprite;
  Color color = Color::White();
  /// Part shown, 0..1, along fillMethod from fillOrigin.
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
  /// 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Takes pointer presses (and so blocks what is behind it).
  bool raycastTarget = true;
  /// Keeps the texture's aspect ratio inside the rectangle.
  bool preserveAspect = false;
  /// Texture offset and repeat (scrolling backgrounds): the texture is sampled at
  /// uvOffset + uv * uvScale and wraps.
  Vec2 uvOffset{0, 0};
  Vec2 uvScale{1, 1};

  /// Sets the UIRect's size to the texture's pixel size.
  void SetNativeSize();
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

/// A line or block of text laid out inside the node's UIRect (wrapped at its width).
class Text : public Component {
 public:
  std::string text;
  /// Glyph height in canvas units.
  float fontSize = 48;
  Color color = Color::White();
  TextAlignH alignH = TextAlignH::Center;
  TextAlignV alignV = TextAlignV::Middle;
  bool bold = false;
  /// Wraps at the UIRect's width (no UIRect: never wraps).
  bool wrap = true;
  /// Outline drawn around the glyphs when outlineWidth > 0 (canvas units).
  Color outlineColor = Color::Black();
  float outlineWidth = 0;
  bool raycastTarget = false;

  /// Size of the laid-out text in canvas units ({0, 0} if no font).
  Vec2 PreferredSize();

  // Render cache, owned by the text (rebuilt when the text or its style changes).
  struct Cache;
  std::shared_ptr<Cache> cache;
};

/// Multiplies the alpha of its subtree; a non-interactable group disables its buttons; a group
/// that does not block raycasts lets presses through its subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

/// A list of callbacks with ids, so a listener can be removed again.
class UIEvent {
 public:
  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);
  void RemoveAllListeners();
  /// Calls the listeners in the order added; a listener removed during the call is skipped.
  void Invoke();
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int next_ = 1;
};

/// Clicks when a press that began on it ends on it. Needs a UIRect (or an Image) on its node to
/// be hit; while held, its subtree is drawn scaled by pressedScale.
class Button : public Component {
 public:
  UIEvent onClick;
  bool interactable = true;
  float pressedScale = 0.93f;

  /// Enabled, active, interactable, and no enclosing CanvasGroup is non-interactable.
  bool IsInteractable() const;
  /// Set by the input while a press that began on it is held.
  bool pressed() const { return pressed_; }
  void SetPressed(bool p) { pressed_ = p; }

 private:
  bool pressed_ = false;
};

/// Click listeners added to several buttons and removed together: a popup listens to its buttons
/// only while it is shown.
class ButtonListeners {
 public:
  /// Adds `fn` to `button`'s clicks (nothing when the button is null).
  void Add(Button* button, std::function<void()> fn);
  /// Removes every listener added since the last Clear, from the buttons still alive.
  void Clear();
  bool empty() const { return added_.empty(); }

 private:
  std::vector<std::pair<Ref<Button>, int>> added_;
};

/// Stable names of UI elements ("PopupWin/_btnNext", "PopupDaily/dates/2").
class UiPaths {
 public:
  /// Registers (or re-registers) a node under a path; a destroyed node drops out by itself.
  static void Register(const std::string& path, Node* node);
  static void Unregister(const std::string& path);
  /// The live node registered at path, or nullptr.
  static Node* Find(const std::string& path);
  /// Clicks the Button at path if its node is active in the hierarchy and the button is
  /// interactable (not under a non-interactable CanvasGroup). On failure returns false and
  /// writes the reason to *why.
  static bool Press(const std::string& path, std::string* why = nullptr);
  /// The canvas-space centre of the element at path (for taps that go through real routing).
  static bool CanvasPosition(const std::string& path, Vec2* out);
  /// Registered paths whose node is alive, sorted.
  static std::vector<std::string> Paths();
  static void Clear();
};

/// Canvas-space (or world-space, for world canvases) transform of a UI node including the
/// press feedback of held buttons: maps a local point of `node` to its canvas's space.
Affine2D UiAffine(const Node* node);
Vec2 UiTransformPoint(const Node* node, Vec2 local);
/// The node's rectangle in its local units: its UIRect's, or 100 x 100 around the origin.
Rect UiLocalRect(const Node* node);
/// Canvases that draw on their own (root canvases and nested ones with overrideSorting), active
/// and enabled, in draw order: sortingOrder, then creation order.
std::vector<Canvas*> CanvasesInDrawOrder();
/// The canvas a node belongs to (nearest ancestor with a Canvas), or nullptr.
Canvas* CanvasOf(const Node* node);
/// Product of the CanvasGroup alphas from node up to its canvas.
float GroupAlpha(const Node* node);
/// False if the node or any ancestor is a CanvasGroup with interactable false.
bool GroupsInteractable(const Node* node);

}  // namespace wk
