/*
 * Builds interface nodes in layers (a rect, then an image or text on it, then a button) and paints
 * the textures they show at run time. The button factories start from MakeImage, which turns press
 * detection off, and switch it back on before adding the Button and JellyButton components.
 * Painted textures stay in function-local statics, so a shape or colour is painted on its first
 * request and shared afterwards. The panel is instead described as a list of steps, so that Warmup
 * can paint it ahead of its first use.
 */
#include "game/screens/widgets.h"

#include <cmath>
#include <map>

#include "engine/paint.h"
#include "engine/warmup.h"
#include "game/screens/jelly_button.h"

namespace whiskers::ui {
namespace {

// Multiplies the colour channels and keeps alpha: k = 0.62 turns 1.0 into 0.62. A smaller k gives
// a darker colour, while in Lighter a larger k gives a lighter one.
wk::Color Darker(wk::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Moves each channel the fraction k of the way to white: 0.6 with k = 0.25 becomes 0.6 + 0.4 *
// 0.25 = 0.7.
wk::Color Lighter(wk::Color c, float k) {
  return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
// Packs the colour into four bytes as a cache key; opaque red gives 0xFF0000FF. Clamping keeps an
// out-of-range channel from spilling into its neighbour's byte. Colours that round to the same
// bytes share one texture, painted from whichever was asked for first.
uint32_t Key(wk::Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::lround(wk::Clamp01(v) * 255)); };
  return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

}  // namespace

wk::Node* MakeRect(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size) {
  wk::Node* n = parent ? parent->CreateChild(name) : wk::World::Get().CreateNode(name);
  n->localPosition = pos;
  n->AddComponent<wk::UIRect>()->size = size;
  return n;
}

wk::Image* MakeImage(wk::Node* parent, const std::string& name, wk::Vec2 pos, wk::Vec2 size,
                     wk::TexturePtr sprite, wk::Color color) {
  wk::Node* n = MakeRect(parent, name, pos, size);
  auto* img = n->AddComponent<wk::Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  // Off by default so that decoration does not take presses meant for a button behind it; the
  // button factories turn it on again.
  img->raycastTarget = false;
  return img;
}

wk::Text* MakeText(wk::Node* parent, const std::string& name, const std::string& text, wk::Vec2 pos,
                   wk::Vec2 size, float fontSize, wk::Color color, bool bold) {
  wk::Node* n = MakeRect(parent, name, pos, size);
  auto* t = n->AddComponent<wk::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->bold = bold;
  return t;
}

wk::Button* MakeButton(wk::Node* parent, const std::string& name, const std::string& label,
                       wk::Vec2 pos, wk::Vec2 size, wk::Color color, const std::string& path,
                       float fontSize) {
  wk::Image* img = MakeImage(parent, name, pos, size, ButtonTexture(color));
  img->raycastTarget = true;
  auto* b = img->node()->AddComponent<wk::Button>();
  img->node()->AddComponent<JellyButton>();
  if (!label.empty()) {
    wk::Text* t = MakeText(img->node(), "Label", label, {0, 6}, size, fontSize);
    // The outline is derived from the button's own colour, so a label needs no separate outline
    // colour for each button.
    t->outlineColor = Darker(color, 0.55f);
    t->outlineWidth = 3;
  }
  if (!path.empty()) wk::UiPaths::Register(path, img->node());
  return b;
}

wk::Button* MakeIconButton(wk::Node* parent, const std::string& name, wk::TexturePtr icon,
                           wk::Vec2 pos, float diameter, wk::Color color, const std::string& path) {
  wk::Image* img = MakeImage(parent, name, pos, {diameter, diameter}, DiscTexture(color));
  img->raycastTarget = true;
  auto* b = img->node()->AddComponent<wk::Button>();
  img->node()->AddComponent<JellyButton>();
  // The icon is a child of the disc at 55% of its diameter (100 gives 55) and keeps raycasting
  // off, so presses land on the disc. A null icon leaves a plain disc.
  if (icon) MakeImage(img->node(), "Icon", {0, 2}, {diameter * 0.55f, diameter * 0.55f}, icon);
  if (!path.empty()) wk::UiPaths::Register(path, img->node());
  return b;
}

wk::Button* MakeSpriteButton(wk::Node* parent, const std::string& name, wk::TexturePtr sprite,
                             wk::Vec2 pos, wk::Vec2 size, const std::string& path) {
  wk::Image* img = MakeImage(parent, name, pos, size, std::move(sprite));
  img->raycastTarget = true;
  auto* b = img->node()->AddComponent<wk::Button>();
  img->node()->AddComponent<JellyButton>();
  if (!path.empty()) wk::UiPaths::Register(path, img->node());
  return b;
}

void Outline(wk::Text* t, wk::Color color, float width) {
  t->outlineColor = color;
  t->outlineWidth = width;
}

namespace {
// The panel in two steps: its shapes, then the shadow under them.
const wk::Warmup::Steps& PanelSteps() {
  static const wk::Warmup::Steps steps{
      [] {
        wk::Image32 im(480, 480);
        // Three stacked shapes: a darker copy 8 pixels lower forms the bottom lip, the edge covers
        // it, and the face sits 14 pixels inside the edge on each side (452 - 28 = 424, 446 - 28 =
        // 418).
        im.FillRoundRect(14, 20, 452, 446, 64, Darker(colors::kPanelEdge, 0.8f));
        im.FillRoundRect(14, 12, 452, 446, 64, colors::kPanelEdge);
        im.FillRoundRect(28, 26, 424, 418, 52,
                         wk::Fill::Linear({0, 26}, colors::kPanel, {0, 444}, Lighter(colors::kPanelEdge, 0.55f)));
        return im;
      },
      {[](wk::Image32& im) { im.AddShadow({0, 10}, 10, wk::Color{0, 0, 0, 0.35f}); }}};
  return steps;
}
wk::TexturePtr& PanelSlot() {
  static wk::TexturePtr t;
  return t;
}
}  // namespace

// This and QueuePanelTexture must pass the same slot and steps, so that queued painting and a
// direct request fill one texture.
wk::TexturePtr PanelTexture() { return wk::Warmup::KeptSteps(PanelSlot(), PanelSteps()); }
void QueuePanelTexture() { wk::Warmup::AddSteps(PanelSlot(), PanelSteps()); }

wk::TexturePtr ButtonTexture(wk::Color c) {
  static std::map<uint32_t, wk::TexturePtr> cache;
  // The first request for a colour inserts an empty entry; the reference then stores the painted
  // texture straight into the map. Entries are not removed, so callers should pass a small set of
  // colours, not a continuously changing one.
  auto& tex = cache[Key(c)];
  if (!tex) {
    wk::Image32 im(320, 128);
    // The dark layer ends at y = 124 and the face at y = 112, which leaves a 12-pixel lip showing
    // under the button.
    im.FillRoundRect(4, 14, 312, 110, 48, Darker(c, 0.62f));
    im.FillRoundRect(4, 4, 312, 108, 48,
                     wk::Fill::Linear({0, 4}, Lighter(c, 0.25f), {0, 112}, c));
    im.FillRoundRect(26, 14, 268, 34, 17, wk::Color{1, 1, 1, 0.35f});
    tex = im.ToTexture();
  }
  return tex;
}

wk::TexturePtr DiscTexture(wk::Color c) {
  static std::map<uint32_t, wk::TexturePtr> cache;
  auto& tex = cache[Key(c)];
  if (!tex) {
    wk::Image32 im(160, 160);
    // Both circles have radius 74 and their centres are 8 pixels apart, so a dark crescent shows
    // below the face. The face's gradient spans its full height, from 78 - 74 = 4 to 152.
    im.FillCircle({80, 86}, 74, Darker(c, 0.62f));
    im.FillCircle({80, 78}, 74, wk::Fill::Linear({0, 4}, Lighter(c, 0.3f), {0, 152}, c));
    im.FillEllipse({80, 40}, {44, 20}, wk::Color{1, 1, 1, 0.35f});
    tex = im.ToTexture();
  }
  return tex;
}

wk::TexturePtr RibbonTexture(wk::Color c) {
  static std::map<uint32_t, wk::TexturePtr> cache;
  auto& tex = cache[Key(c)];
  if (!tex) {
    wk::Image32 im(560, 150);
    const wk::Color dark = Darker(c, 0.7f);
    // The notched tails go first: the band runs from x = 60 to 500 and covers the inner 30 pixels
    // of each, which hides the joins.
    im.FillPolygon({{0, 40}, {90, 40}, {90, 130}, {0, 130}, {40, 85}}, dark);
    im.FillPolygon({{560, 40}, {470, 40}, {470, 130}, {560, 130}, {520, 85}}, dark);
    im.FillRoundRect(60, 10, 440, 110, 26, wk::Fill::Linear({0, 10}, Lighter(c, 0.2f), {0, 120}, c));
    tex = im.ToTexture();
  }
  return tex;
}

wk::TexturePtr CoinTexture() {
  static wk::TexturePtr tex = [] {
    wk::Image32 im(128, 128);
    im.FillCircle({64, 68}, 58, wk::Color::RGB(0xC98A12));
    im.FillCircle({64, 62}, 58, wk::Fill::Radial({50, 44}, 70, wk::Color::RGB(0xFFE27A), wk::Color::RGB(0xF6B21B)));
    im.FillRing({64, 62}, 44, 6, wk::Color::RGB(0xE59A0E));
    im.FillRoundRect(56, 36, 16, 52, 8, wk::Color::RGB(0xFFF3B8));
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr HeartTexture() {
  static wk::TexturePtr tex = [] {
    wk::Image32 im(128, 128);
    std::vector<wk::Vec2> pts;
    for (int i = 0; i < 64; ++i) {
      // Traces a heart curve in 64 points. At i = 0 the point is the notch (64, 44.5), and at i =
      // 32 the tip (64, 121.5). y is subtracted because image rows grow downwards; the factor 3.5
      // keeps x within 8 to 120 of the 128 pixels.
      const float t = static_cast<float>(i) / 64 * 2 * wk::kPi;
      const float x = 16 * std::pow(std::sin(t), 3.0f);
      const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
      pts.push_back({64 + x * 3.5f, 62 - y * 3.5f});
    }
    std::vector<wk::Vec2> shadow = pts;
    for (auto& p : shadow) p.y += 5;
    im.FillPolygon(shadow, wk::Color::RGB(0xB8323A));
    im.FillPolygon(pts, wk::Fill::Radial({48, 40}, 80, wk::Color::RGB(0xFF8A94), wk::Color::RGB(0xF2434F)));
    im.FillEllipse({44, 40}, {12, 8}, wk::Color{1, 1, 1, 0.6f});
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr CloseIcon() {
  static wk::TexturePtr tex = [] {
    wk::Image32 im(96, 96);
    im.StrokePolyline({{22, 22}, {74, 74}}, 16, wk::Color::White());
    im.StrokePolyline({{74, 22}, {22, 74}}, 16, wk::Color::White());
    return im.ToTexture();
  }();
  return tex;
}

wk::TexturePtr StarTexture(bool lit) {
  static wk::TexturePtr texOn, texOff;
  // Each state has its own slot, so asking for one does not paint the other.
  auto& tex = lit ? texOn : texOff;
  if (!tex) {
    wk::Image32 im(128, 128);
    std::vector<wk::Vec2> pts;
    for (int i = 0; i < 10; ++i) {
      // Ten points, 36 degrees apart, alternate between radius 58 and 26. Starting at -90 degrees
      // puts the first tip straight up, at (64, 10).
      const float a = -wk::kPi / 2 + static_cast<float>(i) * wk::kPi / 5;
      const float r = i % 2 == 0 ? 58.f : 26.f;
      pts.push_back({64 + r * std::cos(a), 68 + r * std::sin(a)});
    }
    if (lit) {
      im.FillPolygon(pts, wk::Fill::Radial({54, 50}, 70, wk::Color::RGB(0xFFF07A), wk::Color::RGB(0xFFB319)));
    } else {
      im.FillPolygon(pts, wk::Color::RGB(0xD9CFC4));
    }
    tex = im.ToTexture();
  }
  return tex;
}

}  // namespace whiskers::ui
