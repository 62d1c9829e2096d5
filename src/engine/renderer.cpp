/*
 * Draws the world and the UI canvases through SDL, either into a window or, headless, into a
 * memory surface made when first needed. DrawScene sorts the world's drawables by order and age,
 * then walks each canvas's node tree on top. With a window, RenderFrame records that pass,
 * compares it with the previous frame's record and either replays it or shows a cached picture;
 * headless frames are drawn directly. One Renderer exists at a time, made by an Init call and
 * freed by Shutdown, while registered drawables live apart from it and survive a restart.
 */
#include "engine/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/font.h"
#include "engine/log.h"
#include "engine/png.h"
#include "engine/registry.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/warmup.h"

namespace wk {

namespace {
// Owned here: set by the Init calls, deleted and nulled by Shutdown, and null in between or after
// a failed InitWindow.
Renderer* g_renderer = nullptr;

struct Drawable {
  Ref<Component> owner;
  int order = 0;
  // Shared, so a frame can hold on to it while it runs (the drawer may unregister itself).
  std::shared_ptr<const std::function<void(DrawContext&)>> draw;
};
// Allocated once and not freed, so a component that unregisters during program exit still finds a
// live map.
std::unordered_map<Component*, Drawable>& Drawables() {
  static auto* m = new std::unordered_map<Component*, Drawable>();
  return *m;
}
// Drops the entries whose owner no longer exists. The check goes through the Ref because the key
// is a bare pointer that says nothing about whether its component is alive.
void PruneDrawables() {
  auto& m = Drawables();
  for (auto it = m.begin(); it != m.end();)
    it = it->second.owner.get() ? std::next(it) : m.erase(it);
}

void LogError(const std::string& s) { DeviceLog::Error(s); }

// Where the letterboxed canvas starts, in output pixels (read-backs take output coordinates).
Vec2 ViewportOrigin(SDL_Renderer* r) {
  // SDL reports the viewport in scaled units, so it is multiplied back: x = 50 at scale 2 starts
  // at output pixel 100.
  SDL_Rect vp;
  float sx = 1, sy = 1;
  SDL_RenderGetViewport(r, &vp);
  SDL_RenderGetScale(r, &sx, &sy);
  return {vp.x * sx, vp.y * sy};
}
}  // namespace

Renderer* Renderer::Get() { return g_renderer; }

// The order matters: textures go before the SDL renderer they belong to, the renderer before its
// window, and the surface last because a headless renderer draws into its memory.
Renderer::~Renderer() {
  if (canvas_) SDL_DestroyTexture(canvas_);
  if (renderer_) {
    Texture::ReleaseAllFor(renderer_, keepTextures_);
    // Text caches hold textures of their own; they are released with the textures above.
    SDL_DestroyRenderer(renderer_);
  }
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
}

// Any earlier renderer is shut down first, so a failure leaves none at all. An accelerated
// renderer with vsync is tried before the software one, and g_renderer is set only once window and
// renderer both exist.
bool Renderer::InitWindow(int x, int y, int w, int h, const std::string& title) {
  Shutdown();
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL reads this hint when a texture is created, so it has to be set before the first one is
  // made. "1" asks for linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Window* win = SDL_CreateWindow(title.c_str(), x, y, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) return false;
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    SDL_DestroyWindow(win);
    return false;
  }
  // Drawing calls can now use canvas units: SDL scales them to the window and letterboxes the
  // rest.
  SDL_RenderSetLogicalSize(r, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  g_renderer = new Renderer();
  g_renderer->window_ = win;
  g_renderer->renderer_ = r;
  // The callback looks the renderer up on each call instead of capturing it, so it holds no
  // pointer that Shutdown could leave dangling.
  Warmup::SetUploader([](const TexturePtr& t) {
    if (Renderer* self = Get(); self && self->window_ && t) t->Get(self->renderer_);
  });
  return true;
}

// Creates no SDL objects. EnsureTarget makes them on the first draw, read-back or sdl() call, so a
// headless run that draws nothing pays for no canvas.
bool Renderer::InitHeadless() {
  Shutdown();
  g_renderer = new Renderer();
  g_renderer->headless_ = true;
  return true;
}

// Returns whether there is a renderer to draw with, creating the headless one on demand. The
// members are assigned only after both surface and renderer succeed, so a failed attempt leaves
// nothing behind and the next call tries again.
bool Renderer::EnsureTarget() const {
  if (renderer_ || !headless_) return renderer_ != nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight),
                                                  32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    SDL_FreeSurface(s);
    return false;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  surface_ = s;
  renderer_ = r;
  return true;
}

SDL_Renderer* Renderer::sdl() const {
  EnsureTarget();
  return renderer_;
}

// Works with no renderer too. `keepTextures` travels through a member because the destructor,
// which releases the textures, takes no arguments.
void Renderer::Shutdown(bool keepTextures) {
  Warmup::SetUploader(nullptr);
  if (g_renderer) g_renderer->keepTextures_ = keepTextures;
  delete g_renderer;
  g_renderer = nullptr;
}

// Output pixels per canvas unit. The smaller ratio wins so the whole canvas fits: an output 2
// times as wide and 1.5 times as high as the canvas gives 1.5. Headless, or when the size is
// unknown, it is 1.
float Renderer::outputScale() const {
  if (headless_ || !renderer_) return 1;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  if (ow <= 0 || oh <= 0) return 1;
  return std::min(ow / kCanvasWidth, oh / kCanvasHeight);
}

// ---------------------------------------------------------------- registered drawables

void Renderer::RegisterWorldDrawable(Component* owner, int order, std::function<void(DrawContext&)> draw) {
  if (!owner) return;
  PruneDrawables();
  // Registering an owner again replaces both its order and its function. An empty function is
  // stored as null, which DrawScene skips.
  Drawables()[owner] = {owner, order,
                        draw ? std::make_shared<const std::function<void(DrawContext&)>>(std::move(draw)) : nullptr};
}

void Renderer::UnregisterWorldDrawable(Component* owner) { Drawables().erase(owner); }

// An owner that is not registered is ignored, not added.
void Renderer::SetWorldDrawableOrder(Component* owner, int order) {
  auto it = Drawables().find(owner);
  if (it != Drawables().end()) it->second.order = order;
}

int Renderer::worldDrawableCount() {
  PruneDrawables();
  return static_cast<int>(Drawables().size());
}

// ---------------------------------------------------------------- drawing

namespace {

// Draws one image in the node's local space, where y runs up and the rectangle is given by its
// centre. A nearly transparent image or an empty fill draws nothing; a missing sprite becomes the
// white texture, tinted by the colour.
void DrawImage(DrawContext& ctx, const Affine2D& m, Image& img, float alpha) {
  Color col = img.color;
  col.a *= alpha;
  if (col.a <= 0.001f) return;
  float fill = Clamp01(img.fillAmount);
  if (fill <= 0) return;
  Rect r = UiLocalRect(img.node());
  float x0 = r.x - r.w / 2, x1 = r.x + r.w / 2, y0 = r.y - r.h / 2, y1 = r.y + r.h / 2;
  TexturePtr tex = img.sprite ? img.sprite : Texture::White();
  // Shrinks one side so the picture fits inside the rectangle, centred. A 200 x 100 texture in a
  // 100 x 100 rectangle has ratios 2 and 1, so the height drops to 50 and the width stays.
  if (img.preserveAspect && img.sprite && tex->height() > 0 && r.h != 0) {
    float ta = static_cast<float>(tex->width()) / tex->height(), ra = r.w / r.h;
    if (ta > ra) {
      float h = r.w / ta;
      y0 = r.y - h / 2;
      y1 = r.y + h / 2;
    } else {
      float w = r.h * ta;
      x0 = r.x - w / 2;
      x1 = r.x + w / 2;
    }
  }
  Vec2 off = img.uvOffset, sc = img.uvScale;
  static std::vector<Vertex2D> v;  // kept from call to call (main thread only)
  static std::vector<int> idx;
  v.clear();
  idx.clear();
  if (img.fillMethod == FillMethod::Radial360 && fill < 1) {
    // Fan from the centre over the rectangle's outline, from the origin side, by the swept angle.
    Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
    float hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    // Degrees run counter-clockwise from +x with y up, so origins 0 to 3 are the bottom, right,
    // top and left sides. Values outside that range are clamped.
    static const float starts[4] = {-90, 0, 90, 180};
    float a0 = starts[std::clamp(img.fillOrigin, 0, 3)];
    float dirSign = img.fillClockwise ? -1.f : 1.f;
    float sweep = fill * 360;
    // Finds where a ray from the centre meets the outline: the nearer of the hits on the vertical
    // and horizontal sides. A ray parallel to a side gets a huge distance there in place of a
    // division by zero.
    auto edge = [&](float deg) {
      float a = deg * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
      float t = std::min(std::abs(cs) > 1e-6f ? hw / std::abs(cs) : 1e30f, std::abs(sn) > 1e-6f ? hh / std::abs(sn) : 1e30f);
      return c + Vec2{cs, sn} * t;
    };
    auto uvAt = [&](Vec2 p) {
      float u = (p.x - x0) / std::max(x1 - x0, 1e-6f), vv = (y1 - p.y) / std::max(y1 - y0, 1e-6f);
      return Vec2{off.x + u * sc.x, off.y + vv * sc.y};
    };
    std::vector<float> angles{0};
    // Angles of the top right, top left, bottom left and bottom right corners, 45, 135, 225 and
    // 315 for a square. A corner inside the sweep needs a vertex of its own, or the fan's edge
    // would cut straight across it.
    float cornerDeg[4] = {std::atan2(hh, hw) * kRad2Deg, 180 - std::atan2(hh, hw) * kRad2Deg,
                          180 + std::atan2(hh, hw) * kRad2Deg, 360 - std::atan2(hh, hw) * kRad2Deg};
    std::vector<float> crossings;
    for (float cd : cornerDeg)
      for (int turn = -1; turn <= 1; ++turn) {
        // signed sweep from a0 to this corner, in the fill direction
        float rel = (cd + turn * 360 - a0) * dirSign;
        if (rel > 0 && rel < sweep) crossings.push_back(rel);
      }
    // The fan needs its vertices in sweep order, but corners are found in angle order: a nearly
    // full clockwise sweep from the right of a square finds them at 315, 225, 135 and 45.
    std::sort(crossings.begin(), crossings.end());
    angles.insert(angles.end(), crossings.begin(), crossings.end());
    angles.push_back(sweep);
    v.push_back({m.Apply(c), col, uvAt(c)});
    for (float rel : angles) {
      Vec2 p = edge(a0 + rel * dirSign);
      v.push_back({m.Apply(p), col, uvAt(p)});
    }
    // Vertex 0 is the centre, and each triangle joins it to two neighbouring outline points.
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  } else {
    // A complete radial fill lands here as well, as a plain full quad. For a partial fill of 0.25,
    // origin 1 shows the fractions 0.75 to 1 and any other origin 0 to 0.25.
    float fa = 0, fb = 1;  // fraction of the rect shown along the fill axis
    bool horizontal = img.fillMethod != FillMethod::Vertical;
    if (fill < 1) {
      bool fromEnd = img.fillOrigin == 1;
      fa = fromEnd ? 1 - fill : 0;
      fb = fromEnd ? 1 : fill;
    }
    float qx0 = x0, qx1 = x1, qy0 = y0, qy1 = y1, u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (horizontal) {
      qx0 = x0 + (x1 - x0) * fa;
      qx1 = x0 + (x1 - x0) * fb;
      u0 = fa;
      u1 = fb;
    } else {  // fractions from the bottom; v runs down
      // Texture v is flipped against y: a quarter filled from the bottom covers y fractions 0 to
      // 0.25 but v from 0.75 to 1.
      qy0 = y0 + (y1 - y0) * fa;
      qy1 = y0 + (y1 - y0) * fb;
      v0 = 1 - fb;
      v1 = 1 - fa;
    }
    AppendWrappedQuad(m, qx0, qy0, qx1, qy1, off.x + u0 * sc.x, off.y + v0 * sc.y, off.x + u1 * sc.x,
                      off.y + v1 * sc.y, col, v, idx);
  }
  ctx.DrawTriangles(tex, v, idx);
}

// Places the textures that Font::Layout prepares for this output scale; a null layout draws
// nothing. In the code below x is the left edge of the text block and y its top, and the block may
// be larger than the node's rectangle.
void DrawText(DrawContext& ctx, const Affine2D& m, Text& t, float alpha, float scale) {
  Color col = t.color;
  col.a *= alpha;
  if (col.a <= 0.001f) return;
  const Text::Cache* c = Font::Layout(t, scale);
  if (!c) return;
  Rect r = UiLocalRect(t.node());
  Vec2 sz = c->size;
  float left = r.x - r.w / 2, right = r.x + r.w / 2, top = r.y + r.h / 2, bottom = r.y - r.h / 2;
  float x = t.alignH == TextAlignH::Left ? left : t.alignH == TextAlignH::Right ? right - sz.x : r.x - sz.x / 2;
  float y = t.alignV == TextAlignV::Top ? top : t.alignV == TextAlignV::Bottom ? bottom + sz.y : r.y + sz.y / 2;
  // Unscaled, unrotated text lands on whole output pixels, so glyphs stay crisp.
  bool plain = ctx.worldPass() == false && std::abs(m.b) < 1e-5f && std::abs(m.c) < 1e-5f &&
               std::abs(m.a - 1) < 1e-5f && std::abs(m.d - 1) < 1e-5f;
  if (plain) {
    // At scale 2 a left edge at 10.3 is output pixel 20.6, which rounds to 21, so x moves by 0.2
    // to 10.5. Adding the shift in local space is right only because `plain` has ruled out scale
    // and rotation.
    Vec2 p = m.Apply({x, y});
    Vec2 snapped{std::round(p.x * scale) / scale, std::round(p.y * scale) / scale};
    x += snapped.x - p.x;
    y += snapped.y - p.y;
  }
  static std::vector<Vertex2D> v;  // kept from call to call (main thread only)
  static std::vector<int> idx;
  v.clear();
  idx.clear();
  // The outline goes first so the glyphs cover its inner part. Its margin is held in layout
  // pixels, so 4 of them at layout scale 2 widen the quad by 2 units on each side. Its alpha is
  // multiplied by the text's, making both fade together.
  if (c->outlined && t.outlineWidth > 0) {
    Color oc = t.outlineColor;
    oc.a *= col.a;
    float o = c->outline / c->scale;
    AppendWrappedQuad(m, x - o, y - sz.y - o, x + sz.x + o, y + o, 0, 0, 1, 1, oc, v, idx);
    ctx.DrawTriangles(c->outlined, v, idx);
    v.clear();
    idx.clear();
  }
  AppendWrappedQuad(m, x, y - sz.y, x + sz.x, y, 0, 0, 1, 1, col, v, idx);
  ctx.DrawTriangles(c->glyphs, v, idx);
}

// Draws a node and then its children in order, so children cover their parent and later siblings
// cover earlier ones. Transform and alpha accumulate on the way down; an inactive or destroying
// node hides its whole subtree.
void DrawUiNode(DrawContext& ctx, Node* n, const Affine2D& parent, float alpha, bool root, float scale) {
  if (!n->activeSelf() || n->IsDestroying()) return;
  // A canvas with its own sorting is left out of its parent's walk, children included. `root`
  // exempts the node a walk starts from, which may be such a canvas itself.
  if (!root)
    if (auto* cv = n->GetComponent<Canvas>(); cv && cv->enabled() && cv->overrideSorting) return;
  Affine2D l = LocalAffine(*n);
  // Multiplied on the right, the pressed scale works about the node's own origin and carries over
  // to its children.
  if (auto* b = n->GetComponent<Button>(); b && b->pressed()) l = l * Affine2D::Scale(b->pressedScale);
  Affine2D m = parent * l;
  // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. Once the product is practically zero the
  // subtree is skipped.
  if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
  if (alpha <= 0.001f) return;
  if (auto* img = n->GetComponent<Image>(); img && img->enabled()) DrawImage(ctx, m, *img, alpha);
  if (auto* txt = n->GetComponent<Text>(); txt && txt->enabled()) DrawText(ctx, m, *txt, alpha, scale);
  if (auto* sk = n->GetComponent<SkeletonAnimation>(); sk && sk->enabled() && sk->drawer) {
    // Skeleton drawing takes no context argument, so position, tint and context are handed over
    // through shared state. The previous context is put back because a world-space canvas is drawn
    // while the screen canvas's context is current. Transform and tint are reset so that later
    // draws do not inherit them.
    ctx.transform = m;
    ctx.tint = Color::White().WithAlpha(alpha);
    DrawContext* prev = DrawContext::current();
    DrawContext::SetCurrent(&ctx);
    sk->Draw();
    DrawContext::SetCurrent(prev);
    ctx.transform = {};
    ctx.tint = Color::White();
  }
  for (int i = 0; i < n->childCount(); ++i) DrawUiNode(ctx, n->GetChild(i), m, alpha, false, scale);
}

}  // namespace

// Draws one whole scene, into the active DrawRecord if there is one and otherwise straight to the
// target. Without a camera the world and the world-space canvases are left out, but screen
// canvases still appear on a default background.
void Renderer::DrawScene() {
  if (!EnsureTarget()) return;
  SDL_Renderer* r = renderer_;
  float scale = outputScale();
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Color::RGB(0x1d2b3a);
  // A record only notes the background colour. A direct draw clears the entire target to black
  // first, then fills just the canvas area, so letterbox bars stay black.
  if (DrawRecord* rec = DrawRecord::recording()) {
    rec->background = bg;
  } else {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    auto b8 = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
    SDL_SetRenderDrawColor(r, b8(bg.r), b8(bg.g), b8(bg.b), 255);
    SDL_FRect full{0, 0, kCanvasWidth, kCanvasHeight};
    SDL_RenderFillRectF(r, &full);
  }

  float worldPx = cam ? cam->CanvasUnitsPerWorldUnit() : 1;
  Vec2 camPos = cam ? cam->node()->position().xy() : Vec2{};
  // The last argument is the size of an output pixel in world units: 100 canvas units per world
  // unit at output scale 2 gives 0.005.
  DrawContext world(r, true, camPos, worldPx, 1.f / (worldPx * scale));
  if (cam) {
    // One entry in the draw order, with exactly one of the three pointers set. The list keeps its
    // memory between frames, but its contents are rebuilt each time.
    struct Item {
      int order;
      uint64_t index;
      WorldRenderable* renderable;
      const Drawable* custom;
      SkeletonAnimation* skeleton;
      size_t gathered;
    };
    // Only what can draw in the world is looked at, never every component.
    static std::vector<Item> items;
    items.clear();
    // Has to come before the loop over Drawables(), which follows the bare owner pointers.
    PruneDrawables();
    for (WorldRenderable* wr : ComponentRegistry<WorldRenderable>::All())
      if (wr->node() && wr->isActiveAndEnabled()) items.push_back({wr->sortingOrder, wr->creationOrder(), wr, nullptr, nullptr, 0});
    // Skeletons under a canvas draw with the canvas, in hierarchy order.
    for (SkeletonAnimation* sk : ComponentRegistry<SkeletonAnimation>::All())
      if (sk->drawer && sk->node() && sk->isActiveAndEnabled() && !CanvasOf(sk->node()))
        items.push_back({sk->sortingOrder, sk->creationOrder(), nullptr, nullptr, sk, 0});
    for (auto& [owner, d] : Drawables())
      if (owner->node() && owner->isActiveAndEnabled()) items.push_back({d.order, owner->creationOrder(), nullptr, &d, nullptr, 0});
    // Creation order is unique to a component, and a component's items keep the order they are
    // gathered in: the order is total, so the sort need not be stable.
    for (size_t i = 0; i < items.size(); ++i) items[i].gathered = i;
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.order != b.order) return a.order < b.order;
      return a.index != b.index ? a.index < b.index : a.gathered < b.gathered;
    });
    DrawContext::SetCurrent(&world);
    for (auto& it : items) {
      // Reset for each item, so a tint or transform left by one drawer does not reach the next.
      world.tint = Color::White();
      world.transform = {};
      if (it.renderable) {
        it.renderable->Draw(world);
      } else if (it.skeleton) {
        // Skeletons get their world placement through the context; the other kinds start from the
        // identity transform.
        world.transform = WorldAffine(it.skeleton->node());
        it.skeleton->Draw();
      } else if (it.custom->draw) {
        const auto fn = it.custom->draw;
        (*fn)(world);
      }
    }
    world.transform = {};
    DrawContext::SetCurrent(nullptr);
  }
  DrawContext canvasCtx(r, false, {0, 0}, 1, 1.f / scale);
  DrawContext::SetCurrent(&canvasCtx);
  for (Canvas* cv : CanvasesInDrawOrder()) {
    Node* n = cv->node();
    // The walk starts at the canvas node itself, so its ancestors' transform and group alpha are
    // gathered here.
    Affine2D parent = n->parent() ? WorldAffine(n->parent()) : Affine2D{};
    float alpha = n->parent() ? GroupAlpha(n->parent()) : 1.f;
    if (cv->worldSpace) {
      if (!cam) continue;
      // Text is laid out for its final size on screen: output scale 2, 100 canvas units per world
      // unit and a node scale of 0.01 give 2.
      DrawUiNode(world, n, parent, alpha, true, scale * worldPx * std::abs(n->lossyScale().y));
    } else {
      DrawUiNode(canvasCtx, n, parent, alpha, true, scale);
    }
  }
  DrawContext::SetCurrent(nullptr);
  SDL_RenderFlush(r);
}

// Without a window the scene is drawn directly and nothing is presented. With one, the frames A,
// A, A, B go as follows: the first is replayed to the window, the second is replayed into the
// picture and shown, the third only shows the picture, and the fourth is replayed to the window
// again. That makes three redraws.
void Renderer::RenderFrame() {
  if (!EnsureTarget()) return;
  if (!window_) {
    DrawScene();
    return;
  }
  // The frame is recorded first and drawn from the record: calls on one texture in a row go out
  // as one. A frame that draws what the last one drew is drawn once into a picture of the
  // canvas, which the frames after it only show until something changes.
  SDL_Renderer* r = renderer_;
  // Two records take turns as current and previous. The null check allocates one in each of the
  // first two frames, and after that they are reused.
  std::swap(frame_, lastFrame_);
  if (!frame_) frame_ = std::make_unique<DrawRecord>();
  frame_->Begin();
  DrawScene();
  frame_->End();
  const bool same = lastFrame_ && frame_->SameAs(*lastFrame_);
  const float scale = outputScale();
  const int w = std::max(1, static_cast<int>(std::lround(kCanvasWidth * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(kCanvasHeight * scale)));
  // The picture is made only once a frame repeats, and again when the output size changes. If
  // creation fails, canvas_ stays null and the branch below replays to the window as usual.
  if (same && (!canvas_ || canvasW_ != w || canvasH_ != h)) {
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    canvasW_ = w;
    canvasH_ = h;
    canvasValid_ = false;
  }
  if (!same || !canvas_) {
    frame_->Replay(r);
    canvasValid_ = false;
    ++redraws_;
  } else {
    if (!canvasValid_ && SDL_SetRenderTarget(r, canvas_) == 0) {
      // Switching to a texture target resets SDL's scale, so it must be set after the switch for
      // canvas units to fill the picture. Going back to the null target restores the window's own
      // scaling.
      SDL_RenderSetScale(r, scale, scale);
      frame_->Replay(r);
      SDL_SetRenderTarget(r, nullptr);
      canvasValid_ = true;
      ++redraws_;
    }
    // The back buffer's contents are undefined after a present, so even a frame that only shows
    // the picture repaints the bars.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_FRect full{0, 0, kCanvasWidth, kCanvasHeight};
    SDL_RenderCopyF(r, canvas_, nullptr, &full);
  }
  SDL_RenderPresent(r);
}

// Takes a point in canvas units with the origin in the centre and y up, and reads the output pixel
// containing it: (0, 0) is the middle of the canvas. Queued draws are flushed first so they count.
// A failed read returns the clear colour.
Color Renderer::ReadPixel(Vec2 canvas) {
  if (!EnsureTarget()) return Color::Clear();
  SDL_RenderFlush(renderer_);
  Vec2 o = ViewportOrigin(renderer_);
  float s = outputScale();
  SDL_Rect rect{static_cast<int>(std::floor(o.x + (kCanvasWidth * 0.5f + canvas.x) * s)),
                static_cast<int>(std::floor(o.y + (kCanvasHeight * 0.5f - canvas.y) * s)), 1, 1};
  Uint8 px[4] = {0, 0, 0, 0};
  if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return Color::Clear();
  return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
}

// Saves the canvas area alone, without letterbox bars, at output resolution. A failed read or
// write is logged with its reason and returns false; a missing target or surface returns false
// silently.
bool Renderer::Screenshot(const std::string& path) {
  if (!EnsureTarget()) return false;
  SDL_RenderFlush(renderer_);
  float s = outputScale();
  int w = static_cast<int>(std::lround(kCanvasWidth * s)), h = static_cast<int>(std::lround(kCanvasHeight * s));
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) return false;
  Vec2 o = ViewportOrigin(renderer_);
  SDL_Rect rect{static_cast<int>(std::lround(o.x)), static_cast<int>(std::lround(o.y)), w, h};
  bool ok = SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (ok) {
    // The canvas is opaque: drop the alpha the software target leaves behind.
    auto* p = static_cast<Uint8*>(shot->pixels);
    // Rows are stepped by the surface's pitch, which may exceed four bytes per pixel times the
    // width.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[y * shot->pitch + x * 4 + 3] = 255;
    std::string why;
    ok = SavePng(path, w, h, p, shot->pitch, &why);
    if (!ok) LogError("Screenshot: could not write " + path + ": " + why);
  } else {
    LogError("Screenshot: could not write " + path + ": " + SDL_GetError());
  }
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace wk
