/*
 * Drives consent from a status update, through the form, to the start of the ad SDKs. A failed
 * update goes straight to InitializeAdsWhenReady, while a failed form leads back to ShowForm after
 * a wait until the retries run out. Whatever the route, CanRequestAds decides in the end whether
 * ads start. The library's callbacks hold a Ref and test it, because they may arrive after the
 * component is gone.
 */
#include "game/services/admob_privacy.h"

#include <cmath>

#include "engine/log.h"
#include "game/services/ads_manager.h"
#include "game/services/google_mobile_ads_manager.h"

namespace whiskers {
namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

void AdmobPrivacy::Start() {
  if (isRegistered()) wk::StartRoutine(this, StartFlow());
}

wk::Routine AdmobPrivacy::StartFlow() {
  wk::DeviceLog::Info("QorinDebugLog: Show FOrm");
  ShowForm();
  // Logs the state right after the request was made; the update's callback may still be pending.
  wk::DeviceLog::Info(std::string("QorinDebugLog After Show Form Ads Available: ") +
                      TrueFalse(sdk::ConsentInformation::CanRequestAds()));
  co_await wk::NextFrame{};
}

void AdmobPrivacy::ShowForm() {
  sdk::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  if (!listId.empty()) {
    sdk::ConsentDebugSettings debug;
    debug.testDeviceHashedIds = listId;
    debug.debugGeography = sdk::DebugGeography::EEA;
    // The request is rebuilt from scratch here, so the age flag has to be set again before the
    // debug settings are attached.
    request = sdk::ConsentRequestParameters{};
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings = debug;
  }
  wk::Ref<AdmobPrivacy> self(this);
  sdk::ConsentInformation::Update(request, [self](std::optional<sdk::FormError> error) {
    if (self) self->OnConsentInfoUpdated(error);
  });
}

void AdmobPrivacy::OnConsentInfoUpdated(std::optional<sdk::FormError> consentError) {
  wk::DeviceLog::Info("QorinDebugLog: OnConsentInfoUpdated");
  if (consentError) {
    wk::DeviceLog::Info("QorinDebugLog: OnConsentInfoUpdated null");
    wk::DeviceLog::Error(consentError->message);
    // A failed update does not rule ads out by itself: consent stored in an earlier run may still
    // allow requests.
    InitializeAdsWhenReady();
    return;
  }
  wk::Ref<AdmobPrivacy> self(this);
  sdk::ConsentForm::LoadAndShowConsentFormIfRequired([self](std::optional<sdk::FormError> formError) {
    AdmobPrivacy* p = self.get();
    if (!p) return;
    if (formError) {
      wk::DeviceLog::Info("QorinDebugLog: LoadAndShowConsentFormIfRequired error: " + formError->message);
      // The gathering starts over, but not for ever: a form that never loads would ask the
      // consent service again and again for the whole run.
      if (p->formRetries_ < kMaxFormRetries) {
        // Taken before the count goes up, so the waits are 1, 2, 4, 8 and 16 seconds; the sixth
        // failure takes the other branch.
        const float wait = std::pow(2.0f, static_cast<float>(p->formRetries_));
        ++p->formRetries_;
        wk::StartRoutine(p, p->RetryAfter(wait));
      } else {
        wk::DeviceLog::Info("QorinDebugLog: consent form failed " + std::to_string(kMaxFormRetries + 1) +
                            " times; gathering gives up for this run");
        p->InitializeAdsWhenReady();
      }
      return;
    }
    wk::DeviceLog::Info(std::string("QorinDebugLog: LoadAndShowConsentFormIfRequired gather, Ads Available: ") +
                        TrueFalse(sdk::ConsentInformation::CanRequestAds()));
    p->InitializeAdsWhenReady();
  });
}

wk::Routine AdmobPrivacy::RetryAfter(float seconds) {
  co_await wk::WaitRealtime{seconds};
  // Begins again with the status update, not just the form.
  ShowForm();
}

void AdmobPrivacy::InitializeAdsWhenReady() {
  // Returning here leaves both SDKs unstarted. Past this point, a manager that does not exist is
  // skipped and the other still starts.
  if (!sdk::ConsentInformation::CanRequestAds()) return;
  if (GoogleMobileAdsManager* net = GoogleMobileAdsManager::instance.get()) net->InitializeEngineAds();
  if (AdsManager* ads = AdsManager::instance.get()) ads->InitializeEngineAds();
}

}  // namespace whiskers
