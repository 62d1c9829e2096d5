// The services object on a clean save with instant simulated SDKs, and a loopback HTTP server the
// test starts itself for the remote configuration. Frames are stepped by hand; a fetch in flight
// is waited for without stepping frames (only its hand-off to the main loop runs).
#pragma once
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "../progress/progress_fixture.h"
#include "ads_rig.h"
#include "engine/dispatcher.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "game/board/board_controller.h"
#include "game/services/admob_privacy.h"
#include "game/services/analytics_manager.h"
#include "game/services/firebase_manager.h"
#include "game/services/remote_config_control.h"
#include "sdk/analytics_client.h"
#include "sdk/analytics_platform.h"
#include "sdk/attribution_tracker.h"
#include "sdk/consent.h"
#include "sdk/crash_reporter.h"
#include "sdk/json_lines.h"
#include "sdk/logcat_utils.h"
#include "sdk/remote_config_client.h"

namespace whiskers::testing {

/// A loopback HTTP server answering GET /config with whatever the test sets.
class ConfigServer {
 public:
  ConfigServer() {
    server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      ++hits_;
      res.status = status_;
      for (auto& [k, v] : headers_) res.set_header(k, v);
      res.set_content(body_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~ConfigServer() {
    server_.stop();
    thread_.join();
  }
  void Answer(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    headers_ = std::move(headers);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
  int hits() {
    std::lock_guard lock(mutex_);
    return hits_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  int port_ = 0;
  int status_ = 200;
  std::string body_ = "{}";
  std::vector<std::pair<std::string, std::string>> headers_;
  int hits_ = 0;
};

/// A port that takes connections and never answers (the kernel accepts them; nobody reads).
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class ServicesFixture : public SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    wk::Platform::Reset();
    sdk::AnalyticsClient::Open(folder);
    sdk::AnalyticsClient::Clear();
    sdk::AttributionTracker::Open(folder);
    sdk::AttributionTracker::Clear();
    BaseService::LogcatUtils::Reset();
    Fresh();
  }
  /// Fresh stand-ins (a new start of the app), set as the test asks below.
  void Fresh() {
    AdsRig::Instant();
    sdk::AnalyticsPlatform::Settings().checkDelay = checkDelay;
    sdk::AnalyticsPlatform::Settings().availableFromCheck = availableFromCheck;
    sdk::ConsentSettings& c = sdk::ConsentInformation::Settings();
    c.updateDelay = 0;
    c.region = region;
    c.formErrors = formErrors;
    c.updateFails = updateFails;
    client().SetTimeout(0.3);
  }
  void TearDown() override {
    Bootstrap::ResetRun();  // joins a fetch still in flight before the server goes
    sdk::AnalyticsClient::Close();
    sdk::AttributionTracker::Close();
    SaveFixture::TearDown();
  }

  static sdk::RemoteConfigClient& client() { return sdk::RemoteConfigClient::DefaultInstance(); }

  /// The services, run for `seconds` of frames (fetches waited for as they come).
  void Start(float seconds = 0.5f) {
    AdsRig::Start();
    client().SetTimeout(0.3);  // over the shipped setting
    Run(seconds);
  }
  /// The app closed and opened again on the same save.
  void Restart(float seconds = 0.5f) {
    const std::string address = client().address();
    wk::World::Reset();
    Fresh();
    client().SetAddress(address);
    Start(seconds);
  }
  void Frame(float dt = 1.0f / 60) {
    WaitForFetch();
    wk::World::Get().Frame(dt);
  }
  void Run(float seconds, float dt = 1.0f / 60) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) Frame(dt);
    WaitForFetch();
  }
  /// A fetch in flight ends (its worker answers, or times out); its result reaches the main loop.
  void WaitForFetch() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (client().fetchInFlight() && std::chrono::steady_clock::now() < deadline) {
      wk::MainThreadDispatcher::RunPending();
      std::this_thread::yield();
    }
  }

  RemoteConfigControl* rc() const { return RemoteConfigControl::I.get(); }

  // --- how the stand-ins start (set before Start; Fresh applies them) ---
  float checkDelay = 0;
  int availableFromCheck = 1;
  std::string region = "other";
  int formErrors = 0;
  bool updateFails = false;
};

}  // namespace whiskers::testing
