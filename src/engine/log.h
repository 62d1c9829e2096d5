// The device log: plain diagnostic lines, written to stderr (on Android also to logcat) and,
// while a test captures, kept in memory so the test can read them back. Safe from any thread.
// Must not depend on SDL or on the game.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace wk {

/// stderr lines: Info text as it stands; Warning "[W] " + text; Error "[E] " + text.
/// Captured lines hold the text exactly as passed (no prefix), so tests compare quoted texts verbatim.
class DeviceLog {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);

  /// Starts keeping lines (also clears what was kept before).
  static void StartCapture();
  static void StopCapture();
  /// Kept lines in the order written.
  static std::vector<std::string> Captured();
  /// True when a kept line contains `text`.
  static bool Contains(std::string_view text);
  /// How many kept lines contain `text`.
  static int Count(std::string_view text);
  static void ClearCaptured();
  /// The last lines written (at most 24, oldest first, each cut at 239 bytes) into `lines`; their
  /// count. Takes no lock and allocates nothing: a crash handler may call it.
  static int Recent(const char* lines[], int max);
  /// stderr output on or off (on by default); capture works either way.
  static void SetEcho(bool on);
};

}  // namespace wk
