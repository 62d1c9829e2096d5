#include "sdk/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/paint.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/warmup.h"
#include "sdk/standin_art.h"

namespace whiskers::sdk {
namespace {

using art::Cached;
using art::Label;
using art::Picture;
using art::Rect;
using art::RoundRect;

using wk::Color;
using wk::Fill;
using wk::Image32;
using wk::Vec2;

// Above every canvas of the game; the banners sit just below the full-screen card.
constexpr int kOverlayOrder = 1000;
constexpr int kBannerOrder = 950;

const Color kInk = Color::RGB(0x2B2D42);
const Color kMuted = Color::RGB(0x6C6F80);

// The card in two steps: its shape, then the shadow under it.
const wk::Warmup::Steps& CardSteps() {
  // Shown twice its size, plain white: three quarters of its texels look the same.
  static const wk::Warmup::Steps steps{[] {
                                         // The 16 pixel margin around the 470 by 680 shape is room
                                         // for the shadow that the second step adds. Build shows
                                         // the texture at 1004 by 1424, twice 502 by 712, so the
                                         // margin becomes 32 units a side.
                                         Image32 im = Image32::Scaled(470 + 32, 680 + 32, 0.75f);
                                         im.FillRoundRect(16, 16, 470, 680, 36, Color::RGB(0xFBFBFD));
                                         return im;
                                       },
                                       {[](Image32& im) { art::AddCardShadow(im); }}};
  return steps;
}
// QueueArt and CardTexture must name the same slot and steps, or the card painted ahead would not
// be the one that is shown.
wk::TexturePtr& CardSlot() {
  static wk::TexturePtr t;
  return t;
}
wk::TexturePtr CardTexture() { return wk::Warmup::KeptSteps(CardSlot(), CardSteps()); }
// The string is the cache key, so a new picture needs a key of its own.
wk::TexturePtr BadgeTexture() {
  return Cached("badge", [] { return RoundRect(220, 70, 35, Color::RGB(0xFFD23F)); });
}
wk::TexturePtr ButtonTexture() {
  return Cached("button", [] {
    return RoundRect(600, 140, 70, Fill::Linear({0, 0}, Color::RGB(0x3FC07A), {0, 140}, Color::RGB(0x23965A)));
  });
}
// The disc and the cross are separate pictures so that Refresh can hide the cross and put the
// countdown number on the disc.
wk::TexturePtr DiscTexture() {
  return Cached("disc", [] {
    Image32 im(120, 120);
    im.FillCircle({60, 60}, 58, Color{0.08f, 0.09f, 0.12f, 0.85f});
    im.FillRing({60, 60}, 58, 4, Color{1, 1, 1, 0.75f});
    return im.ToTexture();
  });
}
wk::TexturePtr CrossTexture() {
  return Cached("cross", [] {
    Image32 im(120, 120);
    im.StrokePolyline({{38, 38}, {82, 82}}, 12, Color::White());
    im.StrokePolyline({{82, 38}, {38, 82}}, 12, Color::White());
    return im.ToTexture();
  });
}
wk::TexturePtr SolidTexture() { return wk::Texture::White(); }

// The card's picture: a made-up product on a soft gradient, one per format so they are told apart
// at a glance.
wk::TexturePtr HeroTexture(AdFormat f) {
  // The format's name is part of the key, which keeps the pictures of different formats apart.
  // Drawing coordinates count y downwards from the top, unlike canvas positions, where a larger y
  // is further up.
  return Cached(std::string("hero-") + FormatName(f), [f] {
    const int w = 430, h = 320;
    // Shown twice its size: three quarters of its texels look the same.
    Image32 im = Image32::Scaled(w, h, 0.75f);
    Color top = Color::RGB(0x7FD3F7), bottom = Color::RGB(0x3A7BD5);
    if (f == AdFormat::rewarded) top = Color::RGB(0xFFB86B), bottom = Color::RGB(0xE0507A);
    if (f == AdFormat::appopen) top = Color::RGB(0xB8F2C8), bottom = Color::RGB(0x3BAE8A);
    if (f == AdFormat::backfill) top = Color::RGB(0xD7C6FF), bottom = Color::RGB(0x7A5CE0);
    im.FillRoundRect(0, 0, w, h, 24, Fill::Linear({0, 0}, top, {0, static_cast<float>(h)}, bottom));
    im.FillCircle({340, 70}, 46, Color{1, 1, 1, 0.35f});
    im.FillEllipse({215, 290}, {260, 60}, Color{1, 1, 1, 0.18f});
    switch (f) {
      case AdFormat::rewarded: {  // a ball of yarn with a loose thread
        im.FillCircle({215, 165}, 92, Fill::Radial({185, 135}, 130, Color::RGB(0xFF8FB1), Color::RGB(0xC2185B)));
        for (int i = 0; i < 4; ++i) {
          // The four strands start at y 125, 153, 181 and 209, and each rises by 30 in the middle,
          // so the top one peaks at 95.
          const float y = 125 + 28.0f * static_cast<float>(i);
          im.StrokePolyline({{140, y}, {215, y - 30}, {290, y}}, 5, Color{1, 1, 1, 0.45f});
        }
        im.StrokePolyline({{300, 200}, {350, 240}, {330, 280}, {380, 300}}, 6, Color::RGB(0xC2185B));
        break;
      }
      case AdFormat::appopen: {  // a door left ajar with light behind it
        im.FillRoundRect(150, 60, 130, 210, 12, Color::RGB(0xFFF3C4));
        im.FillPolygon({{150, 60}, {225, 80}, {225, 255}, {150, 270}}, Color::RGB(0x8D5A3B));
        im.FillCircle({212, 170}, 7, Color::RGB(0xFFD23F));
        break;
      }
      case AdFormat::backfill: {  // a cushion with a sleeping cat's outline
        im.FillEllipse({215, 220}, {150, 55}, Color::RGB(0xFFCF70));
        im.FillEllipse({215, 180}, {90, 52}, Color::RGB(0x5A4A78));
        im.FillCircle({290, 160}, 34, Color::RGB(0x5A4A78));
        im.FillPolygon({{268, 136}, {276, 104}, {290, 130}}, Color::RGB(0x5A4A78));
        im.FillPolygon({{292, 128}, {308, 102}, {314, 136}}, Color::RGB(0x5A4A78));
        break;
      }
      default: {  // a fish, for a tuna snack
        im.FillEllipse({200, 165}, {110, 62}, Fill::Linear({200, 100}, Color::RGB(0xFFE08A), {200, 230},
                                                             Color::RGB(0xFF9F43)));
        im.FillPolygon({{300, 165}, {370, 110}, {370, 220}}, Color::RGB(0xFF9F43));
        im.FillCircle({140, 150}, 12, Color::White());
        im.FillCircle({137, 150}, 6, kInk);
        im.StrokePolyline({{200, 120}, {230, 165}, {200, 210}}, 5, Color{1, 1, 1, 0.6f});
        break;
      }
    }
    return im.ToTexture();
  });
}

struct Copy {
  const char* headline;
  const char* body;
  const char* action;
};

// The texts are string literals, so the pointers stay valid after the return. The default goes
// with the default picture in HeroTexture; a format given its own text here needs its own picture
// there.
Copy CopyFor(AdFormat f) {
  switch (f) {
    case AdFormat::rewarded: return {"Yarn Kingdom", "Watch to the end to earn your reward.", "Play now"};
    case AdFormat::appopen: return {"Welcome back!", "Shown on your way back into the app.", "Learn more"};
    case AdFormat::backfill: return {"Cozy Cat Beds", "Soft cushions for long naps.", "Shop now"};
    default: return {"Purrfect Tuna Snacks", "Crunchy treats your cat will love.", "Learn more"};
  }
}

// Empty until the first Present. The queries read it directly instead of calling Ensure, so asking
// whether an ad is up does not build the overlay.
wk::Ref<AdOverlay>& Current() {
  static wk::Ref<AdOverlay> current;
  return current;
}

}  // namespace

// ---------------------------------------------------------------- the full-screen card

AdOverlay* AdOverlay::Ensure() {
  // An overlay already being destroyed counts as gone, and a fresh one is built. DontDestroyOnLoad
  // below keeps the card through a scene change, which would otherwise take it away with its
  // callbacks still due.
  if (AdOverlay* o = Current().get(); o && !o->IsDestroying()) return o;
  wk::Node* n = wk::World::Get().CreateNode("AdOverlay");
  n->AddComponent<wk::Canvas>()->sortingOrder = kOverlayOrder;
  n->DontDestroyOnLoad();
  auto* o = n->AddComponent<AdOverlay>();
  o->Build();
  Current() = o;
  return o;
}

// Builds the node tree once per overlay, mostly with empty texts, and leaves it inactive for
// Present to fill in. Positions are offsets from the parent's centre.
void AdOverlay::Build() {
  root_ = node()->CreateChild("root");
  // The backdrop takes every press, so nothing behind the ad is touched.
  Picture(root_, "backdrop", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight}, SolidTexture(),
          Color{0.04f, 0.05f, 0.08f, 0.94f}, true);
  wk::Node* card = Picture(root_, "card", {0, -20}, {940 + 64, 1360 + 64}, CardTexture())->node();
  Picture(card, "badge", {-330, 610}, {220, 70}, BadgeTexture());
  Label(card, "badgeText", "Test Ad", {-330, 612}, {220, 70}, 38, kInk);
  kindText_ = Label(card, "kind", "", {150, 612}, {560, 60}, 34, kMuted, false);
  kindText_->alignH = wk::TextAlignH::Right;
  hero_ = Picture(card, "hero", {0, 230}, {860, 640}, HeroTexture(AdFormat::inter));
  headline_ = Label(card, "headline", "", {0, -160}, {860, 90}, 64, kInk);
  body_ = Label(card, "body", "", {0, -250}, {820, 70}, 40, kMuted, false);
  Label(card, "note", "A simulated ad: nothing was requested from the internet.", {0, -310}, {860, 50}, 28,
        kMuted, false);

  progress_ = Rect(card, "progress", {0, -400}, {760, 90});
  progressTrack_ = Picture(progress_, "track", {0, -22}, {760, 30}, SolidTexture(), Color::RGB(0xE3E5EE));
  progressFill_ = Picture(progress_, "fill", {0, -22}, {760, 30}, SolidTexture(), Color::RGB(0xFF7A59));
  progressText_ = Label(progress_, "text", "", {0, 24}, {760, 50}, 36, kInk);

  wk::Image* action = Picture(card, "btnAction", {0, -550}, {600, 140}, ButtonTexture(), Color::White(), true);
  // The listener can hold a bare this because the button sits below the overlay's own node and
  // goes away with it.
  action->node()->AddComponent<wk::Button>()->onClick.AddListener([this] { OnAction(); });
  Label(action->node(), "label", "", {0, 4}, {600, 140}, 52, Color::White());
  wk::UiPaths::Register("AdOverlay/btnAction", action->node());

  // The close button hangs on the root and not on the card: at y 860 it lies above the card, whose
  // shape ends at 660 (-20 plus half of 1360).
  wk::Image* close = Picture(root_, "btnClose", {440, 860}, {120, 120}, DiscTexture(), Color::White(), true);
  close_ = close->node()->AddComponent<wk::Button>();
  close_->onClick.AddListener([this] { OnClose(); });
  closeIcon_ = Picture(close->node(), "icon", {0, 0}, {120, 120}, CrossTexture());
  closeCount_ = Label(close->node(), "count", "", {0, 2}, {120, 120}, 52, Color::White());
  wk::UiPaths::Register("AdOverlay/btnClose", close->node());
  root_->SetActive(false);
}

bool AdOverlay::Present(FullScreenAdSpec spec) {
  AdOverlay* o = Ensure();
  // A second ad is refused, not queued: its spec is dropped and none of its callbacks run, so the
  // caller has to act on the false.
  if (o->showing_) return false;
  const Copy copy = CopyFor(spec.format);
  o->spec_ = std::move(spec);
  o->showing_ = true;
  // The same overlay serves ad after ad. A reward flag left set would withhold this ad's reward,
  // and leftover seconds would unlock closing too early.
  o->rewarded_ = false;
  o->elapsed_ = 0;
  o->kindText_->text = o->spec_.kind + " \xC2\xB7 " + o->spec_.network;
  o->headline_->text = copy.headline;
  o->body_->text = copy.body;
  o->hero_->sprite = HeroTexture(o->spec_.format);
  // The path has to match the node names given in Build; after a rename there, the lookup would
  // fail quietly and the button would lose its text.
  if (auto* label = o->node()->Find("root/card/btnAction/label"))
    if (auto* t = label->GetComponent<wk::Text>()) t->text = copy.action;
  // The bar counts down to a reward; every ad says when it can be closed.
  o->progressTrack_->node()->SetActive(o->spec_.rewardAfter >= 0);
  o->progressFill_->node()->SetActive(o->spec_.rewardAfter >= 0);
  o->node()->SetAsLastSibling();
  o->root_->SetActive(true);
  // Sets the countdown and the bar at once; waiting for Update could leave the last ad's numbers
  // on the card for a frame.
  o->Refresh();
  // The ad's screen is in front now: its sound pauses and the back key belongs to the ad. The
  // game's clock holds from the next frame on, whatever step of a frame (or none) put the ad up,
  // so a replay that puts it up at another point of the same frame sees the same game time.
  o->freezePending_ = true;
  wk::Audio::SetAppPaused(true);
  // The filter holds a Ref, which it tests before use, in case it outlives the overlay. It returns
  // true for every key to keep them from the game, and merely notes a back press: closing right
  // here would replace the filter from inside its own call, so Update does it. Escape is ignored
  // while the close button is locked.
  wk::Ref<AdOverlay> self(o);
  wk::Input::SetKeyFilter([self](wk::Key k) {
    if (self && k == wk::Key::Escape && self->close_ && self->close_->interactable) self->backPressed_ = true;
    return true;
  });
  wk::DeviceLog::Info(std::string("Ad stand-in: showing ") + FormatName(o->spec_.format));
  return true;
}

bool AdOverlay::IsShowing() {
  AdOverlay* o = Current().get();
  return o && o->showing_;
}

std::optional<AdFormat> AdOverlay::Showing() {
  if (!IsShowing()) return std::nullopt;
  return Current()->spec_.format;
}

float AdOverlay::ShownFor() { return IsShowing() ? Current()->elapsed_ : 0; }

// Does nothing when no ad is up. Clearing the spec drops its callbacks unrun, which is why OnClose
// takes onClosed out first.
void AdOverlay::Dismiss() {
  AdOverlay* o = Current().get();
  if (!o || !o->showing_) return;
  o->showing_ = false;
  o->spec_ = {};
  o->root_->SetActive(false);
  o->freezePending_ = false;
  // The clock is put back only if an Update stopped it. For an ad dismissed before that,
  // savedTimeScale_ does not belong to this ad and must not be applied.
  if (std::exchange(o->frozen_, false)) wk::Time::timeScale = o->savedTimeScale_;
  wk::Audio::SetAppPaused(false);
  wk::Input::SetKeyFilter(nullptr);
}

// Covers the overlay being destroyed while an ad is up: a time scale left at 0 would hold the game
// still, and the filter would go on swallowing keys.
void AdOverlay::OnDestroy() {
  if (frozen_) wk::Time::timeScale = savedTimeScale_;
  if (showing_) wk::Input::SetKeyFilter(nullptr);
}

void AdOverlay::Update() {
  if (!showing_) return;
  // The scale is saved here and not in Present, so a change made in between is respected. If the
  // game runs at 0.5 by now, it stands at 0 under the ad and returns to 0.5 afterwards.
  if (std::exchange(freezePending_, false)) {
    frozen_ = true;
    savedTimeScale_ = wk::Time::timeScale;
    wk::Time::timeScale = 0;
  }
  // Scaled time would stand still here, since the ad itself has set the scale to 0.
  elapsed_ += wk::Time::unscaledDeltaTime;
  // The small tolerance absorbs rounding in the summed frame times: for a reward due at 5 s,
  // 4.99995 already counts. The flag is set before the callback runs, so an ad grants its reward
  // once.
  if (spec_.rewardAfter >= 0 && !rewarded_ && elapsed_ + 1e-4f >= spec_.rewardAfter) {
    rewarded_ = true;
    if (spec_.onReward) spec_.onReward();
  }
  Refresh();
  // Comes after Refresh so that the press is judged by this frame's state of the close button. The
  // exchange uses the press up, whether or not it closes the ad.
  if (std::exchange(backPressed_, false)) OnClose();
}

// Works out the whole display from elapsed_, spec_ and rewarded_, so Present and Update can share
// it.
void AdOverlay::Refresh() {
  const bool closable = elapsed_ + 1e-4f >= spec_.closableAfter;
  close_->interactable = closable;
  closeIcon_->node()->SetActive(closable);
  closeCount_->node()->SetActive(!closable);
  // Rounds up: with 5 s to wait and 3.2 s gone, 1.8 s are left and the disc shows 2. The tolerance
  // is the one used for closable, so the number does not drop to 0 while the button is still
  // locked.
  if (!closable)
    closeCount_->text = std::to_string(static_cast<int>(std::ceil(spec_.closableAfter - elapsed_ - 1e-4f)));
  // The tolerance keeps a rounding error from adding a second: 3.00005 s left reads 3, not 4. An
  // overrun is clamped and reads 0.
  auto seconds = [](float left) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, left) - 1e-4f))); };
  if (spec_.rewardAfter >= 0) {
    // A reward due at once gives a full bar without dividing by zero; otherwise 7.5 s of 30 fill a
    // quarter.
    progressFill_->fillAmount = spec_.rewardAfter > 0 ? std::min(1.0f, elapsed_ / spec_.rewardAfter) : 1;
    progressText_->text = rewarded_ ? "Reward earned: close to collect"
                                    : "Reward in " + seconds(spec_.rewardAfter - elapsed_) +
                                          " s \xC2\xB7 closing forfeits it";
  } else {
    progressText_->text =
        closable ? "You can close the ad now." : "You can close the ad in " + seconds(spec_.closableAfter - elapsed_) + " s";
  }
}

// The back key arrives here as well as the button, so the lock is checked again. The callback is
// moved out before Dismiss clears the spec and runs last, when the overlay is free and the
// callback may present the next ad.
void AdOverlay::OnClose() {
  if (!showing_ || !close_->interactable) return;
  auto closed = std::move(spec_.onClosed);
  Dismiss();
  if (closed) closed();
}

// The ad stays up and its countdown goes on. Each press opens the page and reports a click, so
// onClicked can run several times for one ad.
void AdOverlay::OnAction() {
  if (!showing_) return;
  wk::Platform::OpenURL("https://example.com/test-ad");
  if (spec_.onClicked) spec_.onClicked();
}

// ---------------------------------------------------------------- banners

namespace {

// The two flags are kept apart so that loading and showing may come in either order; Apply
// combines them.
struct BannerView {
  AdBannerViews::Kind kind;
  bool visible = false;
  bool loaded = false;
  wk::Ref<wk::Node> node;
};

// Handles count up from 1 and are not used again, even after Reset, so an old handle cannot reach
// a newer view.
struct Banners {
  std::map<int, BannerView> views;
  int next = 1;
  wk::Ref<wk::Node> canvas;
};

// Never destroyed: the SDKs let go of their views from their own destructors, at any moment.
Banners& B() {
  static auto* b = new Banners();
  return *b;
}

// These names appear in node names and strip captions and are what OnScreen returns, so changing
// one also changes what scripts have to match.
const char* KindName(AdBannerViews::Kind k) {
  switch (k) {
    case AdBannerViews::Kind::MediationBanner: return "mediation";
    case AdBannerViews::Kind::CollapsibleBanner: return "collapsible";
    case AdBannerViews::Kind::NormalBanner: return "normal";
    case AdBannerViews::Kind::MediumRectangle: return "mrec";
  }
  return "?";
}

// Half the strip's height of 110 units; the thin darker line at y 0 marks its top edge.
wk::TexturePtr StripTexture() {
  return Cached("strip", [] {
    Image32 im(540, 55);
    im.FillAll(Fill::Linear({0, 0}, Color::RGB(0xFFFFFF), {0, 55}, Color::RGB(0xEEF0F6)));
    im.FillRoundRect(0, 0, 540, 1.5f, 0, Color::RGB(0xC9CDD8));
    return im.ToTexture();
  });
}

wk::TexturePtr IconTexture() {
  return Cached("icon", [] {
    Image32 im(84, 84);
    im.FillRoundRect(2, 2, 80, 80, 18, Fill::Linear({0, 0}, Color::RGB(0xFFB86B), {0, 84}, Color::RGB(0xE0507A)));
    im.FillCircle({42, 44}, 22, Color{1, 1, 1, 0.9f});
    im.FillCircle({42, 44}, 12, Color::RGB(0xE0507A));
    return im.ToTexture();
  });
}

// Makes the banners' shared canvas on first need, and again if the old one has been destroyed.
wk::Node* Canvas() {
  Banners& b = B();
  if (wk::Node* n = b.canvas.get(); n && !n->IsDestroying()) return n;
  wk::Node* n = wk::World::Get().CreateNode("AdBanners");
  n->AddComponent<wk::Canvas>()->sortingOrder = kBannerOrder;
  n->DontDestroyOnLoad();
  b.canvas = n;
  return n;
}

wk::Node* BuildView(AdBannerViews::Kind kind, int handle) {
  const bool mrec = kind == AdBannerViews::Kind::MediumRectangle;
  const float h = AdBannerViews::kStripHeight;
  const Vec2 size = mrec ? Vec2{900, 750} : Vec2{wk::kCanvasWidth, h};
  // Measured up from the bottom edge, the medium rectangle's centre is at 110 + 375 + 10 = 495, so
  // its lower edge is at 120, 10 above the strip. The strip kinds all share one place with its
  // centre at 55, so two shown together overlap.
  const Vec2 pos = mrec ? Vec2{0, -wk::kCanvasHeight / 2 + h + size.y / 2 + 10} : Vec2{0, -wk::kCanvasHeight / 2 + h / 2};
  wk::Node* n = Rect(Canvas(), std::string("banner-") + KindName(kind) + "-" + std::to_string(handle), pos, size);
  // A banner takes the presses on it, as a real one does, so nothing under it is tapped.
  auto* bg = n->AddComponent<wk::Image>();
  bg->sprite = mrec ? CardTexture() : StripTexture();
  bg->raycastTarget = true;
  if (mrec) {
    Picture(n, "hero", {0, 80}, {820, 460}, HeroTexture(AdFormat::backfill));
    Label(n, "headline", "Cozy Cat Beds", {0, -210}, {820, 70}, 52, kInk);
    Label(n, "badge", "Test Ad \xC2\xB7 medium rectangle", {0, -290}, {820, 50}, 32, kMuted, false);
  } else {
    Picture(n, "icon", {-475, 0}, {80, 80}, IconTexture());
    wk::Text* title = Label(n, "title", "Yarn Kingdom", {-115, 22}, {580, 50}, 40, kInk);
    title->alignH = wk::TextAlignH::Left;
    title->wrap = false;
    Picture(n, "badge", {-352, -24}, {106, 34}, BadgeTexture());
    Label(n, "badgeText", "Test Ad", {-352, -23}, {106, 34}, 22, kInk);
    const std::string sub = std::string(KindName(kind)) + " banner \xC2\xB7 simulated";
    wk::Text* line = Label(n, "kind", sub, {-5, -24}, {580, 40}, 28, kMuted, false);
    line->alignH = wk::TextAlignH::Left;
    line->wrap = false;
    Picture(n, "cta", {430, 0}, {170, 70}, ButtonTexture());
    Label(n, "ctaText", "Open", {430, 2}, {170, 70}, 34, Color::White());
  }
  // Matches the two flags of a new view, which both start false.
  n->SetActive(false);
  return n;
}

// The node can be gone while its record remains; the flags are then kept without anything to show.
void Apply(BannerView& v) {
  if (wk::Node* n = v.node.get()) n->SetActive(v.visible && v.loaded);
}

}  // namespace

int AdBannerViews::Create(Kind kind) {
  Banners& b = B();
  const int handle = b.next++;
  BannerView v{kind};
  v.node = BuildView(kind, handle);
  b.views.emplace(handle, std::move(v));
  return handle;
}

// An unknown handle is ignored, so a call that comes after Destroy or Reset does nothing.
void AdBannerViews::SetVisible(int handle, bool visible) {
  auto it = B().views.find(handle);
  if (it == B().views.end()) return;
  it->second.visible = visible;
  Apply(it->second);
}

// A view already set visible appears at this call; a hidden one just remembers that it is loaded.
void AdBannerViews::SetLoaded(int handle, bool loaded) {
  auto it = B().views.find(handle);
  if (it == B().views.end()) return;
  it->second.loaded = loaded;
  Apply(it->second);
}

// Both the node and the record go; a second call with the same handle finds nothing and returns.
void AdBannerViews::Destroy(int handle) {
  auto it = B().views.find(handle);
  if (it == B().views.end()) return;
  if (wk::Node* n = it->second.node.get()) wk::Destroy(n);
  B().views.erase(it);
}

// Asks the node and not the flags, so a view under an inactive parent counts as off screen.
bool AdBannerViews::IsOnScreen(int handle) {
  auto it = B().views.find(handle);
  if (it == B().views.end()) return false;
  wk::Node* n = it->second.node.get();
  return n && n->activeInHierarchy();
}

// The map is sorted by handle, so names come in order of creation: a mediation view followed by a
// medium rectangle gives "mediation,mrec".
std::string AdBannerViews::OnScreen() {
  std::string out;
  for (auto& [h, v] : B().views)
    if (IsOnScreen(h)) out += std::string(out.empty() ? "" : ",") + KindName(v.kind);
  return out;
}

// The canvas and the handle counter stay, ready for the next Create.
void AdBannerViews::Reset() {
  for (auto& [h, v] : B().views)
    if (wk::Node* n = v.node.get()) wk::Destroy(n);
  B().views.clear();
}

void AdOverlay::QueueArt() {
  wk::Warmup::AddSteps(CardSlot(), CardSteps());
  // The returned textures can be dropped, since calling the painter is enough to fill the cache
  // under its key.
  for (auto* paint : {BadgeTexture, ButtonTexture, DiscTexture, CrossTexture, StripTexture, IconTexture})
    wk::Warmup::Add([paint] { paint(); });
  // The pictures of the formats a card shows (a medium rectangle shows the backfill's; a banner
  // none).
  for (AdFormat f : {AdFormat::inter, AdFormat::rewarded, AdFormat::appopen, AdFormat::backfill})
    wk::Warmup::Add([f] { HeroTexture(f); });
}

}  // namespace whiskers::sdk
