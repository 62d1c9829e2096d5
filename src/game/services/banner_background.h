// The image behind the bottom banner: on while a banner is meant to be on screen, so the strip
// is never empty while the banner loads. Listens to the ad network side's banner state.
// Free of SDL.
#pragma once
#include "engine/singleton.h"
#include "engine/ui.h"

namespace whiskers {

class BannerBackground : public wk::Singleton<BannerBackground> {
 public:
  /// Set in the scene.
  wk::Image* background = nullptr;

  /// Makes the strip at the bottom of `canvas`, off until a banner is meant to be on screen.
  static BannerBackground* Create(wk::Node* canvas);
  void ShowBannerBackground(bool show);

  void Start() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};

}  // namespace whiskers
