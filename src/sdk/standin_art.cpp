/*
 * Builds the nodes of a simple screen and the rounded shapes shown on them. Picture and Label both
 * start from Rect, then add and fill in their own component. RoundRect draws through
 * RoundRectImage and turns the result into a texture, which Cached can keep for later calls.
 */
#include "sdk/standin_art.h"

#include <map>
#include <utility>

#include "engine/paint.h"
#include "engine/ui.h"

namespace whiskers::sdk::art {

using wk::Color;
using wk::Fill;
using wk::Image32;
using wk::Vec2;

wk::Node* Rect(wk::Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
  wk::Node* n = parent->CreateChild(name);
  n->localPosition = pos;
  n->AddComponent<wk::UIRect>()->size = size;
  return n;
}

wk::Image* Picture(wk::Node* parent, const std::string& name, Vec2 pos, Vec2 size, wk::TexturePtr tex,
                   Color color, bool takesPresses) {
  auto* img = Rect(parent, name, pos, size)->AddComponent<wk::Image>();
  img->sprite = std::move(tex);
  img->color = color;
  img->raycastTarget = takesPresses;
  return img;
}

wk::Text* Label(wk::Node* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size,
                float fontSize, Color color, bool bold) {
  auto* t = Rect(parent, name, pos, size)->AddComponent<wk::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->bold = bold;
  return t;
}

wk::TexturePtr RoundRect(int w, int h, float radius, const Fill& fill, bool shadow) {
  return RoundRectImage(w, h, radius, fill, shadow).ToTexture();
}

Image32 RoundRectImage(int w, int h, float radius, const Fill& fill, bool shadow) {
  // The margin is added on all four sides, so a 100 x 40 card with shadow gives a 132 x 72 image.
  const int pad = shadow ? 16 : 0;
  Image32 im(w + 2 * pad, h + 2 * pad);
  im.FillRoundRect(static_cast<float>(pad), static_cast<float>(pad), static_cast<float>(w), static_cast<float>(h),
                   radius, fill);
  if (shadow) AddCardShadow(im);
  return im;
}

void AddCardShadow(Image32& im) { im.AddShadow({0, 6}, 10, Color{0, 0, 0, 0.45f}); }

namespace {
std::map<std::string, wk::TexturePtr>& Cache() {
  // Never deleted, so no static destructor releases the textures at exit.
  static auto* cache = new std::map<std::string, wk::TexturePtr>();
  return *cache;
}
}  // namespace

wk::TexturePtr Cached(const std::string& key, const std::function<wk::TexturePtr()>& make) {
  // On a hit `make` is ignored, so the key must cover everything that shapes the picture. A null
  // result is tried again next time.
  auto& t = Cache()[key];
  if (!t) t = make();
  return t;
}


}  // namespace whiskers::sdk::art
