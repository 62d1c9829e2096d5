// The game's analytics component on the services object: the ad lifecycle events of the ad
// orchestration, the first run's length up to its first pause, and the other reports the
// analytics backend knows. Every operation catches its failures. Own single-instance rule: the
// first instance is kept across scene changes, a later one destroys its object. Free of SDL.
#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "engine/object.h"

namespace whiskers {

/// The event names the analytics reports rely on.
struct AnalyticsEvent {
  static constexpr const char* LEVEL_START = "level_start";
  static constexpr const char* LEVEL_COMPLETE = "level_complete";
  static constexpr const char* LEVEL_FAIL = "level_fail";
  static constexpr const char* EARN_VIRTUAL_CURRENCY = "earn_virtual_currency";
  static constexpr const char* SPEND_VIRTUAL_CURRENCY = "spend_virtual_currency";
  static constexpr const char* TIMES_PER_FIRST_SECTION = "times_per_first_section";
  static constexpr const char* UNLOCK_TABLE = "unlock_table";
  static constexpr const char* ATT_SHOWED = "ATT_SHOWED";
  static constexpr const char* ATT_SUCCESS = "ATT_SUCCESS";
};

/// Where earned currency came from (the vocabulary of "source"; no code uses it).
enum class VirtualCurrencySource {
  pick_up_in_game = 0,
  watch_ad_shop = 1,
  win_game_normal = 2,
  win_game_watch_ad = 3,
  open_box_end_game = 4,
  update_strength = 5,
  update_health = 6,
  buy_item_shop_ = 7,
};

class AnalyticsManager : public wk::Component {
 public:
  /// The store key of the first-run timestamp.
  static constexpr const char* FIRSTTIME = "FIRSTTIME";
  static inline wk::Ref<AnalyticsManager> instance;

  /// Unset until read from the store or recorded at the first pause.
  std::optional<std::chrono::system_clock::time_point> firstTimeOnTheGame;
  /// When this component was made.
  std::chrono::system_clock::time_point timeStart;

  /// Reads the first-run timestamp and notes the start time.
  void Awake() override;
  /// On the first pause of the first run: "times_per_first_section". Also writes what the
  /// analytics client and the attribution tracker hold (a phone may stop the app after a pause).
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  void LogLevelStartEvent(int level);
  void LogLevelStartNoParamEvent();
  void LogLevelCompleteEvent(int level);
  void LogLevelCompleteNoParamEvent();
  void LogLevelFailEvent(int level, int failCount);
  void LogLevelFailNoParamEvent();
  void LogEarnVirtualCurrencyEvent(const std::string& virtualCurrencyName, const std::string& value,
                                   const std::string& source);
  void LogSpendVirtualCurrencyEvent(const std::string& virtualCurrencyName, const std::string& value,
                                    const std::string& item_name);
  /// `eventName` with "placement" and "error". Failures are dropped silently.
  void LogAdsEvent(const std::string& eventName, const std::string& placement, const std::string& error);
  /// "times_per_first_section" with "timeplayed" (the seconds as text). Failures dropped silently.
  void LogEventTimesInFirstSection(int seconds);
  /// "unlock_table" followed directly by `table`.
  void LogEventCheckPoint(const std::string& table);
  void SetUserproperties(int level);
  void LogSelectGame(const std::string& gameID);
  void LogTimePlayGame(const std::string& gameID, int seconds);
  void ATTShow();
  void ATTSuccess();

  /// The timestamp text as the store keeps it ("MM/dd/yyyy HH:mm:ss", local time), and back.
  static std::string FormatTime(std::chrono::system_clock::time_point t);
  static std::optional<std::chrono::system_clock::time_point> ParseTime(const std::string& text);
};

}  // namespace whiskers
