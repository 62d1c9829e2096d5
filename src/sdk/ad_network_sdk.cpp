// The simulated ad network SDK.
#include "sdk/ad_network_sdk.h"

#include <stdexcept>
#include <utility>

#include "engine/log.h"
#include "sdk/ad_overlay.h"
#include "sdk/ad_simulator.h"

namespace whiskers::sdk {
namespace {

// Shared by all formats, so a response id is not repeated within a run even when two formats load
// in turn.
int g_responses = 0;

// Decides how a load ends; no value means success. The fill draw happens only if the network draw
// did not fail, so with failLoad 0.1 and fill 0.9 about 81% of loads succeed (0.9 * 0.9). An empty
// id fails before any draw.
std::optional<AdError> LoadOutcome(AdFormat f, const std::string& id) {
  const AdFormatSettings& s = AdSimulator::Settings()[f];
  if (id.empty()) return AdError{1, "Invalid request: the ad unit id is empty"};
  if (AdSimulator::Chance(s.failLoad)) return AdError{2, "Network error (simulated)"};
  if (!AdSimulator::Chance(s.fill)) return AdError{3, "No fill"};
  return std::nullopt;
}

ResponseInfo NewResponse(AdFormat f) {
  return {std::string("sim-") + FormatName(f) + "-" + std::to_string(++g_responses), "SimulatedAdapter"};
}

// Interstitial and app-open ads behave alike: shown once, on the overlay.
template <class Base>
class SimFullScreenAd final : public Base, public std::enable_shared_from_this<SimFullScreenAd<Base>> {
 public:
  SimFullScreenAd(AdFormat format, ResponseInfo response) : format_(format), response_(std::move(response)) {}

  // An ad is good for one Show; a caller needs to load a new one afterwards.
  bool CanShowAd() const override { return !shown_ && !destroyed_; }
  ResponseInfo GetResponseInfo() const override { return response_; }
  void Destroy() override { destroyed_ = true; }

  void Show() override {
    if (!CanShowAd()) return Failed(0, destroyed_ ? "The ad was destroyed" : "The ad has already been shown");
    // Set before the failure draw and before the overlay is asked, so an attempt that fails to
    // display uses up the ad as well.
    shown_ = true;
    const AdSimSettings& s = AdSimulator::Settings();
    if (AdSimulator::Chance(s[format_].failDisplay)) return Failed(0, "Simulated display failure");
    // Click and show events hold the ad weakly, so a pending one does not keep alive an ad its
    // owner has dropped.
    std::weak_ptr<SimFullScreenAd> self = this->weak_from_this();
    FullScreenAdSpec spec;
    spec.format = format_;
    spec.kind = format_ == AdFormat::appopen ? "App open" : "Interstitial";
    spec.network = "ad network";
    spec.closableAfter = format_ == AdFormat::appopen ? s.appOpenCloseAfter : s.interCloseAfter;
    spec.onClicked = [self] { Raise(self, [](SimFullScreenAd& a) { a.OnAdClicked.Invoke(); }); };
    // The screen holds its ad while it is up: dropping it meanwhile must not lose the close.
    spec.onClosed = [held = this->shared_from_this()] {
      AdSimulator::Deliver([held] { held->OnAdFullScreenContentClosed.Invoke(); });
    };
    // The overlay takes one full-screen ad at a time; a refusal is reported through the failed
    // event, and no opened or paid event follows.
    if (!AdOverlay::Present(std::move(spec))) return Failed(0, "Another full-screen ad is showing");
    // The revenue is in millionths of a dollar: 5000 stands for 0.005 USD.
    const AdValue paid{s[format_].revenueMicros, "USD", 1};
    // The three events go out in one delivery, so listeners get them in this order: opened,
    // impression, paid.
    Raise(self, [paid](SimFullScreenAd& a) {
      a.OnAdFullScreenContentOpened.Invoke();
      a.OnAdImpressionRecorded.Invoke();
      a.OnAdPaid.Invoke(paid);
    });
  }

 private:
  // Looks the ad up again at delivery. If it has been released the event is dropped; otherwise the
  // locked pointer keeps it alive until the listeners return, even if one of them lets go of it.
  static void Raise(std::weak_ptr<SimFullScreenAd> self, std::function<void(SimFullScreenAd&)> fn) {
    AdSimulator::Deliver([self = std::move(self), fn = std::move(fn)] {
      if (auto a = self.lock()) fn(*a);
    });
  }
  void Failed(int code, std::string message) {
    Raise(this->weak_from_this(),
          [e = AdError{code, std::move(message)}](SimFullScreenAd& a) { a.OnAdFullScreenContentFailed.Invoke(e); });
  }

  AdFormat format_;
  ResponseInfo response_;
  bool shown_ = false;
  bool destroyed_ = false;
};

// A banner whose picture lives in AdBannerViews under handle_, where 0 means there is none yet. It
// counts as on screen only while both shown_ and loaded_ hold, and a paid event is raised when
// that turns from false to true.
class SimBannerView final : public BannerView, public std::enable_shared_from_this<SimBannerView> {
 public:
  explicit SimBannerView(std::string id) : id_(std::move(id)) {}
  ~SimBannerView() override {
    if (handle_) AdBannerViews::Destroy(handle_);
  }

  void LoadAd(const AdRequest& request) override {
    if (destroyed_) return;
    const bool collapsible = request.extras.count("collapsible") > 0;
    // A view's kind is fixed when it is created, so switching between normal and collapsible
    // replaces it. The new one takes over the visible and loaded state, since the banner itself
    // carries on.
    if (!handle_ || collapsible != collapsible_) {
      if (handle_) AdBannerViews::Destroy(handle_);
      collapsible_ = collapsible;
      handle_ = AdBannerViews::Create(collapsible ? AdBannerViews::Kind::CollapsibleBanner
                                                  : AdBannerViews::Kind::NormalBanner);
      AdBannerViews::SetVisible(handle_, shown_);
      AdBannerViews::SetLoaded(handle_, loaded_);
    }
    // Makes the latest request win: after two quick calls the counter is 2, so the first callback,
    // holding 1, returns without raising anything.
    const int generation = ++generation_;
    std::weak_ptr<SimBannerView> self = weak_from_this();
    AdSimulator::After(AdSimulator::Settings()[AdFormat::banner].loadDelay, [self, generation] {
      auto v = self.lock();
      if (!v || v->destroyed_ || v->generation_ != generation) return;
      if (auto error = LoadOutcome(AdFormat::banner, v->id_)) {
        // A failed reload leaves loaded_ alone, so a banner that was already loaded stays up.
        v->OnBannerAdLoadFailed.Invoke(*error);
        return;
      }
      // Taken before loaded_ changes: a reload of a banner already on screen is not a new
      // impression.
      const bool wasOnScreen = v->shown_ && v->loaded_;
      v->loaded_ = true;
      AdBannerViews::SetLoaded(v->handle_, true);
      v->OnBannerAdLoaded.Invoke();
      // shown_ is read again because a listener of OnBannerAdLoaded may have hidden the banner,
      // and then there is no impression.
      if (v->shown_ && !wasOnScreen) v->Impression();
    });
  }

  void Show() override {
    // Show and Hide throw on a destroyed view, whereas LoadAd quietly returns.
    if (destroyed_) throw std::logic_error("the banner view was destroyed");
    const bool before = shown_ && loaded_;
    shown_ = true;
    if (handle_) AdBannerViews::SetVisible(handle_, true);
    if (!before && loaded_) Impression();
  }
  void Hide() override {
    if (destroyed_) throw std::logic_error("the banner view was destroyed");
    shown_ = false;
    if (handle_) AdBannerViews::SetVisible(handle_, false);
  }
  void Destroy() override {
    destroyed_ = true;
    if (handle_) AdBannerViews::Destroy(handle_);
    // Zeroing the handle keeps the destructor, or a second Destroy, from destroying the same view
    // again.
    handle_ = 0;
  }
  bool IsDestroyed() const override { return destroyed_; }

 private:
  void Impression() {
    const AdValue paid{AdSimulator::Settings()[AdFormat::banner].revenueMicros, "USD", 1};
    AdSimulator::Deliver([self = weak_from_this(), paid] {
      if (auto v = self.lock()) v->OnAdPaid.Invoke(paid);
    });
  }

  std::string id_;
  int handle_ = 0;
  int generation_ = 0;
  bool collapsible_ = false;
  bool shown_ = true;  // a new view is on screen once loaded, until hidden
  bool loaded_ = false;
  bool destroyed_ = false;
};

class SimulatedAdNetworkSdk final : public AdNetworkSdk {
 public:
  // Every event of the stand-in arrives on the main loop anyway.
  void SetRaiseAdEventsOnMainThread(bool) override {}

  void Initialize(std::function<void()> onComplete) override {
    // Only the first initialization waits for initDelay; later calls use a delay of 0 but still
    // report through the callback.
    AdSimulator::After(initialized_ ? 0 : AdSimulator::Settings().initDelay,
                       [alive = std::weak_ptr<char>(alive_), this, onComplete = std::move(onComplete)] {
                         if (alive.expired()) return;
                         initialized_ = true;
                         if (onComplete) onComplete();
                       });
  }

  void LoadInterstitial(const std::string& id, const AdRequest&, InterstitialLoaded done) override {
    // Interstitials take their delays, odds and revenue from the backfill settings.
    LoadFullScreen<InterstitialAd>(AdFormat::backfill, id, std::move(done));
  }
  void LoadAppOpen(const std::string& id, const AdRequest&, AppOpenLoaded done) override {
    LoadFullScreen<AppOpenAd>(AdFormat::appopen, id, std::move(done));
  }

  std::shared_ptr<BannerView> CreateBannerView(const std::string& id, AdSize, AdPosition, bool) override {
    return std::make_shared<SimBannerView>(id);
  }
  AdSize AnchoredAdaptiveFullWidth() const override { return {360, 56}; }

 private:
  template <class Base, class Done>
  void LoadFullScreen(AdFormat f, const std::string& id, Done done) {
    // Exactly one of the two results is set: an ad with no error, or a null ad with the error.
    // Without a callback, or once the SDK object is gone, nothing is loaded.
    AdSimulator::After(AdSimulator::Settings()[f].loadDelay, [alive = std::weak_ptr<char>(alive_), f, id,
                                                              done = std::move(done)] {
      if (alive.expired() || !done) return;
      if (auto error = LoadOutcome(f, id)) return done(nullptr, error);
      // The ad must be owned by a shared_ptr from the start, because Show relies on
      // shared_from_this and weak_from_this.
      done(std::make_shared<SimFullScreenAd<Base>>(f, NewResponse(f)), std::nullopt);
    });
  }

  // A token that dies with this object. Delayed callbacks hold it weakly and test it before they
  // touch `this`, which matters when SetAdNetwork replaces the SDK while a load is pending.
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  bool initialized_ = false;
};

// Never destroyed at exit: what an SDK holds (views, ads) must not outlive what it refers to.
std::unique_ptr<AdNetworkSdk>& Slot() {
  static auto* sdk = new std::unique_ptr<AdNetworkSdk>();
  return *sdk;
}

}  // namespace

// Creates the simulated SDK on first use if none was set. The reference is good only until the
// next SetAdNetwork, so it should be fetched anew and not stored.
AdNetworkSdk& AdNetwork() {
  auto& s = Slot();
  if (!s) s = std::make_unique<SimulatedAdNetworkSdk>();
  return *s;
}

// Null brings back a fresh simulated SDK, so the slot is not left empty. The previous SDK is
// destroyed here.
void SetAdNetwork(std::unique_ptr<AdNetworkSdk> sdk) {
  Slot() = sdk ? std::move(sdk) : std::make_unique<SimulatedAdNetworkSdk>();
}

}  // namespace whiskers::sdk
