// The remote configuration stand-in.
#include "sdk/remote_config_client.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>


#include "engine/assets.h"
#include "engine/dispatcher.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/wall_clock.h"
#include "sdk/http_get.h"

namespace whiskers::sdk {
namespace {

using Outcome = RemoteConfigClient::Outcome;

// Fetches a JSON object of settings off the main thread and answers key lookups from it, falling
// back to defaults. FetchAsync settles the cases that need no request and otherwise starts a
// worker; either way an Outcome is posted to the main loop, where Finish records it and calls the
// caller back. The worker gets copies of the settings and never writes the client's fields, so
// these need no lock. Fetched values stay apart from the active ones until ActivateAsync, so
// lookups do not change in the middle of a run unless asked to.
Outcome Failed(FetchFailureReason reason, std::string note) {
  Outcome o;
  o.status = LastFetchStatus::Failure;
  o.reason = reason;
  o.note = std::move(note);
  return o;
}

Outcome FromBody(const std::string& body) {
  // With exceptions off, broken text yields a discarded value, which is not an object either, so
  // one test covers bad syntax as well as arrays and bare values. An empty object counts as
  // success.
  nlohmann::json j = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return Failed(FetchFailureReason::Invalid, "the answer is not a JSON object");
  Outcome o;
  o.status = LastFetchStatus::Success;
  o.reason = FetchFailureReason::Unknown;
  o.values = std::move(j);
  return o;
}

// Runs on the worker thread: touches nothing but its arguments.
Outcome Fetch(const std::string& address, double timeout, size_t maxBytes) {
  // A search limited to position 0 is a prefix test.
  if (address.rfind("file://", 0) == 0) {
    std::string error;
    auto text = wk::Assets::ReadPath(address, &error);
    if (!text) return Failed(FetchFailureReason::Error, "cannot read " + address + ": " + error);
    if (text->size() > maxBytes) return Failed(FetchFailureReason::Error, "the file is too large");
    return FromBody(*text);
  }
  if (address.rfind("http://", 0) != 0) return Failed(FetchFailureReason::Error, "only http:// and file:// addresses are served");
#ifdef __EMSCRIPTEN__
  (void)timeout;
  return Failed(FetchFailureReason::Error, "http:// is not fetched in the browser build; a file:// address is");
#else
  HttpAnswer answer;
  const HttpError e = HttpGet(address, timeout, maxBytes, answer);
  if (e == HttpError::TooLarge) return Failed(FetchFailureReason::Error, "the answer is too large");
  if (e != HttpError::None) return Failed(FetchFailureReason::Error, std::string("no answer: ") + ToString(e));
  if (answer.status == 429) {
    Outcome o = Failed(FetchFailureReason::Throttled, "HTTP 429");
    const auto when = ParseRetryAfter(answer.retryAfter, wk::WallClock::NowUtc());
    // A missing or unreadable Retry-After still throttles, for 60 seconds.
    o.retryAfter = when.value_or(std::chrono::seconds{60});
    return o;
  }
  if (answer.status != 200) return Failed(FetchFailureReason::Error, "HTTP " + std::to_string(answer.status));
  return FromBody(answer.body);
#endif
}

std::unique_ptr<RemoteConfigClient>& Slot() {
  static auto* slot = new std::unique_ptr<RemoteConfigClient>();
  return *slot;
}

}  // namespace

std::optional<std::chrono::seconds> ParseRetryAfter(const std::string& value, std::chrono::system_clock::time_point now) {
  if (value.empty()) return std::nullopt;
  char* end = nullptr;
  const long long secs = std::strtoll(value.c_str(), &end, 10);
  // The whole text must be a number from 0 to below 31,622,400 seconds (366 days). "120" gives 120
  // seconds; "-5" is turned down here and ends as nullopt.
  if (end && *end == '\0' && secs >= 0 && secs < 366LL * 24 * 3600) return std::chrono::seconds{secs};
  // An HTTP date: "Wed, 21 Oct 2015 07:28:00 GMT".
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char wd[4] = {}, mon[4] = {};
  int d = 0, y = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(value.c_str(), "%3s %d %3s %d %d:%d:%d GMT", wd, &d, mon, &y, &h, &mi, &s) != 7) return std::nullopt;
  unsigned m = 0;
  for (unsigned i = 0; i < 12; ++i)
    if (std::string(mon) == kMonths[i]) m = i + 1;
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{m}, day{static_cast<unsigned>(d)}};
  if (!m || !ymd.ok()) return std::nullopt;
  const auto at = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
  const auto left = duration_cast<seconds>(at - now);
  return left.count() > 0 ? left : seconds{0};
}

RemoteConfigClient& RemoteConfigClient::DefaultInstance() {
  auto& s = Slot();
  if (!s) s = std::make_unique<RemoteConfigClient>();
  return *s;
}

void RemoteConfigClient::ResetDefaultInstance() { Slot().reset(); }

RemoteConfigClient::RemoteConfigClient() = default;
// Destroying a std::thread that is still joinable terminates the program, so this waits for the
// worker. A result it has already posted then finds alive_ expired and is dropped.
RemoteConfigClient::~RemoteConfigClient() { Join(); }

void RemoteConfigClient::Join() {
  // Does nothing when no worker was started or it was already joined, so it can be called
  // repeatedly.
  if (worker_.joinable()) worker_.join();
}

void RemoteConfigClient::SetDefaultsAsync(const std::map<std::string, nlohmann::json>& defaults) { defaults_ = defaults; }

void RemoteConfigClient::FetchAsync(double /*cacheExpirationSeconds*/, std::function<void(TaskEnd)> done) {
  std::weak_ptr<char> alive = alive_;
  // Every ending takes this route, even a failure known at once, so `done` never runs inside
  // FetchAsync and Finish is the one place that clears inFlight_.
  auto later = [this, alive](Outcome o, std::function<void(TaskEnd)> cb) {
    wk::MainThreadDispatcher::Post([this, alive, o = std::move(o), cb = std::move(cb)]() mutable {
      if (!alive.expired()) Finish(o, std::move(cb));
    });
  };
  if (inFlight_) {
    // The one in flight goes on; this task ends now, with the status of the one still running.
    wk::MainThreadDispatcher::Post([alive, done = std::move(done)] {
      if (!alive.expired() && done) done(TaskEnd::Faulted);
    });
    return;
  }
  inFlight_ = true;
  status_ = LastFetchStatus::Pending;
  if (address_.empty())
    return later(Failed(FetchFailureReason::Error, "no address is set; the fetch fails as offline"), std::move(done));
  if (!wk::Platform::IsReachable()) return later(Failed(FetchFailureReason::Error, "offline"), std::move(done));
  if (wk::WallClock::NowUtc() < throttledEnd_) {
    Outcome o = Failed(FetchFailureReason::Throttled, "still throttled");
    // Finish sets the throttle end again from this value, so the time left must be passed on; the
    // default of 0 would lift the throttle at once. With 59.4 seconds left, 59 are carried over.
    o.retryAfter = std::chrono::duration_cast<std::chrono::seconds>(throttledEnd_ - wk::WallClock::NowUtc());
    return later(std::move(o), std::move(done));
  }
  // Assigning over a joinable std::thread would terminate the program, so worker_ must be empty
  // before the next start.
  Join();
#ifdef __EMSCRIPTEN__
  // A page has no threads: the fetch runs here, and its end still comes on a later frame.
  later(Fetch(address_, timeout_, maxBytes_), std::move(done));
#else
  worker_ = std::thread([later, address = address_, timeout = timeout_, maxBytes = maxBytes_, done = std::move(done)] {
    later(Fetch(address, timeout, maxBytes), done);
  });
#endif
}

void RemoteConfigClient::Finish(const Outcome& o, std::function<void(TaskEnd)> done) {
  // Quick in practice, since posting the outcome is the last thing the worker does.
  Join();
  // Cleared before `done` is called, so the callback can start another fetch right away.
  inFlight_ = false;
  status_ = o.status;
  reason_ = o.reason;
  // Set for failures too, so it tells when the last attempt ended, not when values last arrived.
  fetchTime_ = wk::WallClock::NowUtc();
  // A failed fetch keeps the values of the last good one, which can still be activated.
  if (o.status == LastFetchStatus::Success) fetched_ = o.values;
  // Counted from the arrival of the result: a wait of 120 seconds noted at 10:00:00 ends at
  // 10:02:00. Other outcomes leave the old end in place.
  if (o.reason == FetchFailureReason::Throttled) throttledEnd_ = fetchTime_ + o.retryAfter;
  if (!o.note.empty())
    wk::DeviceLog::Info("Remote config stand-in: " + (address_.empty() ? std::string() : address_ + ": ") + o.note);
  if (done) done(o.status == LastFetchStatus::Success ? TaskEnd::Completed : TaskEnd::Faulted);
}

// Replaces the whole set rather than merging, so a key absent from the newest fetch falls back to
// its default. Before any successful fetch this leaves the active set empty.
void RemoteConfigClient::ActivateAsync() { active_ = fetched_; }

ConfigValue RemoteConfigClient::GetValue(const std::string& key) const {
  const nlohmann::json* v = nullptr;
  // A fetched key hides its default even when its value is null. The lookup relies on active_
  // being an object, which FromBody ensures by refusing anything else.
  if (auto it = active_.find(key); it != active_.end()) v = &*it;
  else if (auto d = defaults_.find(key); d != defaults_.end()) v = &d->second;
  ConfigValue out;
  if (!v) return out;
  out.present = true;
  if (v->is_string()) {
    out.StringValue = v->get<std::string>();
    char* end = nullptr;
    const double d = std::strtod(out.StringValue.c_str(), &end);
    // The number must span the whole text: "1.5" gives 1.5, while "1.5x" stays text with
    // DoubleValue 0. The emptiness test is needed because strtod stops at the terminator of an
    // empty string too.
    out.isNumber = !out.StringValue.empty() && end && *end == '\0';
    out.DoubleValue = out.isNumber ? d : 0;
  } else if (v->is_number()) {
    out.isNumber = true;
    out.DoubleValue = v->get<double>();
    out.StringValue = v->dump();
  } else if (v->is_boolean()) {
    // Booleans also count as numbers, 1 or 0, so a caller can read a switch either way.
    out.isNumber = true;
    out.DoubleValue = v->get<bool>() ? 1 : 0;
    out.StringValue = v->get<bool>() ? "true" : "false";
  } else {
    // Arrays, objects and null come back as their JSON text, present but not numeric.
    out.StringValue = v->dump();
  }
  return out;
}

}  // namespace whiskers::sdk
