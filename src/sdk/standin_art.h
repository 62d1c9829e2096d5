// Small drawing helpers of the stand-ins' own screens (the test-ad card, banners, the consent
// form): they look like a third party's views, not like the game. Must not depend on the game.
#pragma once
#include <functional>
#include <string>

#include "engine/graphics.h"
#include "engine/math.h"
#include "engine/paint.h"
#include "engine/paint.h"

namespace wk {
class Image;
class Node;
class Text;
}  // namespace wk

namespace whiskers::sdk::art {

wk::Node* Rect(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size);
wk::Image* Picture(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size, wk::TexturePtr tex,
                   wk::Color color = wk::Color::White(), bool takesPresses = false);
wk::Text* Label(wk::Node* parent, const std::string& name, const std::string& text, wk::Vec2 pos, wk::Vec2 size,
                float fontSize, wk::Color color, bool bold = true);
/// A rounded rectangle (optionally with a soft shadow around it).
wk::TexturePtr RoundRect(int w, int h, float radius, const wk::Fill& fill, bool shadow = false);
/// The same picture, not yet a texture.
wk::Image32 RoundRectImage(int w, int h, float radius, const wk::Fill& fill, bool shadow = false);
/// The shadow a card gets (RoundRect's with shadow), under what `im` holds.
void AddCardShadow(wk::Image32& im);
/// Made once per key.
wk::TexturePtr Cached(const std::string& key, const std::function<wk::TexturePtr()>& make);

}  // namespace whiskers::sdk::art
