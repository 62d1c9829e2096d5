// The remote configuration client as the game sees it: defaults, a fetch, the last fetch's status
// (success, failure with its reason, pending), the throttle end, activation, typed values.
// The desktop stand-in fetches one JSON object of key/values from its address, over HTTP
// (cpp-httplib) or from a file:// path, on a worker thread, and hands the result to the main loop:
//   HTTP 200 with a JSON object -> success;  429 -> failure, throttled until Retry-After;
//   a timeout, a refused connection, a 5xx or another status -> failure, error;
//   a body that is not a JSON object -> failure, invalid;  no address or no network -> failure,
//   error, at once. Must not depend on the game.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace whiskers::sdk {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Unknown, Invalid, Throttled, Error };
/// How a fetch task ended.
enum class TaskEnd { Completed, Faulted, Cancelled };

/// A key's value: its text, and its number when it has one (a JSON number or a numeric text).
struct ConfigValue {
  bool present = false;
  bool isNumber = false;
  double DoubleValue = 0;
  std::string StringValue;
};

class RemoteConfigClient {
 public:
  static RemoteConfigClient& DefaultInstance();
  /// A fresh client (waits for a fetch in flight first): a new run; tests.
  static void ResetDefaultInstance();

  RemoteConfigClient();
  ~RemoteConfigClient();
  RemoteConfigClient(const RemoteConfigClient&) = delete;
  RemoteConfigClient& operator=(const RemoteConfigClient&) = delete;

  // --- settings (assets/config/services.json, --remote-config) ---
  /// "http://host:port/path" or "file:///path"; empty: every fetch fails at once as offline.
  void SetAddress(std::string address) { address_ = std::move(address); }
  const std::string& address() const { return address_; }
  /// Seconds to connect and to wait for the answer.
  void SetTimeout(double seconds) { timeout_ = seconds; }
  /// The largest body read, in bytes (a longer one is a failure, error).
  void SetMaxBytes(size_t bytes) { maxBytes_ = bytes; }

  // --- the client's operations ---
  /// Values the keys have before anything was fetched (a JSON value per key).
  void SetDefaultsAsync(const std::map<std::string, nlohmann::json>& defaults);
  /// Starts a fetch; `done` runs on the main loop when it has ended. A fetch while another is in
  /// flight ends at once as faulted with the status pending.
  void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskEnd)> done);
  /// Makes the last fetched values the ones GetValue answers with.
  void ActivateAsync();
  ConfigValue GetValue(const std::string& key) const;

  LastFetchStatus lastFetchStatus() const { return status_; }
  FetchFailureReason lastFetchFailureReason() const { return reason_; }
  std::chrono::system_clock::time_point throttledEndTime() const { return throttledEnd_; }
  std::chrono::system_clock::time_point lastFetchTime() const { return fetchTime_; }
  /// From FetchAsync until its `done` has run on the main loop.
  bool fetchInFlight() const { return inFlight_; }

  /// What the worker found (handed to the main loop).
  struct Outcome {
    LastFetchStatus status = LastFetchStatus::Failure;
    FetchFailureReason reason = FetchFailureReason::Error;
    std::chrono::seconds retryAfter{0};
    nlohmann::json values;
    std::string note;  ///< why, for the log
  };

 private:
  void Finish(const Outcome& o, std::function<void(TaskEnd)> done);
  void Join();

  std::string address_;
  double timeout_ = 5;
  size_t maxBytes_ = 32u << 20;
  std::map<std::string, nlohmann::json> defaults_;
  nlohmann::json fetched_ = nlohmann::json::object();
  nlohmann::json active_ = nlohmann::json::object();
  LastFetchStatus status_ = LastFetchStatus::Success;
  FetchFailureReason reason_ = FetchFailureReason::Unknown;
  std::chrono::system_clock::time_point throttledEnd_{};
  std::chrono::system_clock::time_point fetchTime_{};
  bool inFlight_ = false;
  std::thread worker_;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

/// "HTTP 429 throttled until ..." helpers, shared with tests: Retry-After as seconds or an HTTP
/// date, relative to `now`; nullopt when it is neither.
std::optional<std::chrono::seconds> ParseRetryAfter(const std::string& value, std::chrono::system_clock::time_point now);

}  // namespace whiskers::sdk
