/*
 * Passes outside input to a sink while recording, and feeds it back at the same frame numbers
 * while replaying. One TapeState, reached through T(), holds the mode, the sink and the loaded
 * events; Record, Replay and Stop replace it whole, so nothing of one run stays for the next. In
 * recording, Note stamps an event with the frame and the phase last given to SetBefore, while
 * NoteStep writes only irregular time steps. In replay, StepOf looks up a frame's step and
 * ApplyDue injects the events of one frame and phase.
 */
#include "engine/tape.h"

#include <iterator>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ui.h"

namespace wk {
namespace {

// sink and before serve recording, events and steps serve replay. Record resets before to false,
// so the phase must be set again after it.
struct TapeState {
  enum class Mode { Off, Recording, Replaying } mode = Mode::Off;
  std::function<void(const nlohmann::json&)> sink;
  bool before = false;
  // A multimap keeps entries of equal key in insertion order, so a press and release within one
  // frame replay in the order given.
  std::multimap<long, TapeEvent> events;
  std::map<long, TapeStep> steps;
};
// Kept apart from TapeState so that Record, Replay and Stop leave the handler installed. It is
// never deleted, so it stays usable during shutdown.
std::function<void(const std::string&)>& SettingHandler() {
  static auto* h = new std::function<void(const std::string&)>();
  return *h;
}
TapeState& T() {
  static auto* s = new TapeState();
  return *s;
}

// Must follow the order of TapeEvent::Kind: ToJson indexes it by the enum and FromJson casts the
// index back, as "keydown" at 3 is Kind::KeyDown.
const char* const kKinds[] = {"down", "up", "move", "keydown", "keyup", "pause", "network", "press", "setting"};

}  // namespace

nlohmann::json TapeEvent::ToJson() const {
  nlohmann::json j = {{"f", frame}, {"ev", kKinds[static_cast<int>(kind)]}};
  // Written only when true; FromJson takes a missing entry as false.
  if (before) j["before"] = true;
  switch (kind) {
    case Kind::PointerDown:
    case Kind::PointerUp:
    case Kind::PointerMove: j["x"] = pos.x, j["y"] = pos.y; break;
    case Kind::KeyDown:
    case Kind::KeyUp: j["key"] = key; break;
    case Kind::Pause:
    case Kind::Network: j["on"] = on; break;
    case Kind::Press: j["path"] = path; break;
    case Kind::Setting: j["line"] = path; break;
  }
  return j;
}

// Gives nullopt for an unknown kind, a negative frame, or a missing or mistyped field that the
// kind needs.
std::optional<TapeEvent> TapeEvent::FromJson(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("f") || !j["f"].is_number_integer() || !j.contains("ev") ||
      !j["ev"].is_string())
    return std::nullopt;
  TapeEvent e;
  e.frame = j["f"].get<long>();
  if (e.frame < 0) return std::nullopt;
  const std::string ev = j["ev"].get<std::string>();
  int k = 0;
  constexpr int n = static_cast<int>(std::size(kKinds));
  while (k < n && ev != kKinds[k]) ++k;
  if (k == n) return std::nullopt;
  e.kind = static_cast<Kind>(k);
  e.before = j.value("before", false);
  auto num = [&](const char* name, float& out) {
    // is_number takes integers too, so a coordinate written as 5 loads like 5.0.
    if (!j.contains(name) || !j[name].is_number()) return false;
    out = j[name].get<float>();
    return true;
  };
  switch (e.kind) {
    case Kind::PointerDown:
    case Kind::PointerUp:
    case Kind::PointerMove:
      if (!num("x", e.pos.x) || !num("y", e.pos.y)) return std::nullopt;
      break;
    case Kind::KeyDown:
    case Kind::KeyUp:
      if (!j.contains("key") || !j["key"].is_number_integer()) return std::nullopt;
      e.key = j["key"].get<int>();
      // ApplyDue casts this number straight to Key, so values outside the enum stop here.
      if (e.key <= 0 || e.key >= static_cast<int>(Key::Count)) return std::nullopt;
      break;
    case Kind::Pause:
    case Kind::Network:
      if (!j.contains("on") || !j["on"].is_boolean()) return std::nullopt;
      e.on = j["on"].get<bool>();
      break;
    case Kind::Press:
      if (!j.contains("path") || !j["path"].is_string()) return std::nullopt;
      e.path = j["path"].get<std::string>();
      break;
    case Kind::Setting:
      if (!j.contains("line") || !j["line"].is_string()) return std::nullopt;
      e.path = j["line"].get<std::string>();
      break;
  }
  return e;
}

bool Tape::recording() { return T().mode == TapeState::Mode::Recording; }
bool Tape::replaying() { return T().mode == TapeState::Mode::Replaying; }

void Tape::Record(std::function<void(const nlohmann::json&)> sink) {
  TapeState& t = T();
  t = TapeState();
  t.mode = TapeState::Mode::Recording;
  t.sink = std::move(sink);
}

// Overwrites the caller's frame and phase, so callers fill in only the kind and its own fields.
void Tape::Note(TapeEvent e) {
  TapeState& t = T();
  if (t.mode != TapeState::Mode::Recording || !t.sink) return;
  e.frame = App::frameIndex();
  e.before = t.before;
  t.sink(e.ToJson());
}

void Tape::NoteStep(long frame, const TapeStep& step, float fixedDt, double expectedBefore,
                    double expectedAfter) {
  TapeState& t = T();
  if (t.mode != TapeState::Mode::Recording || !t.sink) return;
  // Steps are exact numbers: anything but the fixed step is kept as it was.
  if (step.dt == fixedDt && step.before == expectedBefore && step.after == expectedAfter) return;
  // Step objects have no "ev", which tells them from events; FromJson refuses them.
  t.sink({{"f", frame}, {"dt", step.dt}, {"t0", step.before}, {"t1", step.after}});
}

void Tape::Replay(std::vector<TapeEvent> events, std::map<long, TapeStep> steps) {
  TapeState& t = T();
  t = TapeState();
  t.mode = TapeState::Mode::Replaying;
  for (TapeEvent& e : events) t.events.emplace(e.frame, std::move(e));
  t.steps = std::move(steps);
}

// Played events stay in the map, so calling this twice for one frame and phase plays them twice.
void Tape::ApplyDue(long frame, bool before) {
  TapeState& t = T();
  if (t.mode != TapeState::Mode::Replaying) return;
  auto [from, to] = t.events.equal_range(frame);
  for (auto it = from; it != to; ++it) {
    const TapeEvent& e = it->second;
    if (e.before != before) continue;
    switch (e.kind) {
      case TapeEvent::Kind::PointerDown: Input::InjectPointerDown(e.pos); break;
      case TapeEvent::Kind::PointerUp: Input::InjectPointerUp(e.pos); break;
      case TapeEvent::Kind::PointerMove: Input::InjectPointerMove(e.pos); break;
      case TapeEvent::Kind::KeyDown: Input::InjectKeyDown(static_cast<Key>(e.key)); break;
      case TapeEvent::Kind::KeyUp: Input::InjectKeyUp(static_cast<Key>(e.key)); break;
      case TapeEvent::Kind::Pause: App::ApplyPause(e.on); break;
      case TapeEvent::Kind::Network: Platform::SetReachable(e.on); break;
      case TapeEvent::Kind::Press: {
        std::string why;
        // A press that fails is logged and the replay goes on with the next event.
        if (!UiPaths::Press(e.path, &why)) DeviceLog::Error("replay: cannot press " + why);
        break;
      }
      case TapeEvent::Kind::Setting:
        if (SettingHandler()) SettingHandler()(e.path);
        else DeviceLog::Error("replay: nothing plays the setting " + e.path);
        break;
    }
  }
}

// nullopt means either no replay or a frame without a recorded step of its own.
std::optional<TapeStep> Tape::StepOf(long frame) {
  TapeState& t = T();
  if (t.mode != TapeState::Mode::Replaying) return std::nullopt;
  auto it = t.steps.find(frame);
  if (it == t.steps.end()) return std::nullopt;
  return it->second;
}

void Tape::SetSettingHandler(std::function<void(const std::string&)> handler) {
  SettingHandler() = std::move(handler);
}

void Tape::SetBefore(bool before) { T().before = before; }

void Tape::Stop() { T() = TapeState(); }

}  // namespace wk
