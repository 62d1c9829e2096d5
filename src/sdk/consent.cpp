// The consent library stand-in and its privacy card.
#include "sdk/consent.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/assets.h"
#include "engine/json_map.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "sdk/ad_simulator.h"
#include "sdk/standin_art.h"

namespace whiskers::sdk {
namespace {

using wk::Color;

constexpr int kFormOrder = 1100;  // in front of everything, the ad card included
const Color kInk = Color::RGB(0x22263A);
const Color kMuted = Color::RGB(0x5D6275);

// A missing file, a root that is not an object or a missing "consent" section leaves the defaults
// of ConsentSettings in place.
ConsentSettings FromConfig() {
  ConsentSettings s;
  auto text = wk::Assets::ReadText("config/sdk_standins.json");
  if (!text) return s;
  const wk::Json root = wk::ParseJson(*text);
  if (!root.is_object() || !root.contains("consent") || !root["consent"].is_object()) return s;
  const wk::Json& c = root["consent"];
  wk::ReadField(c, "region", s.region);
  wk::ReadField(c, "deviceHashedId", s.deviceHashedId);
  wk::ReadField(c, "updateFails", s.updateFails);
  wk::ReadField(c, "formErrors", s.formErrors);
  wk::ReadField(c, "updateDelay", s.updateDelay);
  s.formErrors = std::max(0, s.formErrors);
  // The negated test turns NaN into 0 as well as negative delays.
  if (!(s.updateDelay >= 0)) s.updateDelay = 0;
  return s;
}

// Empty while the store has no folder. Reading then counts as never asked and writing does
// nothing, so an answer lives in memory only.
std::string StoredPath() {
  const std::string folder = wk::KeyValueStore::Get().folder();
  return folder.empty() ? "" : folder + "/consent.json";
}

// The answer kept on the device: true consented, false declined, nothing when never asked.
std::optional<bool> ReadStored() {
  const std::string path = StoredPath();
  if (path.empty()) return std::nullopt;
  auto text = wk::Assets::ReadPath(path);
  if (!text) return std::nullopt;
  const wk::Json j = wk::ParseJson(*text);
  // A value of another type counts as never asked, so the typed read below only meets a boolean.
  if (!j.is_object() || !j.contains("consent") || !j["consent"].is_boolean()) return std::nullopt;
  return j["consent"].get<bool>();
}

void WriteStored(bool consent) {
  const std::string path = StoredPath();
  if (path.empty()) return;
  wk::Json j;
  j["consent"] = consent;
  if (!wk::Assets::WriteText(path, j.dump() + "\n")) wk::DeviceLog::Error("Consent stand-in: cannot write " + path);
}

// The answer and the status are separate because Obtained only says that the player chose; a
// refusal is Obtained too. The run token is held weakly by each queued notification, and replacing
// it cancels them.
struct State {
  ConsentSettings settings = FromConfig();
  std::optional<bool> answer;
  ConsentStatus status = ConsentStatus::Unknown;
  // Filled from the settings by LoadStoredOnce, not here, so a change to Settings().formErrors
  // counts only if made before the first call that loads the stored answer.
  int formErrorsLeft = 0;
  bool loadedStored = false;
  std::shared_ptr<char> run = std::make_shared<char>(0);
  wk::Ref<wk::Node> form;
  std::function<void(std::optional<FormError>)> dismissed;
};

State& S() {
  static auto* s = new State();
  return *s;
}

// The answer kept from an earlier run counts before any update of this run.
void LoadStoredOnce() {
  State& s = S();
  if (s.loadedStored) return;
  s.loadedStored = true;
  s.formErrorsLeft = s.settings.formErrors;
  s.answer = ReadStored();
  if (s.answer) s.status = ConsentStatus::Obtained;
}

// Drops the notification if Reset has replaced the run token before the main loop gets to it. It
// calls the function without a null check, so callers pass one that is not empty.
void Deliver(std::function<void()> fn) {
  AdSimulator::Deliver([run = std::weak_ptr<char>(S().run), fn = std::move(fn)] {
    if (!run.expired()) fn();
  });
}

// Ends the form. Answer and status are set before the callback is queued, so a caller that asks
// CanRequestAds from it sees the new choice.
void Answer(bool consent) {
  State& s = S();
  s.answer = consent;
  s.status = ConsentStatus::Obtained;
  WriteStored(consent);
  if (wk::Node* n = s.form.get()) wk::Destroy(n);
  s.form = nullptr;
  wk::DeviceLog::Info(std::string("Consent stand-in: the player ") + (consent ? "consented" : "did not consent"));
  // Emptying the slot first means the callback is queued once at most, and it runs from the main
  // loop rather than inside the button's click.
  if (auto cb = std::exchange(s.dismissed, nullptr)) Deliver([cb] { cb(std::nullopt); });
}

// Builds the card and its two buttons and returns the root; the caller must store it in the
// state's form, because the buttons do nothing while that reference is empty.
wk::Node* BuildForm() {
  using namespace art;
  wk::Node* root = wk::World::Get().CreateNode("ConsentForm");
  root->AddComponent<wk::Canvas>()->sortingOrder = kFormOrder;
  root->DontDestroyOnLoad();
  Picture(root, "backdrop", {0, 0}, {wk::kCanvasWidth, wk::kCanvasHeight}, wk::Texture::White(),
          Color{0.03f, 0.04f, 0.07f, 0.8f}, true);
  wk::Node* card = Picture(root, "card", {0, 0}, {940 + 64, 1100 + 64},
                           Cached("consent-card", [] { return RoundRect(470, 550, 28, Color::RGB(0xFFFFFF), true); }))
                       ->node();
  Label(card, "title", "Your privacy", {0, 440}, {860, 90}, 64, kInk);
  wk::Text* body = Label(card, "body",
                         "Whiskers and its advertising partners would like to use data from this device to "
                         "show you ads that fit you and to measure how ads perform.\n\nYou can say no: you "
                         "will then see no ads that depend on your data.",
                         {0, 130}, {820, 480}, 38, kMuted, false);
  body->wrap = true;
  Label(card, "note", "A simulated consent form: nothing leaves this computer.", {0, -170}, {860, 50}, 28, kMuted,
        false);
  auto button = [&](const char* name, const char* text, float y, Color top, Color bottom, Color ink, bool consent) {
    wk::Image* img = Picture(card, name, {0, y}, {640, 130},
                             Cached(std::string("consent-") + name,
                                    [top, bottom] {
                                      return RoundRect(640, 130, 65, wk::Fill::Linear({0, 0}, top, {0, 130}, bottom));
                                    }),
                             Color::White(), true);
    img->node()->AddComponent<wk::Button>()->onClick.AddListener([consent] {
      // Once Answer has cleared the form, a further click on either button is ignored and cannot
      // overwrite the choice.
      if (S().form) Answer(consent);
    });
    Label(img->node(), "label", text, {0, 4}, {640, 130}, 50, ink);
    wk::UiPaths::Register(std::string("ConsentForm/") + name, img->node());
  };
  // The centres are 150 apart and each button is 130 high, which leaves a gap of 20.
  button("btnConsent", "Consent", -300, Color::RGB(0x4C8DFF), Color::RGB(0x2F62D6), Color::White(), true);
  button("btnDoNotConsent", "Do not consent", -450, Color::RGB(0xEEF0F5), Color::RGB(0xD9DCE6), kInk, false);
  return root;
}

}  // namespace

void ConsentInformation::Update(const ConsentRequestParameters& params,
                                std::function<void(std::optional<FormError>)> done) {
  LoadStoredOnce();
  State& s = S();
  // A copy, so that this request finishes with the settings it started with even if they change
  // during the delay.
  const ConsentSettings settings = s.settings;
  bool eea = settings.region == "EEA";
  if (params.debugSettings) {
    const auto& ids = params.debugSettings->testDeviceHashedIds;
    // The debug geography overrides the configured region only for a device on the caller's list.
    // With region "EEA", a listed device and NotEEA, the result is outside the EEA; an unlisted
    // device stays inside.
    const bool testDevice = std::find(ids.begin(), ids.end(), settings.deviceHashedId) != ids.end();
    if (testDevice && params.debugSettings->debugGeography == DebugGeography::EEA) eea = true;
    if (testDevice && params.debugSettings->debugGeography == DebugGeography::NotEEA) eea = false;
  }
  AdSimulator::After(settings.updateDelay, [run = std::weak_ptr<char>(s.run), settings, eea, done = std::move(done)] {
    if (run.expired()) return;
    State& st = S();
    // A failed update leaves the status as it was, so an answer stored in an earlier run still
    // decides whether ads may be requested.
    if (settings.updateFails) {
      if (done) done(FormError{1, "Simulated error: the consent service cannot be reached"});
      return;
    }
    // The region is tested before the answer: outside the EEA a stored refusal still gives
    // NotRequired, and CanRequestAds is then true. Inside, the same refusal gives Obtained, and
    // CanRequestAds is false.
    st.status = !eea ? ConsentStatus::NotRequired : st.answer ? ConsentStatus::Obtained : ConsentStatus::Required;
    if (done) done(std::nullopt);
  });
}

bool ConsentInformation::CanRequestAds() {
  LoadStoredOnce();
  const State& s = S();
  if (s.status == ConsentStatus::NotRequired) return true;
  // Obtained alone is not enough, the kept answer must also be yes; Unknown and Required both give
  // false.
  return s.status == ConsentStatus::Obtained && s.answer.value_or(false);
}

ConsentStatus ConsentInformation::status() {
  LoadStoredOnce();
  return S().status;
}

ConsentSettings& ConsentInformation::Settings() { return S().settings; }

// Destroys the form before the state holding its reference is replaced. The new state has a new
// run token, which cancels pending updates and notifications. The stored file is not touched, so
// the next call that loads it finds the earlier answer again.
void ConsentInformation::Reset() {
  State& s = S();
  if (wk::Node* n = s.form.get()) wk::Destroy(n);
  s = State();
}

void ConsentForm::LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> dismissed) {
  LoadStoredOnce();
  State& s = S();
  // Unknown ends here too: before an update has succeeded, the caller is told "no error" without
  // seeing a form, so Update has to finish first.
  if (s.status != ConsentStatus::Required) {
    Deliver([dismissed] {
      if (dismissed) dismissed(std::nullopt);
    });
    return;
  }
  if (s.formErrorsLeft > 0) {
    // Each failed call uses up one simulated error: with formErrors at 2, the first two calls that
    // need the form report an error and the third shows it.
    --s.formErrorsLeft;
    Deliver([dismissed] {
      if (dismissed) dismissed(FormError{2, "Simulated error: the form could not be loaded"});
    });
    return;
  }
  // A form that is already up is kept, so two never lie on top of each other.
  if (!s.form) s.form = BuildForm();
  s.dismissed = std::move(dismissed);
  wk::DeviceLog::Info("Consent stand-in: showing the consent form");
}

bool ConsentForm::IsShowing() {
  wk::Node* n = S().form.get();
  // A node already marked for destruction counts as gone, even while the reference still finds it.
  return n && !n->IsDestroying();
}

}  // namespace whiskers::sdk
