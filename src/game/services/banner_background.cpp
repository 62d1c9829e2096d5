/*
 * Builds the strip behind the bottom banner and switches it with the ad network side's banner
 * state. Create leaves the image off; Start subscribes to the state event and then reads the
 * current state once; OnDestroy ends the subscription.
 */
#include "game/services/banner_background.h"

#include "engine/graphics.h"
#include "game/services/google_mobile_ads_manager.h"
#include "sdk/ad_overlay.h"

namespace whiskers {

BannerBackground* BannerBackground::Create(wk::Node* canvas) {
  wk::Node* n = canvas ? canvas->CreateChild("BannerBackground") : wk::World::Get().CreateNode("BannerBackground");
  auto* bb = n->AddComponent<BannerBackground>();
  wk::Node* strip = n->CreateChild("background");
  const float h = sdk::AdBannerViews::kStripHeight;
  // Positions count from the canvas centre: with a canvas 1000 high and h at 100, y is -500 + 50 =
  // -450, so the strip covers -500 to -400, flush with the bottom edge.
  strip->localPosition = {0, -wk::kCanvasHeight / 2 + h / 2};
  strip->AddComponent<wk::UIRect>()->size = {wk::kCanvasWidth, h};
  bb->background = strip->AddComponent<wk::Image>();
  bb->background->color = wk::Color::RGB(0x1B2430, 0.92f);
  // A press on the banner's place never reaches the board or a button behind it.
  bb->background->raycastTarget = true;
  bb->background->SetEnabled(false);
  return bb;
}

void BannerBackground::ShowBannerBackground(bool show) {
  if (background) background->SetEnabled(show);
}

void BannerBackground::Start() {
  GoogleMobileAdsManager* net = GoogleMobileAdsManager::instance.get();
  if (!net || listener_) return;
  wk::Ref<BannerBackground> self(this);
  listener_ = net->OnBannerStateChanged.Add([self](bool visible) {
    if (self) self->ShowBannerBackground(visible);
  });
  // The event reports changes only from now on; a banner shown before this subscription is picked
  // up here.
  ShowBannerBackground(net->IsBannerVisible());
}

void BannerBackground::OnDestroy() {
  if (GoogleMobileAdsManager* net = GoogleMobileAdsManager::instance.get(); net && listener_)
    net->OnBannerStateChanged.Remove(listener_);
}

}  // namespace whiskers
