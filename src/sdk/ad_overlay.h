// What the simulated ad SDKs put on screen. A full-screen ad is a test-ad card on a canvas above
// everything, with a countdown and the close button "AdOverlay/btnClose"; while it is up the game
// takes no taps, no back key, and its game time stands still (Time::timeScale 0), as under a real
// ad's own screen. Banners are views in a strip along the bottom of the canvas, the medium
// rectangle a card just above it. Counting runs on real time. Must not depend on the game.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/object.h"
#include "sdk/ad_simulator.h"

namespace wk {
class Button;
class Image;
class Text;
}  // namespace wk

namespace whiskers::sdk {

/// One full-screen ad to put up.
struct FullScreenAdSpec {
  AdFormat format = AdFormat::inter;
  std::string kind;       ///< "Interstitial", "Rewarded video", "App open"
  std::string network;    ///< which SDK serves it, shown small on the card
  float closableAfter = 0;  ///< seconds before the close button works
  float rewardAfter = -1;   ///< seconds until the reward is granted; below 0: no reward
  std::function<void()> onReward;   ///< the countdown reached rewardAfter
  std::function<void()> onClicked;  ///< the player pressed the ad's action button
  std::function<void()> onClosed;   ///< the player closed it (the overlay is already down)
};

class AdOverlay : public wk::Component {
 public:
  /// Puts the ad up. False when another full-screen ad is up already.
  static bool Present(FullScreenAdSpec spec);
  static bool IsShowing();
  /// The format on screen, if any.
  static std::optional<AdFormat> Showing();
  /// Seconds the ad on screen has been up (0 when none).
  static float ShownFor();
  /// Takes the overlay down without any notification (tests, a binding being replaced).
  static void Dismiss();
  /// Queues the painting of the ads' pictures (wk::Warmup), so no ad paints when it shows.
  static void QueueArt();

  void Update() override;
  void OnDestroy() override;

 private:
  static AdOverlay* Ensure();
  void Build();
  void Refresh();
  void OnClose();
  void OnAction();

  FullScreenAdSpec spec_;
  bool showing_ = false;
  bool rewarded_ = false;
  bool backPressed_ = false;
  bool freezePending_ = false;
  bool frozen_ = false;
  float elapsed_ = 0;
  float savedTimeScale_ = 1;
  wk::Node* root_ = nullptr;
  wk::Button* close_ = nullptr;
  wk::Image* closeIcon_ = nullptr;
  wk::Text* closeCount_ = nullptr;
  wk::Text* kindText_ = nullptr;
  wk::Text* headline_ = nullptr;
  wk::Text* body_ = nullptr;
  wk::Text* progressText_ = nullptr;
  wk::Image* progressTrack_ = nullptr;
  wk::Image* progressFill_ = nullptr;
  wk::Node* progress_ = nullptr;
  wk::Image* hero_ = nullptr;
};

/// Banner views on screen: each simulated banner or medium rectangle owns one.
class AdBannerViews {
 public:
  AdBannerViews() = delete;
  enum class Kind { MediationBanner, CollapsibleBanner, NormalBanner, MediumRectangle };
  /// A new, hidden view; returns its handle.
  static int Create(Kind kind);
  /// Shown only while `visible` and loaded.
  static void SetVisible(int handle, bool visible);
  static void SetLoaded(int handle, bool loaded);
  static void Destroy(int handle);
  /// True while the view is drawn.
  static bool IsOnScreen(int handle);
  /// Script names of the views on screen, bottom strip first ("mediation", "collapsible",
  /// "normal", "mrec"); "" when none.
  static std::string OnScreen();
  /// Height of the bottom strip in canvas units.
  static constexpr float kStripHeight = 110;
  /// Forgets every view (tests).
  static void Reset();
};

}  // namespace whiskers::sdk
