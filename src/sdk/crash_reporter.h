// The crash reporter's desktop stand-in: a fatal signal or an uncaught exception writes a report
// (what happened, when, where in the game, the last log lines) into the save folder; the next start
// logs one line naming it. A real binding sends the same report to the crash service instead.
#pragma once
#include <string>
#include <vector>

namespace whiskers::sdk {

class CrashReporter {
 public:
  /// Catches fatal signals and uncaught exceptions from now on; reports go into `folder`.
  static void Install(const std::string& folder);
  /// A short line saying where the game is ("level 3"), written into a report; cheap to call often.
  static void SetContext(const std::string& context);
  /// Reports of earlier runs not seen before (oldest first), each named once in the log as
  /// "Crash report from an earlier run: PATH"; later calls do not list them again.
  static std::vector<std::string> TakeNewReports(const std::string& folder);
  /// Writes a report now (tests; the handlers use the same path). Returns its path.
  static std::string WriteReport(const std::string& what);
  static void Uninstall();
  /// The analytics platform, once ready, treats uncaught exceptions as fatal (they are reported as
  /// crashes on the desktop either way; the flag records the platform's setting).
  static void SetReportUncaughtExceptionsAsFatal(bool fatal);
  static bool reportsUncaughtExceptionsAsFatal();
};

}  // namespace whiskers::sdk
