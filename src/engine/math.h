// Small value types shared by every layer: points, colours, rectangles.
// Must not depend on SDL or on anything of the game.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wk {

constexpr float kPi = 3.14159265358979323846f;
// Factor from degrees to radians: 180 * kDeg2Rad is kPi.
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison of both floats. For points that went through arithmetic use SamePoint, which
  // allows a small distance.
  constexpr bool operator==(const Vec2&) const = default;
  // Enough for comparing lengths, and it saves the square root.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // A vector too short to have a usable direction gives (0, 0) instead of a division by nearly
  // zero. (3, 4) has length 5 and gives (0.6, 0.8).
  Vec2 Normalized() const { float m = Magnitude(); return m > 1e-12f ? *this / m : Vec2{}; }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
  // t is not clamped: 0 gives a, 1 gives b, and 1.5 goes past b by half the distance.
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

/// Same cell or same path point: squared distance below 1e-10.
inline bool SamePoint(Vec2 a, Vec2 b) { return (a - b).SqrMagnitude() < 1e-10f; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engines we mirror
  // Drops z; the implicit constructor from Vec2 sets it back to 0, so a round trip through Vec2
  // loses depth.
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
};

/// Colour with float channels 0..1.
struct Color {
  // The default is opaque white, which leaves the other colour unchanged in operator*.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // Reads the low 24 bits as red, green, blue: 0xFF8000 gives r 1, g 128/255 (about 0.502), b 0.
  // Higher bits are ignored, so alpha must come through the second argument.
  static constexpr Color RGB(uint32_t hex, float a = 1) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, a};
  }
  constexpr Color WithAlpha(float na) const { return {r, g, b, na}; }
  // Multiplies channel by channel, alpha included, without clamping.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  // As with Vec2::Lerp, t is not clamped, so values outside 0..1 can push channels out of range.
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  // White with zero alpha rather than black, so a Lerp from Clear to White changes alpha alone.
  static constexpr Color Clear() { return {1, 1, 1, 0}; }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: centre
  // All four edges count as inside: a rectangle at (0, 0) of size 2 by 2 contains (1, 1). Two
  // rectangles that touch therefore both contain a point on the shared edge.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x - w * 0.5f && p.x <= x + w * 0.5f && p.y >= y - h * 0.5f && p.y <= y + h * 0.5f;
  }
};

// Limits v to 0..1, for example before passing it as the t of a Lerp.
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace wk
