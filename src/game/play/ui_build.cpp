/*
 * Builds the display's UI nodes in layers and converts points between world, canvas and node
 * space. MakeImage and MakeText each put one component on a node from MakeNode, and MakeButton
 * adds a Button to an image that takes presses. The camera helpers fall back to 100 canvas units
 * per world unit, so positions still come out without a camera. CanvasToLocal turns their canvas
 * points into positions under a given parent.
 */
#include "game/play/ui_build.h"

namespace whiskers::ui {

wk::Node* MakeNode(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size) {
  // With no parent the node is created directly in the world.
  wk::Node* n = parent ? parent->CreateChild(name) : wk::World::Get().CreateNode(name);
  n->localPosition = wk::Vec3(pos.x, pos.y, 0);
  n->AddComponent<wk::UIRect>()->size = size;
  return n;
}

wk::Image* MakeImage(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size,
                     wk::TexturePtr tex, bool raycast) {
  wk::Node* n = MakeNode(parent, name, pos, size);
  auto* img = n->AddComponent<wk::Image>();
  img->sprite = std::move(tex);
  img->raycastTarget = raycast;
  return img;
}

wk::Text* MakeText(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size,
                   const std::string& text, float fontSize, wk::Color color, bool bold) {
  wk::Node* n = MakeNode(parent, name, pos, size);
  auto* t = n->AddComponent<wk::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->bold = bold;
  t->wrap = false;
  return t;
}

wk::Button* MakeButton(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size,
                       wk::TexturePtr tex) {
  wk::Image* img = MakeImage(parent, name, pos, size, std::move(tex), true);
  return img->node()->AddComponent<wk::Button>();
}

void Outline(wk::Text* t, float width) {
  t->outlineColor = wk::Color::RGB(0x10182a);
  t->outlineWidth = width;
}

float CanvasPerWorld() {
  wk::Camera* cam = wk::Camera::main();
  return cam ? cam->CanvasUnitsPerWorldUnit() : 100.0f;
}

wk::Vec2 WorldToCanvas(wk::Vec2 world) {
  if (wk::Camera* cam = wk::Camera::main()) return cam->WorldToScreenPoint(world);
  return world * 100.0f;
}

wk::Vec2 CanvasToWorld(wk::Vec2 canvas) {
  if (wk::Camera* cam = wk::Camera::main()) return cam->ScreenToWorldPoint(canvas);
  return canvas / 100.0f;
}

wk::Vec2 CanvasPosOf(const wk::Node* n) { return n ? wk::UiTransformPoint(n, {0, 0}) : wk::Vec2{}; }

wk::Vec2 CanvasToLocal(const wk::Node* parent, wk::Vec2 canvas) {
  if (!parent) return canvas;
  // Inverse of the parent's canvas transform, sampled on two axes (no shear in the UI).
  wk::Vec2 o = wk::UiTransformPoint(parent, {0, 0});
  wk::Vec2 ex = wk::UiTransformPoint(parent, {1, 0}) - o;
  wk::Vec2 ey = wk::UiTransformPoint(parent, {0, 1}) - o;
  wk::Vec2 d = canvas - o;
  // Solves d = x * ex + y * ey by determinants. For a parent at (100, 50) with scale 2, canvas
  // point (140, 70) gives d = (40, 20) and det = 4, so the local point is (20, 10).
  float det = ex.x * ey.y - ex.y * ey.x;
  // A parent scaled to zero has no inverse; the plain offset avoids dividing by zero.
  if (std::abs(det) < 1e-12f) return d;
  return {(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
}

}  // namespace whiskers::ui
