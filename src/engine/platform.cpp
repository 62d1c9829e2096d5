// Device services, desktop flavour.
#include "engine/platform.h"

#include <SDL.h>

#include "engine/log.h"
#include "engine/records.h"
#include "engine/tape.h"
#include "engine/time.h"
#include "engine/web.h"

namespace wk {
namespace {

struct PlatformState {
  bool reachable = true;
  std::vector<std::string> urls;
  std::vector<std::string> toasts;
  int vibrations = 0;
  int systemBacks = 0;
};

PlatformState& S() {
  static PlatformState s;
  return s;
}

}  // namespace

bool Platform::IsReachable() { return S().reachable; }
void Platform::SetReachable(bool reachable) {
  if (S().reachable != reachable) {
    TapeEvent e;
    e.kind = TapeEvent::Kind::Network;
    e.on = reachable;
    Tape::Note(e);
  }
  S().reachable = reachable;
}

void Platform::ToggleReachable() {
  SetReachable(!S().reachable);
  DeviceLog::Info(S().reachable ? "Network: online" : "Network: offline");
}

void Platform::OpenURL(const std::string& url) {
  DeviceLog::Info("OpenURL " + url);
  AppendRecord(S().urls, url);
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  SDL_OpenURL(url.c_str());  // the store page opens in the store app
#endif
  if (Web::InPage()) SDL_OpenURL(url.c_str());  // in a new tab
}

const std::vector<std::string>& Platform::OpenedUrls() { return S().urls; }

void Platform::Vibrate() { ++S().vibrations; }
int Platform::VibrateCount() { return S().vibrations; }

void Platform::ShowToast(const std::string& text) {
  DeviceLog::Info("Toast: " + text);
  AppendRecord(S().toasts, text);
#ifdef __ANDROID__
  SDL_AndroidShowToast(text.c_str(), 0, -1, 0, 0);  // short, the system's default place
#endif
}

const std::vector<std::string>& Platform::Toasts() { return S().toasts; }

void Platform::SystemBack() {
  ++S().systemBacks;
#ifdef __ANDROID__
  SDL_AndroidBackButton();  // the back key is trapped for the game; hand this one to the system
#endif
}

int Platform::SystemBackCount() { return S().systemBacks; }

void Platform::SetTargetFrameRate(int fps) { Time::targetFrameRate = fps; }
int Platform::TargetFrameRate() { return Time::targetFrameRate; }

void Platform::Reset() { S() = PlatformState{}; }

}  // namespace wk
