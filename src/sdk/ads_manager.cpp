#include "sdk/ads_manager.h"

#include <exception>
#include <utility>

#include "engine/log.h"
#include "engine/store.h"

namespace whiskers {
namespace {

struct StandIn {
  AdsOutcome inter = AdsOutcome::NothingAvailable;
  AdsOutcome reward = AdsOutcome::NothingAvailable;
  int interRequests = 0;
  int rewardRequests = 0;
  // The ad "on screen", if any: its callback runs when it is closed.
  std::function<void()> pending;
};

StandIn& S() {
  static StandIn s;
  return s;
}

}  // namespace

bool AdsManager::IsAdsEnable() { return wk::KeyValueStore::Get().GetInt("NoAds", 0) == 0; }

void AdsManager::ShowInterAds(std::function<void()> actionDone, const std::string& /*position*/,
                              bool /*ignore_ads_interval*/) {
  auto done = [&actionDone] {
    if (actionDone) actionDone();
  };
  ++countAdsInter;
  ++S().interRequests;
  // The first break of a run never shows an ad.
  if (countAdsInter < 2) {
    done();
    return;
  }
  try {
    if (!IsAdsEnable()) {
      wk::DeviceLog::Info("AppQorinLog: check_noads_True");
      done();
      return;
    }
    // Only one full-screen ad can be up at a time; a request meanwhile finds nothing ready.
    AdsOutcome outcome = S().pending ? AdsOutcome::NothingAvailable : S().inter;
    switch (outcome) {
      case AdsOutcome::NothingAvailable:
        wk::DeviceLog::Info("AppQorinLog ad not ready");
        done();
        return;
      case AdsOutcome::Pending:
        wk::DeviceLog::Info("AppQorinLog ad ready, show ad");
        S().pending = [cb = std::move(actionDone)] {
          if (cb) cb();
        };
        return;
      case AdsOutcome::Shown:
      case AdsOutcome::ClosedEarly:  // an interstitial always completes its caller
        wk::DeviceLog::Info("AppQorinLog ad ready, show ad");
        done();
        return;
    }
  } catch (const std::exception&) {
    done();
  }
}

void AdsManager::ShowRewardVideo(std::function<void(int)> actionDone, const std::string& /*position*/) {
  ++S().rewardRequests;
  AdsOutcome outcome = S().pending ? AdsOutcome::NothingAvailable : S().reward;
  switch (outcome) {
    case AdsOutcome::NothingAvailable:
      wk::DeviceLog::Info("AppQorinLog rewarded not ready");
      if (actionDone) actionDone(ADS_RESULT_FAIL);
      return;
    case AdsOutcome::Shown:
      if (actionDone) actionDone(ADS_RESULT_SUCCESS);
      return;
    case AdsOutcome::Pending:
      S().pending = [cb = std::move(actionDone)] {
        if (cb) cb(ADS_RESULT_SUCCESS);
      };
      return;
    case AdsOutcome::ClosedEarly:
      wk::DeviceLog::Info("AppQorinLog rewarded closed before the reward");
      return;
  }
}

void AdsManager::SetInterOutcome(AdsOutcome outcome) { S().inter = outcome; }
void AdsManager::SetRewardOutcome(AdsOutcome outcome) { S().reward = outcome; }
bool AdsManager::HasPendingAd() { return static_cast<bool>(S().pending); }

void AdsManager::FinishPendingAd() {
  // Taken out first: the callback may well ask for the next ad.
  auto cb = std::exchange(S().pending, nullptr);
  if (cb) cb();
}

int AdsManager::interRequests() { return S().interRequests; }
int AdsManager::rewardRequests() { return S().rewardRequests; }

void AdsManager::ResetStandIn() {
  S() = StandIn{};
  countAdsInter = 0;
}

}  // namespace whiskers
