// Small builders for the in-game display's UI nodes, and the mapping between world points and
// canvas points through the main camera. Shared by the play files and the warning banner.
#pragma once
#include <string>

#include "engine/graphics.h"
#include "engine/ui.h"

namespace whiskers::ui {

/// A child node with a UIRect of `size` at canvas-unit position `pos` (relative to parent).
wk::Node* MakeNode(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size);
/// An image (null texture: solid colour). raycast: whether it takes presses.
wk::Image* MakeImage(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size,
                     wk::TexturePtr tex, bool raycast = false);
wk::Text* MakeText(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size,
                   const std::string& text, float fontSize, wk::Color color, bool bold = true);
/// An image that takes presses, with a Button.
wk::Button* MakeButton(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size,
                       wk::TexturePtr tex);
/// Gives a text the dark outline the display uses so it reads over any board.
void Outline(wk::Text* t, float width = 5);

/// Canvas units per world unit of the main camera (100 when there is no camera).
float CanvasPerWorld();
/// World point -> canvas point (main camera; scale 100 around the centre without one).
wk::Vec2 WorldToCanvas(wk::Vec2 world);
wk::Vec2 CanvasToWorld(wk::Vec2 canvas);
/// Canvas point of a UI node's origin (press feedback included).
wk::Vec2 CanvasPosOf(const wk::Node* n);

/// Turns `local` canvas point into the local space of `parent` (a UI node).
wk::Vec2 CanvasToLocal(const wk::Node* parent, wk::Vec2 canvas);

}  // namespace whiskers::ui
