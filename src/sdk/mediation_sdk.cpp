// The simulated mediation SDK.
#include "sdk/mediation_sdk.h"

#include <cctype>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/log.h"
#include "sdk/ad_overlay.h"
#include "sdk/ad_simulator.h"

namespace whiskers::sdk {
namespace {

// Plays the part of an ad network on the simulator's clock, so the ad flow runs without a real
// SDK. InitializeSdk must have finished before a full-screen load can succeed; Load then marks a
// unit ready after a delay, and Show uses it up and hands the overlay callbacks that come back as
// notifications. Banners and medium rectangles follow another path: creating one starts its load,
// and an impression is paid when it is both loaded and shown. Deferred work passes through Later,
// Guarded or Notify, which drop it once the object that queued it is gone.
constexpr size_t kKeyLength = 86;

// Checks the shape only: exactly 86 characters, each a letter, a digit or an underscore. The loop
// reads unsigned char because isalnum is undefined for negative values, which a plain char may
// hold.
bool WellFormedKey(const std::string& key) {
  if (key.size() != kKeyLength) return false;
  for (unsigned char c : key)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

class SimulatedMediationSdk final : public MediationSdk {
 public:
  void SetSdkKey(const std::string& key) override { key_ = key; }

  void InitializeSdk() override {
    // A repeated call after start-up raises the event again, so a listener added late still hears
    // it. A call during start-up returns silently, because the pending timer will raise the event
    // for both.
    if (initialized_) {
      Notify([this] { OnSdkInitializedEvent.Invoke(); });
      return;
    }
    if (initializing_) return;
    // A refused key raises no event and leaves initializing_ false, so setting a proper key and
    // calling again can still start the SDK.
    if (!WellFormedKey(key_)) {
      wk::DeviceLog::Error("Mediation stand-in: the SDK key is missing or malformed; the SDK does not start");
      return;
    }
    initializing_ = true;
    Later(AdSimulator::Settings().initDelay, [this] {
      // Both flags change before the event, so a listener can call a Load method straight from it
      // and be accepted.
      initializing_ = false;
      initialized_ = true;
      OnSdkInitializedEvent.Invoke();
    });
  }

  bool IsInitialized() const override { return initialized_; }
  void ShowMediationDebugger() override { wk::DeviceLog::Info("Mediation stand-in: the debugger has nothing to show"); }

  void LoadInterstitial(const std::string& id) override { Load(inter_, AdFormat::inter, id, Interstitial); }
  bool IsInterstitialReady(const std::string& id) const override { return Ready(inter_, id); }
  void ShowInterstitial(const std::string& id, const std::string& placement) override {
    // The throw comes before Show touches the unit, so an ad that was ready stays ready for the
    // next attempt.
    if (AdSimulator::Chance(AdSimulator::Settings()[AdFormat::inter].raise))
      throw std::runtime_error("simulated failure inside the interstitial show call");
    Show(inter_, AdFormat::inter, id, placement, Interstitial);
  }

  void LoadRewardedAd(const std::string& id) override { Load(rewarded_, AdFormat::rewarded, id, Rewarded); }
  bool IsRewardedAdReady(const std::string& id) const override { return Ready(rewarded_, id); }
  void ShowRewardedAd(const std::string& id, const std::string& placement) override {
    Show(rewarded_, AdFormat::rewarded, id, placement, Rewarded);
  }

  void CreateBanner(const std::string& id, MediationPosition) override { CreateView(banners_, false, id); }
  void SetBannerExtraParameter(const std::string& id, const std::string& key, const std::string& value) override {
    // Parameters are kept per view and ignored for an unknown id, so the banner has to be created
    // first. Creating it again drops them with the old view.
    if (auto it = banners_.find(id); it != banners_.end()) it->second.extras[key] = value;
  }
  void SetBannerBackgroundColor(const std::string&, wk::Color) override {}
  void SetBannerWidth(const std::string&, float) override {}
  void ShowBanner(const std::string& id) override { SetShown(banners_, id, true); }
  void HideBanner(const std::string& id) override { SetShown(banners_, id, false); }
  void DestroyBanner(const std::string& id) override {
    if (auto it = banners_.find(id); it != banners_.end()) {
      AdBannerViews::Destroy(it->second.handle);
      banners_.erase(it);
    }
  }

  void CreateMRec(const std::string& id, MediationPosition) override { CreateView(mrecs_, true, id); }
  void LoadMRec(const std::string& id) override {
    // Reloads an existing view only. The check matters because StartViewLoad uses operator[],
    // which would otherwise add an entry with no overlay view behind it.
    if (auto it = mrecs_.find(id); it != mrecs_.end()) StartViewLoad(mrecs_, true, id);
  }
  void ShowMRec(const std::string& id) override { SetShown(mrecs_, id, true); }
  void HideMRec(const std::string& id) override { SetShown(mrecs_, id, false); }

  ~SimulatedMediationSdk() override {
    // The overlay's views are known here only by handle, so they must be released by hand before
    // the maps go.
    for (auto* views : {&banners_, &mrecs_})
      for (auto& [id, v] : *views) AdBannerViews::Destroy(v.handle);
  }

 private:
  // State of one full-screen ad id. The flags are never both true: a load starts only when both
  // are false, and its end clears loading before it may set ready.
  struct Unit {
    bool loading = false;
    bool ready = false;
  };
  struct View {
    int handle = 0;
    bool shown = false;
    // Stays true once a load has succeeded; a failed reload does not clear it.
    bool loaded = false;
    // Number of the newest load started for this view, used to tell a superseded timer from the
    // current one.
    int generation = 0;
    std::map<std::string, std::string> extras;
  };

  // Work for later runs only while this SDK is the one in use.
  void Later(float seconds, std::function<void()> fn) {
    AdSimulator::After(seconds, [alive = std::weak_ptr<char>(alive_), fn = std::move(fn)] {
      if (!alive.expired()) fn();
    });
  }
  // For callbacks the overlay keeps: they do nothing once this SDK is gone.
  std::function<void()> Guarded(std::function<void()> fn) {
    return [alive = std::weak_ptr<char>(alive_), fn = std::move(fn)] {
      if (!alive.expired()) fn();
    };
  }
  void Notify(std::function<void()> fn) {
    AdSimulator::Deliver([alive = std::weak_ptr<char>(alive_), fn = std::move(fn)] {
      if (!alive.expired()) fn();
    });
  }

  // Revenue stays 0 here; the callers that report a payment set it on their own copy.
  static MediationAdInfo Info(AdFormat f, const std::string& id, const std::string& placement = "") {
    MediationAdInfo info;
    info.adUnitIdentifier = id;
    info.adFormat = f == AdFormat::inter      ? "INTER"
                    : f == AdFormat::rewarded ? "REWARDED"
                    : f == AdFormat::mrec     ? "MREC"
                                              : "BANNER";
    info.networkName = "Simulated Network";
    info.networkPlacement = std::string("sim-") + FormatName(f);
    info.placement = placement;
    return info;
  }

  static bool Ready(const std::map<std::string, Unit>& units, const std::string& id) {
    auto it = units.find(id);
    return it != units.end() && it->second.ready;
  }

  // The outcome of a load: empty on success, else the error.
  static std::optional<MediationErrorInfo> LoadOutcome(AdFormat f, const std::string& id) {
    const AdFormatSettings& s = AdSimulator::Settings()[f];
    // The checks run in a fixed order: an empty id fails whatever the settings say, and the fill
    // draw happens only when the failure draw has passed.
    if (id.empty()) return MediationErrorInfo{-5603, "Invalid ad unit identifier"};
    if (AdSimulator::Chance(s.failLoad)) return MediationErrorInfo{-1009, "Simulated network error"};
    if (!AdSimulator::Chance(s.fill)) return MediationErrorInfo{204, "No Fill"};
    return std::nullopt;
  }

  void Load(std::map<std::string, Unit>& units, AdFormat f, const std::string& id, MediationFullScreenEvents& ev) {
    // The refusal goes through Notify rather than a direct call, so the listener does not run
    // inside the caller's Load. No unit entry is made.
    if (!initialized_) {
      Notify([&ev, id] { ev.OnAdLoadFailedEvent.Invoke(id, {-5209, "The SDK is not initialized"}); });
      return;
    }
    Unit& u = units[id];
    // A second request while the ad is loading or waiting to be shown is dropped without a
    // notification; the first load's outcome answers for both.
    if (u.loading || u.ready) return;
    u.loading = true;
    Later(AdSimulator::Settings()[f].loadDelay, [&units, f, id, &ev] {
      Unit& unit = units[id];
      // Cleared before either notification, so a listener that retries from the failure event gets
      // past the guard in Load.
      unit.loading = false;
      if (auto error = LoadOutcome(f, id)) {
        ev.OnAdLoadFailedEvent.Invoke(id, *error);
        return;
      }
      unit.ready = true;
      ev.OnAdLoadedEvent.Invoke(id, Info(f, id));
    });
  }

  void Show(std::map<std::string, Unit>& units, AdFormat f, const std::string& id, const std::string& placement,
            MediationFullScreenEvents& ev) {
    const MediationAdInfo info = Info(f, id, placement);
    auto failed = [this, &ev, id, info](int code, std::string message) {
      Notify([&ev, id, info, code, message] { ev.OnAdDisplayFailedEvent.Invoke(id, {code, message}, info); });
    };
    if (!Ready(units, id)) return failed(-24, "The ad is not ready");
    // Used up before the display draw and before the overlay is asked, so a failed display also
    // costs the ad and a new load is needed.
    units[id].ready = false;  // an ad is shown once
    const AdSimSettings& s = AdSimulator::Settings();
    if (AdSimulator::Chance(s[f].failDisplay)) return failed(-23, "Simulated display failure");
    FullScreenAdSpec spec;
    spec.format = f;
    spec.kind = f == AdFormat::rewarded ? "Rewarded video" : "Interstitial";
    spec.network = "mediation";
    if (f == AdFormat::rewarded) {
      spec.closableAfter = 0;
      spec.rewardAfter = s.rewardedDuration;
      // Liveness is tested twice: Guarded tests it when the overlay calls, and Notify again when
      // the queued event is delivered, since the SDK can be replaced in between.
      spec.onReward = Guarded([this, id, info] {
        Notify([this, id, info] { OnRewardedAdReceivedRewardEvent.Invoke(id, MediationReward{}, info); });
      });
    } else {
      spec.closableAfter = s.interCloseAfter;
    }
    spec.onClicked = Guarded([this, &ev, id, info] { Notify([&ev, id, info] { ev.OnAdClickedEvent.Invoke(id, info); }); });
    spec.onClosed = Guarded([this, &ev, id, info] { Notify([&ev, id, info] { ev.OnAdHiddenEvent.Invoke(id, info); }); });
    if (!AdOverlay::Present(std::move(spec))) return failed(-23, "Another full-screen ad is showing");
    // A separate copy carries the revenue, so the displayed, clicked and hidden events keep
    // reporting 0. Both events below share one delivery, which puts displayed ahead of revenue.
    MediationAdInfo paid = info;
    paid.revenue = s[f].revenue;
    Notify([&ev, id, info, paid] {
      ev.OnAdDisplayedEvent.Invoke(id, info);
      ev.OnAdRevenuePaidEvent.Invoke(id, paid);
    });
  }

  void CreateView(std::map<std::string, View>& views, bool mrec, const std::string& id) {
    // An id owns at most one view. The replacement starts hidden and unloaded even if the old one
    // was on screen, so it must be shown again.
    if (auto it = views.find(id); it != views.end()) AdBannerViews::Destroy(it->second.handle);
    View v;
    v.handle = AdBannerViews::Create(mrec ? AdBannerViews::Kind::MediumRectangle : AdBannerViews::Kind::MediationBanner);
    views[id] = std::move(v);
    StartViewLoad(views, mrec, id);
  }

  void StartViewLoad(std::map<std::string, View>& views, bool mrec, const std::string& id) {
    View& v = views[id];
    // Each start takes a new number. Creating a medium rectangle gives 1 and a LoadMRec before
    // that timer fires gives 2, so the first timer finds 1 != 2 and stops, and only the second
    // load reports.
    const int generation = ++v.generation;
    const AdFormat f = mrec ? AdFormat::mrec : AdFormat::banner;
    Later(AdSimulator::Settings()[f].loadDelay, [this, &views, mrec, f, id, generation] {
      auto it = views.find(id);
      if (it == views.end() || it->second.generation != generation) return;
      MediationViewEvents& ev = mrec ? MRec : Banner;
      if (auto error = LoadOutcome(f, id)) {
        ev.OnAdLoadFailedEvent.Invoke(id, *error);
        return;
      }
      View& view = it->second;
      // Taken before loaded is set, so reloading a view that is already visible pays nothing,
      // while a first load finishing on a view shown earlier pays one impression.
      const bool wasOnScreen = view.loaded && view.shown;
      view.loaded = true;
      AdBannerViews::SetLoaded(view.handle, true);
      ev.OnAdLoadedEvent.Invoke(id, Info(f, id));
      if (view.shown && !wasOnScreen) Impression(mrec, id);
    });
  }

  void SetShown(std::map<std::string, View>& views, const std::string& id, bool shown) {
    auto it = views.find(id);
    if (it == views.end()) return;
    View& v = it->second;
    // Only the change from off screen to on screen pays. For a loaded view, show, show, hide, show
    // makes two impressions: the second show finds it already visible.
    const bool before = v.shown && v.loaded;
    v.shown = shown;
    AdBannerViews::SetVisible(v.handle, shown);
    // The address of the map tells which kind of view this is, so callers must pass banners_ or
    // mrecs_ itself, never a copy.
    if (!before && v.shown && v.loaded) Impression(&views == &mrecs_, id);
  }

  // A view that comes on screen loaded makes one impression.
  void Impression(bool mrec, const std::string& id) {
    const AdFormat f = mrec ? AdFormat::mrec : AdFormat::banner;
    MediationAdInfo paid = Info(f, id);
    paid.revenue = AdSimulator::Settings()[f].revenue;
    Notify([this, mrec, id, paid] { (mrec ? MRec : Banner).OnAdRevenuePaidEvent.Invoke(id, paid); });
  }

  // Holds no data. Queued callbacks keep weak pointers to it, and these expire when this object is
  // destroyed.
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  std::string key_;
  bool initializing_ = false;
  bool initialized_ = false;
  std::map<std::string, Unit> inter_, rewarded_;
  std::map<std::string, View> banners_, mrecs_;
};

// Never destroyed at exit: what an SDK holds (views, ads) must not outlive what it refers to.
std::unique_ptr<MediationSdk>& Slot() {
  static auto* sdk = new std::unique_ptr<MediationSdk>();
  return *sdk;
}

}  // namespace

MediationSdk& Mediation() {
  auto& s = Slot();
  if (!s) s = std::make_unique<SimulatedMediationSdk>();
  return *s;
}

void SetMediation(std::unique_ptr<MediationSdk> sdk) {
  // The previous binding is destroyed here along with its event lists, so listeners must be added
  // again on the new one and references from Mediation() must be fetched anew.
  Slot() = sdk ? std::move(sdk) : std::make_unique<SimulatedMediationSdk>();
}

}  // namespace whiskers::sdk
