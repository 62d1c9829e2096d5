// Device services the game asks of the phone: network reachability, opening a store page,
// vibration, toasts, the frame rate. On the desktop they are recorded (and logged where a
// player would want to see them) so tests and a player at the keyboard can follow them.
// Main thread only. Must not depend on the game.
#pragma once
#include <string>
#include <vector>

namespace wk {

class Platform {
 public:
  /// Whether the device reports any network (carrier data or local network). Desktop: a setting
  /// (on at start, --offline turns it off, a key toggles it).
  static bool IsReachable();
  static void SetReachable(bool reachable);
  /// Flips reachability and logs "Network: online" / "Network: offline".
  static void ToggleReachable();

  /// Logs "OpenURL <url>" and records it; on a phone SDL opens it (the store app), in a browser
  /// a new tab. The desktop never runs a shell or a browser.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedUrls();

  /// One short vibration. Logs nothing.
  static void Vibrate();
  static int VibrateCount();

  /// A short message on screen (Android's toast); logs "Toast: <text>" and records it.
  static void ShowToast(const std::string& text);
  static const std::vector<std::string>& Toasts();

  /// What the system's back key does with nothing left to close: on a phone the app goes to the
  /// background; a desktop window stays as it is (counted, for tests).
  static void SystemBack();
  static int SystemBackCount();

  /// Sets Time::targetFrameRate, which the window backend paces to.
  static void SetTargetFrameRate(int fps);
  static int TargetFrameRate();

  /// Back to reachable with no records (tests).
  static void Reset();
};

}  // namespace wk
