// Procedural images: antialiased shapes, gradients, strokes and soft shadows on an RGBA float
// canvas, turned into textures. All of the game's art is painted with this at start-up.
// Pixel space: origin at the top-left corner, x right, y down, pixel (i, j) covers
// [i, i+1) x [j, j+1) (its centre is (i + 0.5, j + 0.5)). Free of SDL.
#pragma once
#include <memory>
#include <vector>

#include "engine/math.h"

namespace wk {

class Texture;

/// Texture pixels per world unit of painted pictures, unless a painter says otherwise. A canvas
/// picture's natural size in canvas units is its world size times this (whatever texels it holds).
inline constexpr float kPaintPixelsPerUnit = 100;

/// What a shape is filled with: a solid colour, a linear gradient between two points, or a radial
/// gradient from a centre out to a radius. Converts from a Color.
struct Fill {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  Color c0 = Color::White(), c1 = Color::White();
  Vec2 p0, p1;      ///< Linear: from p0 (c0) to p1 (c1)
  float radius = 1; ///< Radial: c0 at p0, c1 at distance radius
  Fill() = default;
  Fill(Color c) : c0(c), c1(c) {}  // NOLINT: a colour is a fill
  static Fill Linear(Vec2 from, Color cFrom, Vec2 to, Color cTo);
  static Fill Radial(Vec2 centre, float radius, Color inner, Color outer);
  Color At(Vec2 p) const;
};

enum class BlendMode {
  Over,   ///< paint on top
  Erase,  ///< cut out (coverage removes alpha)
};

class Image32 {
 public:
  Image32() = default;
  Image32(int width, int height, Color fill = Color::Clear());
  /// A picture of width x height held at `scale` of that (e.g. 0.5: a quarter of the texels), for
  /// soft pictures shown large: every shape, gradient, blur, shadow and offset below is still
  /// given in the full size's pixels. Its texture keeps the full size's world size.
  static Image32 Scaled(int width, int height, float scale, Color fill = Color::Clear());
  /// The pixels held (the full size times the scale).
  int width() const { return w_; }
  int height() const { return h_; }
  float scale() const { return s_; }

  /// Straight-alpha colour of a pixel (transparent outside); pixels held, not scaled.
  Color Get(int x, int y) const;
  void Set(int x, int y, Color c);
  void Clear(Color c = Color::Clear());

  // --- shapes (antialiased, coverage from the exact distance to the edge) ---
  void FillCircle(Vec2 centre, float radius, const Fill& f, BlendMode m = BlendMode::Over);
  void FillEllipse(Vec2 centre, Vec2 radii, const Fill& f, BlendMode m = BlendMode::Over);
  /// Axis-aligned rectangle (x, y = top-left) with corner radius.
  void FillRoundRect(float x, float y, float w, float h, float cornerRadius, const Fill& f,
                     BlendMode m = BlendMode::Over);
  /// Non-zero winding; any simple or self-intersecting polygon.
  void FillPolygon(const std::vector<Vec2>& pts, const Fill& f, BlendMode m = BlendMode::Over);
  /// A stroke of `width` along the points with round caps and joins.
  void StrokePolyline(const std::vector<Vec2>& pts, float width, const Fill& f,
                      BlendMode m = BlendMode::Over);
  /// An annulus between outerRadius - width and outerRadius; optionally only the arc from
  /// startDeg sweeping sweepDeg (degrees, 0 = +x, counter-clockwise on screen).
  void FillRing(Vec2 centre, float outerRadius, float width, const Fill& f,
                BlendMode m = BlendMode::Over, float startDeg = 0, float sweepDeg = 360);
  /// Fills the whole image.
  void FillAll(const Fill& f);

  // --- compositing ---
  /// Paints src on top with its top-left at (x, y) (whole pixels of the full size; src held at the
  /// same scale), tinted.
  void Draw(const Image32& src, int x, int y, Color tint = Color::White());
  /// Blurred copy (three box passes approximating a gaussian of that radius in pixels).
  Image32 Blurred(float radius) const;
  /// The same blur, without the copy.
  void BlurInPlace(float radius);
  /// Puts a soft shadow of the current content under it: the alpha mask tinted `color`,
  /// blurred by `blur` pixels and moved by `offset`.
  void AddShadow(Vec2 offset, float blur, Color color);
  /// Multiplies every pixel's alpha (and colour) by tint.
  void Tint(Color tint);

  /// An RGBA8 texture of this image (straight alpha); pixelsPerUnit counts the full size's pixels.
  /// Holds half the texels while the texture scale is 0.5 (its world size stays).
  std::shared_ptr<Texture> ToTexture(float pixelsPerUnit = kPaintPixelsPerUnit) const;
  /// The same at the texels held, whatever the texture scale (pictures read back as pixels).
  std::shared_ptr<Texture> ToTextureAsHeld(float pixelsPerUnit = kPaintPixelsPerUnit) const;
  /// 1, or 0.5 where the screen shows the canvas at half its size or less: textures made from
  /// then on keep half the texels across, so the screen gets what a full-size one gets from the
  /// full pictures (a quarter of the memory).
  static void SetTextureScale(float scale);
  static float textureScale();

 private:
  // Coverage callback: covered fraction (0..1) of the pixel centred at p.
  // Pixels whose centre lies inside `inner` (centre and size) are known to be wholly covered.
  template <class Cov>
  void Paint(float x0, float y0, float x1, float y1, const Fill& f, BlendMode m, Cov cov, Rect inner = {});
  void Blend(int x, int y, Color c, float coverage, BlendMode m);
  static void BlendAt(float* p, Color c, float coverage, BlendMode m);
  // The blur's box passes on one channel of w x h values.
  static void BlurChannel(std::vector<float>& v, int w, int h, float radius);
  // Full-size pixels to held ones.
  float S(float v) const { return v * s_; }
  Vec2 S(Vec2 p) const { return p * s_; }
  Fill S(const Fill& f) const;
  int w_ = 0, h_ = 0;
  float s_ = 1;
  std::vector<float> px_;  // premultiplied RGBA
};

}  // namespace wk
