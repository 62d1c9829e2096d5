// The ad network SDK as the game sees it: initialisation, an interstitial and an app-open ad
// loaded as objects that are shown once, and banner views (standard or publisher) at the bottom
// of the screen. A phone build binds the real SDK; the desktop runs SimulatedAdNetworkSdk, which
// loads on the simulator's clock, shows on the test-ad overlay and the bottom strip, and raises
// every event on the main loop. Must not depend on the game.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sdk/sdk_event.h"

namespace whiskers::sdk {

/// A paid event's value: micros of the currency.
struct AdValue {
  long long Value = 0;
  std::string CurrencyCode = "USD";
  int Precision = 0;
};

struct AdError {
  int code = 0;
  std::string message;
  std::string ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }
};
using LoadAdError = AdError;

struct ResponseInfo {
  std::string responseId;
  std::string adapter;
  std::string ToString() const { return "{ ResponseId: " + responseId + ", Adapter: " + adapter + " }"; }
};

/// A request: a plain one, or a publisher request; extras are key/value pairs for the network.
struct AdRequest {
  bool publisher = false;
  std::map<std::string, std::string> extras;
};

/// Size in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
};

enum class AdPosition { Bottom, Top };

/// A full-screen ad (interstitial or app-open): shown at most once.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual ResponseInfo GetResponseInfo() const = 0;

  SdkEvent<AdValue> OnAdPaid;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;
  SdkEvent<> OnAdFullScreenContentOpened;
  SdkEvent<> OnAdFullScreenContentClosed;
  SdkEvent<AdError> OnAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {};
class AppOpenAd : public FullScreenAd {};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual bool IsDestroyed() const = 0;

  SdkEvent<AdValue> OnAdPaid;
  SdkEvent<> OnBannerAdLoaded;
  SdkEvent<LoadAdError> OnBannerAdLoadFailed;
};

class AdNetworkSdk {
 public:
  virtual ~AdNetworkSdk() = default;
  using InterstitialLoaded = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
  using AppOpenLoaded = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;

  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  /// Starts initialising; `onComplete` runs when done.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  /// Exactly one of the two arguments of `done` is set.
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded done) = 0;
  virtual void LoadAppOpen(const std::string& adUnitId, const AdRequest& request, AppOpenLoaded done) = 0;
  /// `publisher`: a publisher banner view (else a standard one). Like a real view it is on screen
  /// once loaded unless it was hidden.
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position, bool publisher) = 0;
  /// The anchored adaptive size for the current orientation at full screen width.
  virtual AdSize AnchoredAdaptiveFullWidth() const = 0;
};

/// The binding in use: the simulated SDK unless one was installed.
AdNetworkSdk& AdNetwork();
/// Installs a binding (nullptr: a fresh simulated SDK; tests).
void SetAdNetwork(std::unique_ptr<AdNetworkSdk> sdk);

}  // namespace whiskers::sdk
