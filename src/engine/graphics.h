// World-space drawing: textures, the camera, sprites, lines and particle bursts, plus the draw
// context that custom drawables (skeleton stand-in, cat art) paint through.
// World units: one board cell per unit, y up. Canvas ("screen") units: 1080 x 1920 reference,
// origin at the centre, y up.
// The header is free of SDL so game code can include it; the SDL side lives in the .cpp files.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace wk {

/// Reference size of the canvas, in canvas units.
constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

// ---------------------------------------------------------------- transforms

/// 2D affine transform: p' = [a c; b d] p + (tx, ty).
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  /// Identity when the transform is singular (check Determinant first where that matters).
  Affine2D Inverse() const;
  /// Translation, then rotation (degrees, counter-clockwise), then scale, as a node's local transform.
  static Affine2D TRS(Vec2 pos, float rotDeg, Vec2 scale);
  static Affine2D Scale(float s) { return {s, 0, 0, s, 0, 0}; }
};
/// A node's local transform and its transform to the root's space.
Affine2D LocalAffine(const Node& n);
Affine2D WorldAffine(const Node* n);

// ---------------------------------------------------------------- Texture

/// An RGBA image (straight alpha, 8 bits per channel) kept on the CPU until it is uploaded to a
/// renderer, the first time it is drawn there; then only the renderer's copy remains. While it
/// waits for a renderer it is kept packed. Shared by every sprite, image and drawable that shows it.
class Texture {
 public:
  /// Copies the surface's pixels (any format); the caller keeps ownership of the surface.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
  /// rgba: width*height*4 bytes, rows top to bottom, straight (not premultiplied) alpha.
  static std::shared_ptr<Texture> FromRGBA(int width, int height, std::vector<uint8_t> rgba);
  /// A 1x1 white texture (solid fills).
  static std::shared_ptr<Texture> White();

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  /// Texture pixels per world unit; a sprite's natural size is width/ppu by height/ppu.
  float pixelsPerUnit = 100;
  /// Free label for debugging and catalogues.
  std::string name;

  /// The CPU copy (unpacked by asking): empty once uploaded (until its renderer goes and reads it
  /// back).
  const std::vector<uint8_t>& pixels() const;
  /// Pixel (x right, y down from the top-left); transparent outside and once uploaded.
  Color PixelAt(int x, int y) const;
  /// Natural size in world units.
  Vec2 worldSize() const { return {width_ / pixelsPerUnit, height_ / pixelsPerUnit}; }

  /// The renderer's copy, uploaded on first use (nullptr if the upload failed). A small picture
  /// shares its copy with others: texture coordinate uv of the picture is
  /// uvOffset() + uv * uvScale() of the copy.
  SDL_Texture* Get(SDL_Renderer* r);
  Vec2 uvOffset() const { return uvOffset_; }
  Vec2 uvScale() const { return uvScale_; }
  /// Whether the renderer's copy is shared with other pictures.
  bool shared() const { return shared_; }
  /// While a list is set, every texture made is noted in it too (the warm-up uploads what its
  /// jobs painted).
  static void NoteNewIn(std::vector<std::weak_ptr<Texture>>* list);
  /// Unique among all textures ever made: a frame record names its textures by it.
  uint64_t serial() const { return serial_; }
  /// Drops every uploaded copy made for renderer r (called when r is destroyed); with
  /// keepPixels the pixels are read back from it first.
  static void ReleaseAllFor(SDL_Renderer* r, bool keepPixels = true);
  /// Every texture alive now (for memory reports and tests), biggest first.
  struct Held {
    std::string name;
    int width, height;
    bool uploaded;
    size_t bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }
  };
  static std::vector<Held> Inventory();

  /// Keeps the CPU copy as runs of equal pixels until it is read or uploaded. Painted pictures
  /// are mostly clear margins and flat fills (about a seventh of their size packed); one that
  /// packs to more than three quarters stays as it is.
  void Pack();
  bool packed() const { return !packed_.empty(); }
  /// Bytes of pixels held on the CPU, packed or not.
  size_t cpuBytes() const { return packed_.empty() ? rgba_.size() : packed_.size(); }
  /// Packs pictures that have waited a whole call for a renderer since they were made or last
  /// read, about 2 MB of them a call (the app calls it after every frame: a picture made and
  /// drawn in the next frame is never packed). The warm-up packs what it paints itself when no
  /// renderer takes it.
  static void PackResting();

 private:
  Texture() = default;
  /// Fills the CPU copy from the uploaded one (renderers that render to textures); a shared copy
  /// reads from `page` when given (the whole page's texels).
  void ReadBack(const std::vector<uint8_t>* page = nullptr);
  /// Lets go of the renderer's copy.
  void DropUpload();
  void Unpack() const;
  int width_ = 0, height_ = 0;
  uint64_t serial_ = 0;
  // Unpacked on demand by const readers.
  mutable std::vector<uint8_t> rgba_;
  mutable std::vector<uint8_t> packed_;
  mutable bool rested_ = false;  // seen unpacked and not uploaded by PackResting
  bool packTried_ = false;       // packing did not pay: pixels never change, so not again
  SDL_Renderer* uploadedFor_ = nullptr;
  SDL_Texture* uploaded_ = nullptr;
  bool shared_ = false;
  int atX_ = 0, atY_ = 0;  // texels of the picture in a shared copy
  Vec2 uvOffset_{0, 0}, uvScale_{1, 1};
};
using TexturePtr = std::shared_ptr<Texture>;

// ---------------------------------------------------------------- drawing

/// A frame's draw calls kept as data (vertices, texture, copy rectangles), so that a frame that
/// draws what the last one drew is not drawn again: the window renderer records each frame,
/// compares it with the last and replays it only when it differs. Main thread only.
class DrawRecord {
 public:
  DrawRecord();
  ~DrawRecord();
  DrawRecord(const DrawRecord&) = delete;
  DrawRecord& operator=(const DrawRecord&) = delete;
  /// Draw calls go into this record, not to the renderer, until End (clears it first).
  void Begin();
  void End();
  /// The record draw calls currently go into, or nullptr.
  static DrawRecord* recording();
  /// Same calls with the same textures, vertices and colours.
  bool SameAs(const DrawRecord& other) const;
  /// Issues the recorded calls on r (after clearing to `background`); returns how many draw
  /// calls went out.
  size_t Replay(SDL_Renderer* r) const;
  size_t callCount() const;
  Color background = Color::Black();

 private:
  friend class DrawContext;
  struct Data;
  std::unique_ptr<Data> d_;
};

/// One vertex of a triangle list: position (world or canvas units), colour, texture coordinate
/// (0..1, v down).
struct Vertex2D {
  Vec2 pos;
  Color color;
  Vec2 uv;
};

/// What custom drawables draw through. Coordinates are world units in the world pass and canvas
/// units in the canvas pass; the context maps them to pixels. Valid during the draw call only.
class DrawContext {
 public:
  /// A textured quad centred at `centre`, `size` in the pass's units, rotated counter-clockwise.
  /// A null texture draws a solid quad.
  void DrawTexture(const TexturePtr& tex, Vec2 centre, Vec2 size, float rotationDeg = 0,
                   Color color = Color::White(), bool flipX = false, bool flipY = false);
  /// Triangles: every three indices make one (no indices: every three vertices).
  void DrawTriangles(const TexturePtr& tex, const std::vector<Vertex2D>& verts,
                     const std::vector<int>& indices = {});
  /// A band along `points`, `width` wide, with round caps and joins when the counts are > 0.
  void DrawPolyline(const std::vector<Vec2>& points, float width, Color color, int capVertices = 6,
                    int cornerVertices = 6);
  void FillCircle(Vec2 centre, float radius, Color color, int segments = 0);
  /// A band as TessellatePolyline builds it, its fringe one output pixel wide. While a frame is
  /// recorded, a band drawn the frame before with the same points, widths, colours and mapping
  /// is not built again: its vertices are copied.
  void DrawBand(const std::vector<Vec2>& points, float startWidth, float endWidth, Color startColor, Color endColor,
                int capVertices, int cornerVertices);
  /// Bands tessellated for recorded frames so far (the others were copied from the frame before).
  static long bandsBuilt();

  /// Size of one output pixel in the pass's units (for antialiasing fringes).
  float pixelSize() const { return pixelSize_; }
  bool worldPass() const { return worldPass_; }
  /// Multiplies every colour drawn (canvas groups use it).
  Color tint = Color::White();
  /// Applied to every point first. Identity for registered drawables (they draw in the pass's
  /// units); while a SkeletonAnimation's drawer runs it is the skeleton node's transform, so the
  /// drawer draws in the node's local units.
  Affine2D transform;
  /// The context being drawn into (for drawers that get none, like SkeletonAnimation's), or
  /// nullptr outside drawing.
  static DrawContext* current();
  static void SetCurrent(DrawContext* ctx);

  // --- set up by the renderer ---
  DrawContext(SDL_Renderer* r, bool worldPass, Vec2 origin, float pixelsPerUnit, float pixelSize);
  /// Maps a point of the pass to render-target (logical canvas) pixels.
  Vec2 ToTarget(Vec2 p) const;

 private:
  // Triangles with texture coordinates on a page (its white block or ramps), on whichever page
  // the calls around them use.
  void DrawOnPage(const std::vector<Vertex2D>& verts, const std::vector<int>& indices);
  SDL_Renderer* r_;
  bool worldPass_;
  Vec2 origin_;         // pass point at the canvas centre
  float unitsToPx_;     // target pixels per pass unit
  float pixelSize_;
};

/// Builds the triangles of a band along `points` (duplicates are skipped): width and colour are
/// interpolated from start to end by length; capVertices / cornerVertices > 0 round the ends and
/// the joins. feather > 0 adds an outer fringe of that width fading to transparent (antialiasing),
/// keeping the outer edge at width / 2; it is taken for an output pixel, and round ends and joins
/// then use fewer vertices where that keeps them within a quarter pixel of the arc. Appends to
/// verts/indices. With `ramp` >= 0 (an atlas ramp, caps > 0) there is no fringe: the band is one
/// strip across, feather / 2 wider on each side, its caps fanned from their centres, and its
/// texture coordinates run across that ramp of a page, which fades its edges.
void TessellatePolyline(const std::vector<Vec2>& points, float startWidth, float endWidth,
                        Color startColor, Color endColor, int capVertices, int cornerVertices,
                        float feather, std::vector<Vertex2D>& verts, std::vector<int>& indices,
                        int ramp = -1);

/// Appends a quad covering the local rectangle [x0, x1] x [y0, y1] (y up), mapped through m, with
/// texture coordinates (u0, v0) at its top-left and (u1, v1) at its bottom-right. Coordinates
/// beyond 0..1 repeat the texture (the quad is split at every repeat).
void AppendWrappedQuad(const Affine2D& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                       float v1, Color c, std::vector<Vertex2D>& verts, std::vector<int>& indices);

// ---------------------------------------------------------------- Camera

/// Orthographic camera of the world. Its node's position is the world point at the canvas centre.
class Camera : public Component {
 public:
  Camera();
  ~Camera() override;
  /// Half the visible height in world units.
  float orthographicSize = 5;
  Color backgroundColor = Color::RGB(0x1d2b3a);

  /// The first active, enabled camera in creation order (nullptr if none).
  static Camera* main();

  /// World point -> canvas point (canvas units, origin centre, y up).
  Vec2 WorldToScreenPoint(Vec2 world) const;
  /// Canvas point -> world point.
  Vec2 ScreenToWorldPoint(Vec2 canvas) const;
  /// Canvas units per world unit.
  float CanvasUnitsPerWorldUnit() const { return kCanvasHeight * 0.5f / orthographicSize; }
  /// Visible world width (the canvas is 9:16).
  float orthographicWidth() const { return orthographicSize * kCanvasWidth / kCanvasHeight; }
};

// ---------------------------------------------------------------- world renderables

/// Base of everything the world pass draws: sorted by sortingOrder, then creation order.
class WorldRenderable : public Component {
 public:
  int sortingOrder = 0;
  /// Creation order, used to break sortingOrder ties.
  uint64_t creationIndex() const { return creationIndex_; }
  virtual void Draw(DrawContext& ctx) = 0;
  ~WorldRenderable() override;

 protected:
  WorldRenderable();

 private:
  uint64_t creationIndex_;
};

enum class SpriteDrawMode { Simple, Tiled };

/// A textured quad in the world at its node's position, rotation and lossy scale.
class Sprite : public WorldRenderable {
 public:
  TexturePtr sprite;
  Color color = Color::White();
  /// Size in world units before the node's scale; {0, 0} means the texture's natural size.
  Vec2 size{0, 0};
  bool flipX = false;
  bool flipY = false;
  /// Tiled: the texture repeats at its natural size over drawSize (world units).
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 drawSize{1, 1};

  /// Size drawn in world units before the node's scale (0 without a texture).
  Vec2 EffectiveSize() const;
  void Draw(DrawContext& ctx) override;
};

/// A polyline drawn as a smooth band (cats' bodies, strokes).
class LineRenderer : public WorldRenderable {
 public:
  /// true: positions are world points; false: local points of the node.
  bool useWorldSpace = true;
  float startWidth = 1;
  float endWidth = 1;
  float widthMultiplier = 1;
  Color startColor = Color::White();
  Color endColor = Color::White();
  /// Material tint, multiplies both ends' colours (fades act on it).
  Color color = Color::White();
  /// Vertices of each round end cap (0: flat ends).
  int numCapVertices = 0;
  /// Vertices of each round join (0: mitred joins).
  int numCornerVertices = 0;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// Grows with copies of the last point (or the origin) or drops points from the end.
  void SetPositionCount(int n);
  void SetPosition(int i, Vec3 p);
  Vec3 GetPosition(int i) const;
  void SetPositions(const std::vector<Vec3>& pts);
  void SetPositions(const std::vector<Vec2>& pts);
  const std::vector<Vec3>& positions() const { return positions_; }
  /// The points in world units (local points transformed when useWorldSpace is false).
  std::vector<Vec2> WorldPoints() const;

  void Draw(DrawContext& ctx) override;

 private:
  std::vector<Vec3> positions_;
};

/// A simple particle burst at its node: Play() emits `count` particles in random directions.
class ParticleEffect : public WorldRenderable {
 public:
  int count = 20;
  float lifetime = 0.8f;             ///< seconds of game time
  float speedMin = 1, speedMax = 3;  ///< world units per second
  float startSize = 0.25f, endSize = 0;
  Color startColor = Color::White();
  Color endColor = Color::White().WithAlpha(0);
  float gravity = 0;                 ///< world units per second squared, pulling down
  /// Angle of the emission cone (degrees from +x) and its full width; 360 = all directions.
  float direction = 90, spread = 360;
  /// Null: a soft round dot.
  TexturePtr texture;
  bool playOnAwake = false;
  /// Re-emits every `lifetime` while playing.
  bool loop = false;
  uint32_t seed = 1;

  void Play();
  /// Stops emitting and clears the live particles.
  void Stop();
  bool isPlaying() const { return playing_ || !particles_.empty(); }
  int aliveCount() const { return static_cast<int>(particles_.size()); }

  void Awake() override;
  void Update() override;
  void Draw(DrawContext& ctx) override;

 private:
  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1, rot = 0;
  };
  void Emit();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float sinceEmit_ = 0;
  RandomStream rng_{1};
};

}  // namespace wk
