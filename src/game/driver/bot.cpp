#include "game/driver/bot.h"

#include <cstdio>

#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "game/board/board_controller.h"
#include "game/play/game_controller.h"

namespace whiskers {
namespace {

// Game seconds between two actions: quicker than a person, slow enough for popups to settle.
constexpr double kActEvery = 0.3;
// A run in which no level starts for this long is stuck somewhere a player could not get out of.
constexpr double kStallSeconds = 3600;

int Starts() { return GameController::isInstanceAlive() ? GameController::instance()->levelStarts : 0; }

}  // namespace

// A sequence of its own, seeded from the game's: the bot's draws leave the game's as a player's
// taps would, and a seed still repeats the run.
Bot::Bot(int levelStarts)
    : target_(levelStarts), random_(static_cast<uint32_t>(wk::Random::Range(0, 1 << 30))) {}

int Bot::started() const { return startAt_ < 0 ? 0 : Starts() - startAt_; }

bool Bot::Tick(double now) {
  if (startAt_ < 0) {
    startAt_ = Starts();
    lastStartAt_ = now;
  }
  const int n = started();
  if (n != lastStarts_) {
    lastStarts_ = n;
    lastStartAt_ = now;
  }
  if (n / 50 > reported_ / 50 || n >= target_) {
    reported_ = n;
    std::printf("bot: %d level starts\n", n);
    std::fflush(stdout);
  }
  if (n >= target_) return false;
  if (now - lastStartAt_ > kStallSeconds) {
    if (!stalled_) wk::DeviceLog::Error("bot: no level started for an hour of play; stopping");
    stalled_ = true;
    return false;
  }
  if (now >= nextAct_) {
    nextAct_ = now + kActEvery;
    Act();
  }
  return true;
}

std::vector<std::string> Bot::Pressable(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& path : wk::UiPaths::Paths()) {
    if (path.rfind(prefix, 0) != 0) continue;
    wk::Node* n = wk::UiPaths::Find(path);
    auto* b = n ? n->GetComponent<wk::Button>() : nullptr;
    if (b && n->activeInHierarchy() && b->IsInteractable()) out.push_back(path);
  }
  return out;
}

bool Bot::PressOneOf(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  const auto& path = paths[static_cast<size_t>(random_.Range(0, static_cast<int>(paths.size())))];
  return wk::UiPaths::Press(path);  // covered or busy: simply nothing, as for a player
}

bool Bot::TapACat() {
  if (!BoardController::isInstanceAlive()) return false;
  BoardController* board = BoardController::instance();
  std::vector<std::pair<int, int>> cats;
  for (int r = 0; r < board->GetRow(); ++r)
    for (int c = 0; c < board->GetCol(); ++c)
      if (BaseCell* cell = board->GetCell(r, c); cell && cell->type == TypeCell::WORM) cats.emplace_back(r, c);
  wk::Camera* cam = wk::Camera::main();
  if (cats.empty() || !cam) return false;
  const auto [r, c] = cats[static_cast<size_t>(random_.Range(0, static_cast<int>(cats.size())))];
  wk::Input::InjectTap(cam->WorldToScreenPoint(board->CellPosition(r, c).xy()));
  return true;
}

void Bot::Act() {
  // A full-screen ad: closed at once now and then (its reward forfeited), else watched to its end.
  if (const auto ad = Pressable("AdOverlay/btnClose"); !ad.empty()) {
    if (random_.Value() < 0.1f) PressOneOf(ad);
    return;
  }
  // A popup up front takes the answer, as it takes a player's taps.
  if (PressOneOf(Pressable("Popup"))) return;
  // The home screen in front means no level is in play, whatever the state says.
  const bool inPlay = GameController::isInstanceAlive() && GameController::instance()->curState == StateGame::PLAYING;
  const bool homeUp = !Pressable("UIHome/").empty();
  if (inPlay && homeUp && !saidHome_) {
    saidHome_ = true;
    wk::DeviceLog::Error("bot: the home screen is up while the game's state is PLAYING (after " +
                         std::to_string(started()) + " level starts)");
  }
  const bool playing = inPlay && !homeUp;
  if (playing) {
    const float roll = random_.Value();
    if (roll < 0.08f && PressOneOf(Pressable("BoosterManager/"))) return;
    if (roll < 0.10f && PressOneOf(Pressable("UIGame/_btnSetting"))) return;
    if (roll < 0.11f && PressOneOf(Pressable("UIGame/_btnSkipLevel"))) return;
    if (TapACat()) return;
  }
  // Home, a booster claim, the story: whatever can be pressed.
  std::vector<std::string> any = Pressable("UIHome/");
  for (const auto& p : Pressable("BoosterManager/btnClaim")) any.push_back(p);
  for (const auto& p : Pressable("PopupStory/")) any.push_back(p);
  PressOneOf(any);
}

}  // namespace whiskers
