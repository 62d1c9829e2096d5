// Building blocks of the game's screens: panels, buttons, labels and their procedural art, so every
// screen and popup shares one look (soft rounded panels, chunky candy buttons, white bold type).
#pragma once
#include <string>

#include "engine/graphics.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace whiskers::ui {

/// The game's palette.
namespace colors {
inline const wk::Color kPanel = wk::Color::RGB(0xFFF6E8);
inline const wk::Color kPanelEdge = wk::Color::RGB(0xE9C9A0);
inline const wk::Color kTitle = wk::Color::RGB(0xFF8A5B);
inline const wk::Color kGreen = wk::Color::RGB(0x5CC96B);
inline const wk::Color kBlue = wk::Color::RGB(0x4DA3FF);
inline const wk::Color kOrange = wk::Color::RGB(0xFFA935);
inline const wk::Color kRed = wk::Color::RGB(0xF0605D);
inline const wk::Color kPurple = wk::Color::RGB(0xA77BF3);
inline const wk::Color kGrey = wk::Color::RGB(0xA7A9B4);
inline const wk::Color kInk = wk::Color::RGB(0x6B4A3A);
}  // namespace colors

/// A node with a UIRect under `parent`.
wk::Node* MakeRect(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size);
/// An image (solid when `sprite` is null).
wk::Image* MakeImage(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size,
                     wk::TexturePtr sprite, wk::Color color = wk::Color::White());
/// A label; does not take presses.
wk::Text* MakeText(wk::Node* parent, const std::string& name, const std::string& text, wk::Vec2 pos,
                   wk::Vec2 size, float fontSize, wk::Color color = wk::Color::White(),
                   bool bold = true);
/// A candy button with a label, registered under `path` ("PopupWin/_btnNext") when not empty.
wk::Button* MakeButton(wk::Node* parent, const std::string& name, const std::string& label,
                       wk::Vec2 pos, wk::Vec2 size, wk::Color color, const std::string& path,
                       float fontSize = 56);
/// A round icon button (close, pause, settings): `icon` drawn on a coloured disc.
wk::Button* MakeIconButton(wk::Node* parent, const std::string& name, wk::TexturePtr icon,
                           wk::Vec2 pos, float diameter, wk::Color color, const std::string& path);
/// A button that is just a picture.
wk::Button* MakeSpriteButton(wk::Node* parent, const std::string& name, wk::TexturePtr sprite,
                             wk::Vec2 pos, wk::Vec2 size, const std::string& path);
/// Gives a text the game's outline.
void Outline(wk::Text* t, wk::Color color, float width = 4);

// Every button made here is a JellyButton: it squashes while pressed and clicks.

// --- shared art (made once, cached) ---
wk::TexturePtr PanelTexture();             ///< cream rounded panel with a soft edge and shadow
void QueuePanelTexture();                  ///< its painting in steps (wk::Warmup)
wk::TexturePtr ButtonTexture(wk::Color c);  ///< glossy rounded button in colour c
wk::TexturePtr DiscTexture(wk::Color c);    ///< glossy disc
wk::TexturePtr RibbonTexture(wk::Color c);  ///< title ribbon
wk::TexturePtr CoinTexture();
wk::TexturePtr HeartTexture();
wk::TexturePtr CloseIcon();
wk::TexturePtr StarTexture(bool lit);

}  // namespace whiskers::ui
