// Small pictures share a few big textures (pages) on a renderer, so that a frame that shows many
// of them switches texture rarely: on GL a switch costs as much as dozens of triangles. A page
// also holds a white block at a fixed place, so solid triangles can join the textured ones
// around them. Texture (graphics.cpp) places itself here on upload; the game never calls this.
// The header is free of SDL.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace wk {

/// A rectangle of texels (x right, y down from the top-left).
struct TexelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

/// Packs rectangles into a square in rows (shelves) of similar heights, and takes them back.
/// A freed rectangle's room is reused by later ones of about its height; trailing empty rows are
/// given back to the whole square.
class ShelfPacker {
 public:
  explicit ShelfPacker(int size) : size_(size) {}
  /// Room for a w x h rectangle, or nothing when it does not fit.
  std::optional<TexelRect> Alloc(int w, int h);
  /// Gives back a rectangle Alloc returned.
  void Free(const TexelRect& r);
  /// Rectangles held.
  int count() const { return count_; }
  /// Rows from the top that shelves take (rows below are untouched).
  int usedHeight() const { return top_; }

 private:
  struct Span {
    int x, w;
  };
  struct Shelf {
    int y, h, used;
    std::vector<Span> free;  // by x, never touching
  };
  int size_;
  int top_ = 0;
  int count_ = 0;
  std::vector<Shelf> shelves_;
};

/// The pages of one renderer.
namespace atlas {

/// Side of a page in texels.
constexpr int kPageSize = 1024;
/// Texture coordinate of the white block's centre, the same on every page (u and v).
constexpr float kWhiteUv = 2.0f / kPageSize;

/// Beside the white block every page holds the same edge ramps: white rows whose alpha rises
/// from 0 at both ends to 1 one pixel in, for bands from 2 to 256 output pixels across (fringe
/// included), a step of a half octave apart. A band drawn as one strip across, u running from 0
/// on one edge to 1 on the other, gets its antialiased edges from the ramp instead of from
/// fringe triangles. Only on renderers that filter triangles (not the software one).
constexpr int kRamps = 15;
/// The ramp for a band `px` output pixels across, or -1 when it is thinner than 2.
int RampFor(float px);
/// Texture coordinates on any page of ramp `ramp` at `u` (0 .. 1 across the band).
float RampU(float u);
float RampV(int ramp);
/// Ramps below this also have a half disc beside them, faded the same way round its rim, for a
/// band's round end in two triangles (wider bands fan their ends).
constexpr int kDiscs = 11;
/// Texture coordinates on any page of the half disc of `ramp` at (u, v): u along its flat side
/// (0 .. 1), v from the top of the dome (0) to the flat side (1).
void DiscUv(int ramp, float u, float v, float& tu, float& tv);

/// Where a picture sits: its page and its texels there (without the border).
struct Place {
  SDL_Texture* page = nullptr;
  TexelRect at;
};

/// Whether pictures on r go to pages: not on the software renderer, which samples triangles at
/// the nearest texel and gains nothing from fewer switches (tests turn it on there).
bool Enabled(SDL_Renderer* r);
/// Tests: pages on the software renderer too.
void SetOnSoftware(bool on);
/// Whether a w x h picture goes to a page.
bool Fits(int w, int h);
/// Uploads a w x h RGBA picture (rows top to bottom) to a page of r, with a border of its edge
/// texels around it so filtering near its edges sees what a texture of its own would; nothing
/// when no page could take it.
std::optional<Place> Add(SDL_Renderer* r, int w, int h, const uint8_t* rgba);
/// Gives the picture's room back; a page left empty is destroyed.
void Remove(SDL_Renderer* r, const Place& p);
/// The RGBA texels of a whole page (read back through a render target), or empty.
std::vector<uint8_t> ReadPage(SDL_Renderer* r, SDL_Texture* page);
/// Destroys every page of r (the pictures on them must have been told first).
void DropAll(SDL_Renderer* r);
/// Pages r holds (tests).
int PageCount(SDL_Renderer* r);
/// One of r's pages (for triangles sampling only the white block or the ramps), made when r has
/// none yet; nullptr when r takes no pages.
SDL_Texture* AnyPage(SDL_Renderer* r);

}  // namespace atlas
}  // namespace wk
